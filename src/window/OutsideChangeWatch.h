#pragma once

#include "recovery/OutsideChanges.h"
#include "window/UserDialogs.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace mivora {

class MainWindowContext;

// Changes another program made to the open file: noticed before a save and when the
// window becomes active again; a second editor of one file is told of the first.
class OutsideChangeWatch : public QObject {
    Q_OBJECT

public:
    // What the answers to the question lead to: the file commands of the window.
    struct FileCommandHooks {
        std::function<void(const QString& path)> reload;
        std::function<void()> save;
        std::function<void()> saveAs;
    };

    OutsideChangeWatch(MainWindowContext& window, FileCommandHooks commands);

    // The file as it is on disk now is the one the window shows; a newly opened one is
    // also locked, and another editor holding it is told of.
    void rememberFileOnDisk(const QString& path, bool opened);
    // Before a save of target: when the file changed on disk since it was opened or last
    // saved here, asks whether to reload, overwrite, save under another name or cancel.
    // True: go on with the save. A copy saved elsewhere (savingCopy) asks nothing.
    bool settleBeforeSave(const QString& target, bool savingCopy);
    void checkOnActivation();

private:
    // The question about the change on disk; the answer.
    UserDialogs::Answer askAboutChange();

    MainWindowContext& window_;
    FileCommandHooks commands_;
    QString fileOnDisk_;
    FileStamp fileStamp_;
    FileStamp askedStamp_;  // the outside change last asked about on activation
    bool askingOutside_ = false;
    std::unique_ptr<OpenFileLock> openLock_;
};

}  // namespace mivora
