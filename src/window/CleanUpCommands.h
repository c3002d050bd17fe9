#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace mivora {

class MainWindowContext;

// Find duplicates and clean up by rule: the two actions and their dialogs.
class CleanUpCommands : public QObject {
    Q_OBJECT

public:
    explicit CleanUpCommands(MainWindowContext& window);

    // After a separator at the end of menu.
    void addToMenu(QMenu& menu);

    void findDuplicates();
    void cleanUp();

private:
    MainWindowContext& window_;
    QAction* findDuplicatesItem_ = nullptr;  // FindDuplicatesItem
    QAction* cleanUpItem_ = nullptr;         // CleanUpItem
};

}  // namespace mivora
