#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace mivora {

class MainWindowContext;
class OutsideChangeWatch;
class RecentFiles;
class RecoveryController;

// Open, save, save as and the recent files of the Open button's menu; the question about
// unsaved changes before a file goes.
class FileCommands : public QObject {
    Q_OBJECT

public:
    // What the file commands ask of the rest of the window.
    struct WindowHooks {
        // The commands that need an open file are enabled or not; the title follows.
        std::function<void(bool fileOpen)> setFileState;
        // A file was opened: the first start's layout is made for it.
        std::function<void()> fileOpened;
        // Changes made since the file was opened or saved, pending edits included.
        std::function<bool()> hasUnsavedChanges;
    };
    // The window's state the commands keep up to date: the folder and the recent files
    // (kept in the settings file), the status texts waiting to be shown, and whether a
    // save writes a copy elsewhere (then the open file stays what it was).
    struct WindowState {
        QString& lastFolder;
        RecentFiles& recentFiles;
        std::array<std::optional<QString>, 6>& pendingStatusTexts;
        const bool& savingCopy;
    };

    FileCommands(MainWindowContext& window, RecoveryController& recovery,
                 OutsideChangeWatch& outside, WindowState state, WindowHooks hooks);

    // "Channel Editor for Ornivex V2X [file][version]".
    QString windowCaption() const;
    // Where the file dialogs start: the open file's folder, else the one used last.
    QString dialogFolder() const;
    // The file last asked for, so that a file that no longer opens can be restored.
    const QString& lastFileName() const { return lastFileName_; }

    void chooseAndOpen();
    // A non-empty asFileName becomes the file name, with the database unsaved.
    bool openDatabase(const QString& fileName, const QString& asFileName);
    bool save();
    void saveAs();
    // Asks the unsaved-changes question; false when the user cancels or a save fails.
    bool settleUnsavedChanges();
    // The recent files, then restoreBackupItem and quitItem.
    void rebuildOpenMenu(QMenu& menu, QAction* restoreBackupItem, QAction* quitItem);

private:
    class LoadingFields;
    void openRecentFile(const QString& path);

    MainWindowContext& window_;
    RecoveryController& recovery_;
    OutsideChangeWatch& outside_;
    WindowState state_;
    WindowHooks hooks_;
    QString lastFileName_;
};

}  // namespace mivora
