#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace mivora {

// The questions and messages of the main window, and its file dialogs. Tests answer
// them without a user.
class UserDialogs {
public:
    enum class Answer { Save, Discard, Cancel, Yes, No, Recover, Later };

    // The texts of the recovery question's buttons.
    struct RecoveryButtons {
        QString recover;
        QString discard;
        QString later;
    };
    // One backup in the list of "Restore backup...".
    struct BackupRow {
        QString time;
        QString size;
        QString satellites;
        QString transponders;
        QString channels;
    };
    struct BackupList {
        QString title;
        QStringList columnTitles;
        std::vector<BackupRow> rows;
    };

    virtual ~UserDialogs() = default;
    // Empty: cancelled.
    virtual QString openFileName(QWidget* parent) = 0;
    virtual QString saveFileName(QWidget* parent) = 0;
    // Save, Discard or Cancel.
    virtual Answer askToSave(QWidget* parent, const QString& question) = 0;
    // Yes or No.
    virtual Answer confirm(QWidget* parent, const QString& question) = 0;
    virtual void showError(QWidget* parent, const QString& message) = 0;
    virtual void showWarning(QWidget* parent, const QString& message) = 0;
    virtual void showInformation(QWidget* parent, const QString& message) = 0;
    // Recover, Discard or Later.
    virtual Answer askToRecover(QWidget* parent, const QString& question,
                                const RecoveryButtons& buttons) = 0;
    // The row chosen, or -1.
    virtual int chooseBackup(QWidget* parent, const BackupList& list) = 0;
};

// Qt's dialogs and message boxes.
class StandardDialogs : public UserDialogs {
public:
    QString openFileName(QWidget* parent) override;
    QString saveFileName(QWidget* parent) override;
    Answer askToSave(QWidget* parent, const QString& question) override;
    Answer confirm(QWidget* parent, const QString& question) override;
    void showError(QWidget* parent, const QString& message) override;
    void showWarning(QWidget* parent, const QString& message) override;
    void showInformation(QWidget* parent, const QString& message) override;
    Answer askToRecover(QWidget* parent, const QString& question,
                        const RecoveryButtons& buttons) override;
    int chooseBackup(QWidget* parent, const BackupList& list) override;
};

}  // namespace mivora
