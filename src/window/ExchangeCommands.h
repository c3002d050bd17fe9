#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QToolBar;

namespace mivora {

class MainWindowContext;

// Export and print of the shown page, compare with another file or the saved one, and
// apply the order of a reference file: the actions and what they do.
class ExchangeCommands : public QObject {
    Q_OBJECT

public:
    explicit ExchangeCommands(MainWindowContext& window);

    // Export, print and the compare submenu on the toolbar; export and print also take
    // their keys in the whole window.
    void addToToolbar(QToolBar& toolbar);
    // The compare submenu, where the other commands on another file are added.
    QAction* compareSubmenu() const { return compareSubmenu_; }
    QMenu* compareMenu() const { return compareMenu_; }
    void setFileOpen(bool open);

    void exportShownPage();
    void printShownPage();
    void compareWithChosenFile();
    void compareWithSaved();
    void applyReferenceOrder();

private:
    void compareWith(const QString& otherFile);

    MainWindowContext& window_;
    QAction* exportItem_ = nullptr;        // ExportItem
    QAction* printItem_ = nullptr;         // PrintItem
    QAction* compareSubmenu_ = nullptr;    // CompareSubmenuItem
    QMenu* compareMenu_ = nullptr;         // CompareSubmenuItemMenu
    QAction* compareItem_ = nullptr;       // CompareItem
    QAction* compareSavedItem_ = nullptr;  // CompareSavedItem
    QAction* applyOrderItem_ = nullptr;    // ApplyOrderItem
};

}  // namespace mivora
