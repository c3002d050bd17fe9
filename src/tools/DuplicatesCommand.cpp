/*
 * Reports the duplicates in a database file and, with --resolve, merges the pre-selected ones and
 * saves the result. Arguments and the output path are checked before the file is opened; then come
 * the scan, the optional merge in memory, the report and last the save. The exit status is 0 when
 * the scan found nothing, 1 when it found duplicates, 2 on a failure and -1 on wrong usage.
 */
#include "CleanUpCommands.h"
#include "ToolSupport.h"
#include "editor/MainEditor.h"
#include "exchange/DuplicateFinder.h"
#include "exchange/DuplicateResolve.h"

namespace mivora {

const char* const kCleanUpUsage =
    "       mivora-fdu duplicates FILE [--json] [--resolve --output OUT]\n"
    "                 duplicate channels, transponders and satellites; --resolve merges the\n"
    "                 pre-selected ones into their keepers\n"
    "       mivora-fdu prune FILE [--keep-favourites] [--drop-cas] [--drop-radio|--drop-tv]\n"
    "                 [--drop-empty-transponders] [--drop-empty-satellites]\n"
    "                 [--satellite NAME ...] --output OUT\n"
    "                 removes the channels the rules name, with what hangs on them\n";

int duplicatesCommand(const std::vector<std::string>& args) {
    const Arguments a(args, {"--output"});
    const bool resolve = a.has("--resolve");
    // --resolve and --output must come together; either one alone is wrong usage.
    if (!a.valid || a.positional.size() != 1 || resolve != a.value("--output").has_value() ||
        !a.onlyKnown({"--json", "--resolve", "--output"}))
        return -1;
    if (resolve && outputIsAnInput(*a.value("--output"), {a.positional[0]}))
        return 2;
    OpenedDatabase db;
    if (!db.open(a.positional[0]))
        return 2;
    const DuplicateScan scan = findDuplicates(db.dm);
    std::optional<ResolveCounts> resolved;
    if (resolve) {
        MainEditor editor(db.dm);
        editor.setFavCount(FavouriteCounters(db.fdu.FavCount));
        resolved = resolvePreselected(editor);
    }
    std::string text;
    if (a.has("--json")) {
        nlohmann::ordered_json json = duplicateScanJson(scan);
        if (resolved)
            json["resolved"] = {{"satellitesMerged", resolved->satellitesMerged},
                                {"transpondersMerged", resolved->transpondersMerged},
                                {"channelsRemoved", resolved->channelsRemoved},
                                {"membershipsMoved", resolved->membershipsMoved},
                                {"timersMoved", resolved->timersMoved}};
        // The replace handler puts U+FFFD for bytes that are not valid UTF-8, where the default
        // handler would throw.
        text = json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    } else {
        text = duplicateScanText(scan);
        if (resolved)
            text += "Resolved: " + resolveCountsText(*resolved) + "\n";
    }
    if (!writeOutput(std::nullopt, text))
        return 2;
    if (resolve && !saveOutput(db.dm, db.fdu, *a.value("--output")))
        return 2;
    // The scan was taken before the merge and is not repeated, so the status is 1 even after a
    // successful --resolve.
    return scan.found() ? 1 : 0;
}

}  // namespace mivora
