#pragma once

#include <string>

namespace mivora {

class TDM_V2x;
class FavouriteCommands;
class PageViews;
class PositionCommands;
class TimerChannels;

// Adding and deleting satellites, transponders and channels at the current rows. The
// deletes take what hangs on the row along, switch off the timers left without their
// channel and set the list filters again.
class EditCommands {
public:
    EditCommands(TDM_V2x& dm, PageViews& views, PositionCommands& positions,
                 FavouriteCommands& favourites, TimerChannels& timers)
        : dm_(dm), views_(views), positions_(positions), favourites_(favourites), timers_(timers) {}

    void TBXItem16Click();  // add satellite
    void TBXItem7Click();   // add transponder
    void TBXItem12Click();  // add channel, of the shown page's type
    void TBXItem18Click();  // Clear LNB
    void TBXItem2Click();   // delete channel
    void TBXItem5Click();   // delete transponder with its channels
    void TBXItem17Click();  // delete satellite with its transponders and channels
    void TBXItem4Click();   // delete the channels of the satellite
    void TBXItem19Click();  // delete the channels of the transponder

    // The data module's delete by a filter text, the favourites grid keeping its group;
    // the channels and favourites are renumbered after.
    void deleteServicesWhere(const std::string& filterText);

private:
    TDM_V2x& dm_;
    PageViews& views_;
    PositionCommands& positions_;
    FavouriteCommands& favourites_;
    TimerChannels& timers_;
};

}  // namespace mivora
