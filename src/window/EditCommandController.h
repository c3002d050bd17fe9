#pragma once

#include "editor/EditorGrid.h"

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace mivora {

class MainEditor;
class MainWindowContext;
class SelectionController;

// The editing commands of the main window: the context menus of the satellite,
// transponder, channel and favourites grids, adding and deleting rows, the favourite-group
// submenu, Up and Down. Each hands over to MainEditor; several selected rows go to the
// selection's bulk commands.
class EditCommandController {
public:
    EditCommandController(MainWindowContext& context, SelectionController& selection);

    void buildMenus();
    QMenu& satelliteMenu() const { return *satPopupMenu_; }
    QMenu& transponderMenu() const { return *tpPopupMenu_; }
    QMenu& channelMenu() const { return *svcPopupMenu_; }
    QMenu& favouritesMenu() const { return *favPopupMenu_; }
    // The commands that change the database, disabled while no file is open; other
    // controllers add theirs.
    std::vector<QAction*>& editCommands() { return editCommands_; }
    void setEditCommandsEnabled(bool enabled);

    void TBXItem16Click();  // add satellite
    void TBXItem7Click();   // add transponder
    void TBXItem12Click();  // add channel
    void TBXItem18Click();  // Clear LNB
    void TBXItem2Click();   // delete channel
    void TBXItem5Click();   // delete transponder
    void TBXItem17Click();  // delete satellite
    void TBXItem4Click();   // delete the satellite's channels
    void TBXItem19Click();  // delete the transponder's channels

    void TBXSubmenuItem2Popup();  // rebuilds "Добавить в группу фаворитов"
    void GrFavItemClick(QAction* item);
    void UPItemClick();
    void DownItemClick();
    void TBXItem6Click();  // delete favourite
    void RenumberFavourites();
    void RebuildFavouriteBits();

private:
    MainEditor& editor() const;
    void attachContextMenu(Grid id, QMenu* menu, QAction* deleteItem);
    // The command's work guarded, after the open cell editors are committed (unless told
    // otherwise); the recovery file follows at once.
    void runEditCommand(const std::function<void()>& command, bool commitEditors = true);

    MainWindowContext& context_;
    SelectionController& selection_;
    QMenu* satPopupMenu_ = nullptr;  // SatPopupMenu
    QMenu* tpPopupMenu_ = nullptr;   // TpPopupMenu
    QMenu* svcPopupMenu_ = nullptr;  // SVCPopupMenu
    QMenu* groupSubmenu_ = nullptr;  // of TBXSubmenuItem2
    QMenu* favPopupMenu_ = nullptr;  // FavPopupMenu
    std::vector<QAction*> editCommands_;
};

}  // namespace mivora
