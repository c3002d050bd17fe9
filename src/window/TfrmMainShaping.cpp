// The window's side of shaping a list, handed to ShapingController.
#include "window/ShapingController.h"
#include "window/TfrmMain.h"

namespace mivora {

void TfrmMain::AddChannelsItemClick() {
    shaping_->AddChannelsItemClick();
}

void TfrmMain::SortChannelsItemClick() {
    shaping_->SortChannelsItemClick();
}

void TfrmMain::SortFavouritesItemClick() {
    shaping_->SortFavouritesItemClick();
}

void TfrmMain::keepSortedOrder(Grid grid) {
    shaping_->keepSortedOrder(grid);
}

void TfrmMain::ReplaceNamesItemClick(bool satellites) {
    shaping_->ReplaceNamesItemClick(satellites);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (shaping_ && shaping_->followDraggedChannels(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace mivora
