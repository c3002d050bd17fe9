/*
 * Turns the add and delete keys of a grid into operations on the table behind it.
 * questionBeforeKey changes nothing and has a question only for deleting a timer; gridKeyPressed
 * deletes without asking, so the question must be put and answered first. A true result means the
 * grid handles the key, even if there was no row to act on.
 */
#include "editor/GridKeys.h"

#include "database/TDM_V2x.h"
#include "editor/EditCommands.h"
#include "editor/FavouriteCommands.h"
#include "settings/Language.h"

namespace mivora {

std::optional<std::string> GridKeys::questionBeforeKey(Grid grid, GridKey key) const {
    if (grid == Grid::DBGridEh1 && key == GridKey::CtrlDelete && dm_.AlarmTable.hasCurrent())
        return currentLanguageTexts().text(UiText::DeleteRecordQuestion);
    return std::nullopt;
}

bool GridKeys::gridKeyPressed(Grid grid, GridKey key) {
    // The branches below treat every key that does not add as the delete key.
    const bool adds = key == GridKey::Insert || key == GridKey::DownOnLastRow;
    switch (grid) {
        case Grid::SatDBGrid:
            if (adds)
                return false;
            edits_.TBXItem17Click();
            return true;
        case Grid::TpDBGrid:
            if (adds)
                dm_.TrTable.append();  // posted when the user leaves the row
            else
                edits_.TBXItem5Click();
            return true;
        case Grid::SVC_TVGridEh:
        case Grid::SVC_Rd_Grid:
            if (adds)
                return false;
            edits_.TBXItem2Click();
            return true;
        case Grid::DBGridEh9:
        case Grid::DBGridEh7:
            if (!adds)
                favourites_.TBXItem6Click();
            else if (dm_.GroupFavTable.hasCurrent())
                favourites_.GrFavItemClick(TDM_V2x::currentCode(dm_.GroupFavTable));
            return true;
        case Grid::DBGridEh1:
            if (key == GridKey::Insert) {
                dm_.AlarmTable.insert();
            } else if (key == GridKey::DownOnLastRow) {
                dm_.AlarmTable.append();
            } else if (dm_.AlarmTable.hasCurrent()) {
                CommandScope command(dm_.journal(), "Delete timer");
                dm_.AlarmTable.deleteRecord();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace mivora
