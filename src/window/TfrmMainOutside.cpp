// Changes another program made to the open file: noticed before a save and when the
// window becomes active again; a second editor of one file is told of the first.
#include "database/TDM_V2x.h"
#include "recovery/OutsideChanges.h"
#include "recovery/UserFolders.h"
#include "settings/Language.h"
#include "window/TfrmMain.h"

#include <QDir>
#include <QFileInfo>

namespace mivora {

void TfrmMain::rememberFileOnDisk(const QString& path, bool opened) {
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
        dialogs_->showInformation(
            this, withArgument(uiText(UiText::OpenElsewhere), QDir::toNativeSeparators(absolute)));
}

bool TfrmMain::settleOutsideChange(const QString& target) {
    if (savingCopy_ || fileOnDisk_.isEmpty() || QFileInfo(target).absoluteFilePath() != fileOnDisk_)
        return true;
    const FileStamp now = FileStamp::of(fileOnDisk_);
    // Gone meanwhile: a save puts it back and replaces nothing.
    if (!now.exists || now == fileStamp_)
        return true;
    askingOutside_ = true;
    const UserDialogs::Answer answer = dialogs_->askAboutOutsideChange(
        this,
        withArgument(uiText(UiText::OutsideChangeQuestion), QDir::toNativeSeparators(fileOnDisk_)));
    askingOutside_ = false;
    switch (answer) {
        case UserDialogs::Answer::Overwrite:
            return true;
        case UserDialogs::Answer::Reload:
            if (dm_)
                dm_->setModified(false);
            openDatabase(fileOnDisk_, {});
            return false;
        case UserDialogs::Answer::SaveAs:
            askedStamp_ = now;
            SaveAsItemClick();
            return false;
        default:
            askedStamp_ = now;
            return false;
    }
}

void TfrmMain::checkOutsideChangeOnActivation() {
    if (askingOutside_ || !fileOpen_ || fileOnDisk_.isEmpty() || !dm_)
        return;
    const FileStamp now = FileStamp::of(fileOnDisk_);
    // Each change is asked about once; the next save asks again.
    if (!now.exists || now == fileStamp_ || now == askedStamp_)
        return;
    askedStamp_ = now;
    askingOutside_ = true;
    const UserDialogs::Answer answer = dialogs_->askAboutOutsideChange(
        this,
        withArgument(uiText(UiText::OutsideChangeQuestion), QDir::toNativeSeparators(fileOnDisk_)));
    askingOutside_ = false;
    switch (answer) {
        case UserDialogs::Answer::Reload:
            dm_->setModified(false);
            openDatabase(fileOnDisk_, {});
            break;
        case UserDialogs::Answer::Overwrite:
            fileStamp_ = now;  // the user has seen it: the save replaces it
            SaveItemClick();
            break;
        case UserDialogs::Answer::SaveAs:
            SaveAsItemClick();
            break;
        default:
            break;
    }
}

}  // namespace mivora
