#pragma once

namespace mivora {

class MainEditor;

// Puts the favourites in the order a load of the saved file gives them: by service, TV
// before radio, each in list order, then by group; numbered per group, and the group
// counters set to the counts. For after the channels were reordered.
void orderFavouritesAsLoaded(MainEditor& editor);

}  // namespace mivora
