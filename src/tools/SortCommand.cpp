// mivora-fdu sort: the channel lists in a new order, renumbered, as "Sort channels..." does.
#include "ShapingCommands.h"
#include "ToolSupport.h"
#include "editor/MainEditor.h"
#include "exchange/ChannelSort.h"

#include <tuple>

namespace mivora {

const char* const kSortUsage =
    "       mivora-fdu sort FILE --by KEY[,KEY...] [--tv|--radio] [--desc] --output OUT\n"
    "                 the TV and radio lists sorted once and renumbered; KEY: name, satellite\n"
    "                 (east to west), satellite-list, frequency, sid, number, fta, group=N,\n"
    "                 network, each with :desc for descending (--desc turns every key)\n";

// Sorts the TV and the radio list separately, each with the same keys, and saves to OUT. --tv or
// --radio limits the sort to one list; giving both is wrong usage.
int sortCommand(const std::vector<std::string>& args) {
    const Arguments a(args, {"--by", "--output"});
    if (!a.valid || a.positional.size() != 1 || !a.value("--by") || !a.value("--output") ||
        !a.onlyKnown({"--by", "--output", "--tv", "--radio", "--desc"}) ||
        (a.has("--tv") && a.has("--radio")))
        return -1;
    if (outputIsAnInput(*a.value("--output"), {a.positional[0]}))
        return 2;
    OpenedDatabase db;
    if (!db.open(a.positional[0]))
        return 2;
    // Keys are parsed after the file is opened because the parser needs the database. A key it
    // rejects gives status 2 with its reason, not the usage text.
    std::string error;
    std::optional<std::vector<ChannelSortKey>> keys =
        parseChannelSortKeys(db.dm, *a.value("--by"), error);
    if (!keys) {
        std::cerr << "mivora-fdu: sort: " << error << "\n";
        return 2;
    }
    // Turns each key around rather than setting it to descending: with --desc, "name,sid:desc"
    // sorts names descending and sid ascending.
    if (a.has("--desc"))
        for (ChannelSortKey& key : *keys)
            key.descending = !key.descending;
    MainEditor editor(db.dm);
    editor.setFavCount(FavouriteCounters(db.fdu.FavCount));
    // Each list is paired with the option that excludes it, so --radio skips the TV list and --tv
    // the radio list.
    for (const auto& [typCh, list, option] :
         {std::tuple{1, "TV", "--radio"}, std::tuple{0, "Radio", "--tv"}}) {
        if (a.has(option))
            continue;
        const int changed = sortChannels(editor, channelsOfType(db.dm, typCh), *keys);
        std::cout << list << ": " << changed << " channels changed place\n";
    }
    return saveOutput(db.dm, db.fdu, *a.value("--output")) ? 0 : 2;
}

}  // namespace mivora
