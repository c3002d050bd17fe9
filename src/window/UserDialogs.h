#pragma once

#include <QString>

class QWidget;

namespace mivora {

// The questions and messages of the main window, and its file dialogs. Tests answer
// them without a user.
class UserDialogs {
public:
    enum class Answer { Save, Discard, Cancel, Yes, No };

    virtual ~UserDialogs() = default;
    // Empty: cancelled.
    virtual QString openFileName(QWidget* parent) = 0;
    virtual QString saveFileName(QWidget* parent) = 0;
    // Where an export goes; the save dialog's answer unless a dialog of its own is given.
    virtual QString exportFileName(QWidget* parent, const QString& suggested) {
        (void)suggested;
        return saveFileName(parent);
    }
    // Save, Discard or Cancel.
    virtual Answer askToSave(QWidget* parent, const QString& question) = 0;
    // Yes or No.
    virtual Answer confirm(QWidget* parent, const QString& question) = 0;
    virtual void showError(QWidget* parent, const QString& message) = 0;
    virtual void showWarning(QWidget* parent, const QString& message) = 0;
    virtual void showInformation(QWidget* parent, const QString& message) = 0;
};

// Qt's dialogs and message boxes.
class StandardDialogs : public UserDialogs {
public:
    QString openFileName(QWidget* parent) override;
    QString saveFileName(QWidget* parent) override;
    QString exportFileName(QWidget* parent, const QString& suggested) override;
    Answer askToSave(QWidget* parent, const QString& question) override;
    Answer confirm(QWidget* parent, const QString& question) override;
    void showError(QWidget* parent, const QString& message) override;
    void showWarning(QWidget* parent, const QString& message) override;
    void showInformation(QWidget* parent, const QString& message) override;
};

}  // namespace mivora
