// mivora-fdu rename: find and replace in names, as "Replace in names..." does.
#include "ShapingCommands.h"
#include "ToolSupport.h"
#include "editor/MainEditor.h"
#include "exchange/ChannelSort.h"
#include "exchange/NameReplace.h"
#include "textcoding/Cp1251.h"

namespace mivora {

const char* const kRenameUsage =
    "       mivora-fdu rename FILE --find TEXT [--replace TEXT] [--regex|--whole-word]\n"
    "                 [--match-case] [--preset remove-prefix|remove-suffix|move-to-back|\n"
    "                 add-prefix|trim|upper|title] [--tv|--radio|--satellites|--networks|\n"
    "                 --groups] --output OUT\n"
    "                 find and replace in names (\\1 for a group of --regex); lists each\n"
    "                 change, names too long (cut), letters the file cannot store, empty\n"
    "                 results (left as they are) and names shared on a transponder\n";

namespace {

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace

// Builds a NameRule from the options, collects the rows it applies to, and lets previewNames work
// out each new name without changing the database. The preview is printed and then handed to
// applyNames, so what is listed and what is applied come from the same result. Returns -1 for
// wrong usage, 2 for a failure and 0 once OUT is saved, even when no name changed.
int renameCommand(const std::vector<std::string>& args) {
    const Arguments a(args, {"--find", "--replace", "--preset", "--output"});
    // These exclude each other. The list serves both to count how many were given and to extend
    // the known options, so a new target added here is covered by both checks.
    const std::vector<std::string> targets{"--tv", "--radio", "--satellites", "--networks",
                                           "--groups"};
    std::vector<std::string> known{"--find",  "--replace",    "--preset",    "--output",
                                   "--regex", "--whole-word", "--match-case"};
    known.insert(known.end(), targets.begin(), targets.end());
    int targetCount = 0;
    for (const std::string& target : targets)
        targetCount += a.has(target) ? 1 : 0;
    if (!a.valid || a.positional.size() != 1 || !a.value("--output") || !a.onlyKnown(known) ||
        targetCount > 1 || (a.has("--regex") && a.has("--whole-word")))
        return -1;

    // The spelling on the command line has to match exactly; a preset that is not in this table is
    // wrong usage.
    static const std::pair<const char*, NamePreset> kPresets[] = {
        {"remove-prefix", NamePreset::RemovePrefix},
        {"remove-suffix", NamePreset::RemoveSuffix},
        {"move-to-back", NamePreset::MoveWordToBack},
        {"add-prefix", NamePreset::AddPrefix},
        {"trim", NamePreset::TrimBlanks},
        {"upper", NamePreset::Upper},
        {"title", NamePreset::Title}};
    NameRule rule;
    if (const auto preset = a.value("--preset")) {
        const auto* found = std::find_if(std::begin(kPresets), std::end(kPresets),
                                         [&](const auto& p) { return *preset == p.first; });
        if (found == std::end(kPresets))
            return -1;
        rule.preset = found->second;
    }
    // Trimming and changing case work on the name alone, so only these three presets do without
    // --find. "--preset upper" is complete as it stands, while "--preset add-prefix" without
    // --find is wrong usage.
    const bool needsText = rule.preset != NamePreset::TrimBlanks &&
                           rule.preset != NamePreset::Upper && rule.preset != NamePreset::Title;
    if (needsText && !a.value("--find"))
        return -1;
    // A missing --replace becomes an empty text, so a plain find without it deletes what it finds.
    rule.find = QString::fromStdString(a.value("--find").value_or(""));
    rule.replace = QString::fromStdString(a.value("--replace").value_or(""));
    rule.mode = a.has("--regex")        ? FindMode::Regex
                : a.has("--whole-word") ? FindMode::WholeWord
                                        : FindMode::Plain;
    rule.matchCase = a.has("--match-case");

    if (outputIsAnInput(*a.value("--output"), {a.positional[0]}))
        return 2;
    OpenedDatabase db;
    if (!db.open(a.positional[0]))
        return 2;
    // Channels are the target unless one of the three table options is given; --tv and --radio
    // only narrow the channels.
    NameTarget target = NameTarget::Channels;
    std::vector<RowId> rows;
    if (a.has("--satellites") || a.has("--networks") || a.has("--groups")) {
        target = a.has("--satellites") ? NameTarget::Satellites
                 : a.has("--networks") ? NameTarget::Networks
                                       : NameTarget::Groups;
        // For satellites, networks and groups every row of the table is taken.
        for (RowId id : nameTable(db.dm, target).rows())
            rows.push_back(id);
    } else {
        // TV rows come first, then radio. Each type is skipped when the option for the other one
        // is given: --radio leaves out type 1, --tv leaves out type 0, and with neither both are
        // collected.
        for (int typCh : {1, 0})
            if (!a.has(typCh == 1 ? "--radio" : "--tv")) {
                const std::vector<RowId> ofType = channelsOfType(db.dm, typCh);
                rows.insert(rows.end(), ofType.begin(), ofType.end());
            }
    }
    const NamePreview preview = previewNames(db.dm, target, rows, rule);
    // Any error in the preview ends the command before a change is printed or made.
    if (!preview.error.isEmpty()) {
        std::cerr << "mivora-fdu: rename: " << utf8(preview.error) << "\n";
        return 2;
    }
    // The remarks are independent of each other, so one line can carry several, for example a name
    // that is cut and also has letters that become "?".
    for (const NameChange& change : preview.changes) {
        std::cout << "\"" << utf8FromCp1251(change.before) << "\" -> \""
                  << utf8FromCp1251(change.after) << "\"";
        if (change.empty)
            std::cout << " (empty: left as it is)";
        if (change.tooLong)
            std::cout << " (longer than " << change.limit << " bytes: cut)";
        for (const QString& c : change.unstorable)
            std::cout << " (" << utf8(c) << " becomes ?)";
        if (change.sharesName)
            std::cout << " (another channel of the transponder has this name)";
        std::cout << "\n";
    }
    MainEditor editor(db.dm);
    editor.setFavCount(FavouriteCounters(db.fdu.FavCount));
    // The changes are made here, inside the output expression, and the number printed is what
    // applyNames returns. The save below must stay after it.
    std::cout << applyNames(editor, preview) << " names changed\n";
    return saveOutput(db.dm, db.fdu, *a.value("--output")) ? 0 : 2;
}

}  // namespace mivora
