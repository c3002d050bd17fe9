/*
 * Merges channels of a second database into the first and saves the result to OUT; the second is
 * only a source. Both files are opened, names that cannot be matched are reported, and
 * mergeChannels then works through an editor on the first database.
 */
#include "DataImportCommands.h"
#include "ToolSupport.h"
#include "editor/MainEditor.h"
#include "exchange/ChannelMerge.h"
#include "exchange/ShownText.h"

namespace mivora {

int mergeCommand(const std::vector<std::string>& args) {
    const Arguments a(args, {"--satellite", "--output"});
    // Each flag adds 0 or 1, so a sum above 1 means that modes which exclude each other were
    // combined. With none of them, existing channels are skipped.
    const int modes = a.has("--skip-existing") + a.has("--update-existing") + a.has("--add-all");
    if (!a.valid || a.positional.size() != 2 || !a.value("--output") || modes > 1 ||
        (a.has("--tv") && a.has("--radio")) ||
        !a.onlyKnown({"--tv", "--radio", "--satellite", "--skip-existing", "--update-existing",
                      "--add-all", "--groups", "--output"}))
        return -1;
    if (outputIsAnInput(*a.value("--output"), {a.positional[0], a.positional[1]}))
        return 2;
    OpenedDatabase db, other;
    if (!db.open(a.positional[0]) || !other.open(a.positional[1]))
        return 2;
    MergeOptions options;
    if (a.has("--tv"))
        options.typCh = 1;
    else if (a.has("--radio"))
        options.typCh = 0;
    options.satellites = a.values("--satellite");
    options.existing = a.has("--update-existing") ? ExistingChannels::Update
                       : a.has("--add-all")       ? ExistingChannels::AddAll
                                                  : ExistingChannels::Skip;
    options.groups = a.has("--groups");

    // Built before the merge changes db.dm, so the ambiguous names reported are those of the two
    // files as loaded.
    const MergeTree tree = mergeTree(db.dm, other.dm);
    for (const std::string& name : tree.ambiguousNames)
        std::cout << "Not matched by name, several channels are called \""
                  << printableText(utf8FromCp1251(name)) << "\"\n";
    MainEditor editor(db.dm);
    editor.setFavCount(FavouriteCounters(db.fdu.FavCount));
    const MergeResult result = mergeChannels(editor, other.dm, options);
    std::cout << mergeResultText(result) << "\n";
    if (!result.applied())
        return 2;
    if (!saveOutput(db.dm, db.fdu, *a.value("--output")))
        return 2;
    // Status 1 tells a script that OUT was written but some channels were skipped or could not be
    // matched by name.
    return result.skipped > 0 || !tree.ambiguousNames.empty() ? 1 : 0;
}

}  // namespace mivora
