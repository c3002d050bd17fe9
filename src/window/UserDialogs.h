#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace mivora {

// The questions and messages of the main window, and its file dialogs. Tests answer
// them without a user.
class UserDialogs {
public:
    enum class Answer { Save, Discard, Cancel, Yes, No, Recover, Later, Reload, Overwrite, SaveAs };

    // One backup in the list of "Restore backup...".
    struct BackupRow {
        QString time;
        QString size;
        QString satellites;
        QString transponders;
        QString channels;
        QString source;  // the path the backup was taken from
    };
    struct BackupList {
        QString title;
        std::vector<BackupRow> rows;  // the file's own backups: the ones that can be chosen
        // Shown under their own heading and never chosen: backups of other files of the
        // same name, and copies that name no path.
        QString othersHeading;
        std::vector<BackupRow> others;
    };

    // The channels "Add channels..." offers: one line each, and the lines a search shows.
    struct ChannelChoice {
        QString title;
        QStringList lines;
        std::function<std::vector<int>(const QString& search)> shownFor;  // indexes, in order
    };

    virtual ~UserDialogs() = default;
    // Empty: cancelled. The dialogs start in startFolder; Save As proposes proposedPath.
    virtual QString openFileName(QWidget* parent, const QString& startFolder) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& proposedPath) = 0;
    // Where an export goes; the save dialog's answer unless a dialog of its own is given.
    virtual QString exportFileName(QWidget* parent, const QString& proposedPath) {
        return saveFileName(parent, proposedPath);
    }
    // A file to import: a transponder list or an order of channels.
    enum class ImportFile { TransponderList, Reference };
    virtual QString importFileName(QWidget* parent, const QString& startFolder, ImportFile) {
        return openFileName(parent, startFolder);
    }
    // Save, Discard or Cancel.
    virtual Answer askToSave(QWidget* parent, const QString& question) = 0;
    // Yes or No.
    virtual Answer confirm(QWidget* parent, const QString& question) = 0;
    virtual void showError(QWidget* parent, const QString& message) = 0;
    virtual void showWarning(QWidget* parent, const QString& message) = 0;
    virtual void showInformation(QWidget* parent, const QString& message) = 0;
    // Recover, Discard or Later.
    virtual Answer askToRecover(QWidget* parent, const QString& question) = 0;
    // The row chosen, or -1.
    virtual int chooseBackup(QWidget* parent, const BackupList& list) = 0;
    // The open file changed on disk: Reload, Overwrite, SaveAs or Cancel.
    virtual Answer askAboutOutsideChange(QWidget* parent, const QString& question) {
        (void)parent;
        (void)question;
        return Answer::Cancel;
    }
    // A whole number from minimum to maximum, proposing value; none: cancelled.
    virtual std::optional<int> askNumber(QWidget* parent, const QString& prompt, int value,
                                         int minimum, int maximum) = 0;
    // The lines chosen, as indexes into choice.lines; empty: cancelled.
    virtual std::vector<int> chooseChannels(QWidget* parent, const ChannelChoice& choice) = 0;
};

// The title of the program's message boxes: the program's name, whatever the platform
// adds to window titles.
inline constexpr char kMessageTitle[] = "Mivora";

// Qt's dialogs and message boxes, with the texts of the current language.
class StandardDialogs : public UserDialogs {
public:
    QString openFileName(QWidget* parent, const QString& startFolder) override;
    QString saveFileName(QWidget* parent, const QString& proposedPath) override;
    QString exportFileName(QWidget* parent, const QString& proposedPath) override;
    QString importFileName(QWidget* parent, const QString& startFolder, ImportFile kind) override;
    Answer askToSave(QWidget* parent, const QString& question) override;
    Answer confirm(QWidget* parent, const QString& question) override;
    void showError(QWidget* parent, const QString& message) override;
    void showWarning(QWidget* parent, const QString& message) override;
    void showInformation(QWidget* parent, const QString& message) override;
    Answer askToRecover(QWidget* parent, const QString& question) override;
    int chooseBackup(QWidget* parent, const BackupList& list) override;
    Answer askAboutOutsideChange(QWidget* parent, const QString& question) override;
    std::optional<int> askNumber(QWidget* parent, const QString& prompt, int value, int minimum,
                                 int maximum) override;
    std::vector<int> chooseChannels(QWidget* parent, const ChannelChoice& choice) override;
};

}  // namespace mivora
