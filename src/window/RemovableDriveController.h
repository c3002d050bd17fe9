#pragma once

#include "platform/DriveLister.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace mivora {

class UserDialogs;

// "Save to a removable drive": the submenu of the drives found now, and the dated copy
// of the database written to the chosen one.
class RemovableDriveController {
public:
    struct Parts {
        QWidget& window;
        QAction& item;  // TBXSubmenuItem3
        QMenu& menu;
        UserDialogs* const& dialogs;
        // Saves a copy of the database as target, the open file staying the open file;
        // false when nothing was saved.
        std::function<bool(const QString& target)> saveCopy;
    };

    explicit RemovableDriveController(Parts parts);

    // Tests give a fixture drive list and a fixed date.
    void setDriveLister(std::unique_ptr<DriveLister> lister);
    void setToday(std::function<QDate()> today);

    void rebuildMenu();
    void saveTo(const QString& driveRoot);

private:
    Parts parts_;
    std::unique_ptr<DriveLister> driveLister_;
    std::function<QDate()> today_;
};

}  // namespace mivora
