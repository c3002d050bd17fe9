// The window's side of many rows at once and the search boxes, handed to
// SelectionController.
#include "window/SelectionController.h"
#include "window/TfrmMain.h"

namespace mivora {

SearchBox* TfrmMain::searchBox(SearchList list) const {
    return selection_->searchBox(list);
}

QLabel* TfrmMain::searchCount(SearchList list) const {
    return selection_->searchCount(list);
}

void TfrmMain::moveSelectedChannelsToTop() {
    selection_->moveSelectedChannelsToTop();
}

void TfrmMain::moveSelectedChannelsToBottom() {
    selection_->moveSelectedChannelsToBottom();
}

void TfrmMain::moveSelectedChannelsToPosition() {
    selection_->moveSelectedChannelsToPosition();
}

void TfrmMain::focusSearch() {
    selection_->focusSearch();
}

void TfrmMain::applySearch() {
    selection_->applySearch();
}

}  // namespace mivora
