// Changes another program made to the open file: noticed before a save and when the
// window becomes active again; a second editor of one file is told of the first.
#include "window/OutsideChangeWatch.h"

#include "database/TDM_V2x.h"
#include "recovery/UserFolders.h"
#include "settings/Language.h"
#include "window/MainWindowContext.h"

#include <QDir>
#include <QFileInfo>

namespace mivora {

OutsideChangeWatch::OutsideChangeWatch(MainWindowContext& window, FileCommandHooks commands)
    : window_(window), commands_(std::move(commands)) {}

void OutsideChangeWatch::rememberFileOnDisk(const QString& path, bool opened) {
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    fileStamp_ = FileStamp::of(absolute);
    askedStamp_ = fileStamp_;
    if (!opened && absolute == fileOnDisk_)
        return;
    fileOnDisk_ = absolute;
    if (!openLock_)
        openLock_ = std::make_unique<OpenFileLock>(recoveryFolder());
    if (absolute.isEmpty()) {
        openLock_->release();
        return;
    }
    if (!openLock_->take(absolute))
        window_.dialogs().showInformation(
            window_.dialogParent(),
            withArgument(uiText(UiText::OpenElsewhere), QDir::toNativeSeparators(absolute)));
}

UserDialogs::Answer OutsideChangeWatch::askAboutChange() {
    askingOutside_ = true;
    const UserDialogs::Answer answer = window_.dialogs().askAboutOutsideChange(
        window_.dialogParent(),
        withArgument(uiText(UiText::OutsideChangeQuestion), QDir::toNativeSeparators(fileOnDisk_)));
    askingOutside_ = false;
    return answer;
}

bool OutsideChangeWatch::settleBeforeSave(const QString& target, bool savingCopy) {
    if (savingCopy || fileOnDisk_.isEmpty() || QFileInfo(target).absoluteFilePath() != fileOnDisk_)
        return true;
    const FileStamp now = FileStamp::of(fileOnDisk_);
    // Gone meanwhile: a save puts it back and replaces nothing.
    if (!now.exists || now == fileStamp_)
        return true;
    switch (askAboutChange()) {
        case UserDialogs::Answer::Overwrite:
            return true;
        case UserDialogs::Answer::Reload:
            if (TDM_V2x* dm = window_.dataModule())
                dm->setModified(false);
            commands_.reload(fileOnDisk_);
            return false;
        case UserDialogs::Answer::SaveAs:
            askedStamp_ = now;
            commands_.saveAs();
            return false;
        default:
            askedStamp_ = now;
            return false;
    }
}

void OutsideChangeWatch::checkOnActivation() {
    if (askingOutside_ || !window_.isFileOpen() || fileOnDisk_.isEmpty() || !window_.dataModule())
        return;
    const FileStamp now = FileStamp::of(fileOnDisk_);
    // Each change is asked about once; the next save asks again.
    if (!now.exists || now == fileStamp_ || now == askedStamp_)
        return;
    askedStamp_ = now;
    switch (askAboutChange()) {
        case UserDialogs::Answer::Reload:
            window_.dataModule()->setModified(false);
            commands_.reload(fileOnDisk_);
            break;
        case UserDialogs::Answer::Overwrite:
            fileStamp_ = now;  // the user has seen it: the save replaces it
            commands_.save();
            break;
        case UserDialogs::Answer::SaveAs:
            commands_.saveAs();
            break;
        default:
            break;
    }
}

}  // namespace mivora
