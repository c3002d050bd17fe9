// The window's editing commands, handed to EditCommandController.
#include "window/EditCommandController.h"
#include "window/TfrmMain.h"

namespace mivora {

void TfrmMain::TBXItem16Click() {
    commands_->TBXItem16Click();
}

void TfrmMain::TBXItem7Click() {
    commands_->TBXItem7Click();
}

void TfrmMain::TBXItem12Click() {
    commands_->TBXItem12Click();
}

void TfrmMain::TBXItem18Click() {
    commands_->TBXItem18Click();
}

void TfrmMain::TBXItem2Click() {
    commands_->TBXItem2Click();
}

void TfrmMain::TBXItem5Click() {
    commands_->TBXItem5Click();
}

void TfrmMain::TBXItem17Click() {
    commands_->TBXItem17Click();
}

void TfrmMain::TBXItem4Click() {
    commands_->TBXItem4Click();
}

void TfrmMain::TBXItem19Click() {
    commands_->TBXItem19Click();
}

void TfrmMain::TBXSubmenuItem2Popup() {
    commands_->TBXSubmenuItem2Popup();
}

void TfrmMain::GrFavItemClick(QAction* item) {
    commands_->GrFavItemClick(item);
}

void TfrmMain::UPItemClick() {
    commands_->UPItemClick();
}

void TfrmMain::DownItemClick() {
    commands_->DownItemClick();
}

void TfrmMain::TBXItem6Click() {
    commands_->TBXItem6Click();
}

void TfrmMain::RenumberFavourites() {
    commands_->RenumberFavourites();
}

void TfrmMain::RebuildFavouriteBits() {
    commands_->RebuildFavouriteBits();
}

}  // namespace mivora
