// The dated copy of the database on a removable drive.
#include "window/RemovableDriveController.h"

#include "platform/FlashTarget.h"
#include "settings/Language.h"
#include "window/UserDialogs.h"

#include <QAction>
#include <QMenu>

namespace mivora {

namespace {

// A menu caption shows "&" as it stands.
QString menuText(const QString& text) {
    // Qt takes a single "&" as the mark of a shortcut letter and draws "&&" as one: "A&B" becomes
    // "A&&B". The replacement works on a copy, since replace() changes its string.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

RemovableDriveController::RemovableDriveController(Parts parts) : parts_(std::move(parts)) {}

void RemovableDriveController::setDriveLister(std::unique_ptr<DriveLister> lister) {
    // A null lister makes the next rebuildMenu() go back to the system's.
    driveLister_ = std::move(lister);
}

void RemovableDriveController::setToday(std::function<QDate()> today) {
    today_ = std::move(today);
}

void RemovableDriveController::rebuildMenu() {
    QMenu& menu = parts_.menu;
    // Clearing deletes the actions the menu owns along with their connections, so repeated
    // rebuilds do not pile up entries.
    menu.clear();
    if (!driveLister_)
        driveLister_ = makeSystemDriveLister();
    const QStringList roots = driveLister_->removableDriveRoots();
    for (const QString& root : roots) {
        QAction* item = menu.addAction(menuText(root));
        // The root is captured by value because the list ends with this call. The window as
        // context drops the connection when it is destroyed.
        QObject::connect(item, &QAction::triggered, &parts_.window, [this, root] { saveTo(root); });
    }
    // An empty submenu would look as if the click did nothing.
    if (roots.isEmpty()) {
        QAction* none = menu.addAction(uiText(UiText::NoRemovableDrive));
        none->setObjectName(QStringLiteral("NoDriveItem"));
        none->setEnabled(false);
    }
}

void RemovableDriveController::saveTo(const QString& driveRoot) {
    if (!parts_.item.isEnabled())
        return;
    const QString target = flashTargetFileName(driveRoot, today_ ? today_() : QDate::currentDate());
    // An empty name means there is no target to write, so the call ends without a message.
    if (target.isEmpty())
        return;
    if (parts_.saveCopy(target))
        parts_.dialogs->showInformation(&parts_.window, uiText(UiText::FileSavedIn, target));
}

}  // namespace mivora
