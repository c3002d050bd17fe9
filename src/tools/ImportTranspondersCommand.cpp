/*
 * Adds satellites and transponders from an XML or CSV list to a database file and saves the result
 * to another path. The list is read and mapped to satellites, compared with the open database to
 * make a plan, printed, and then applied through MainEditor. OUT is written last, so a failure
 * before that leaves it untouched. Exit status is -1 for wrong usage, 2 for a failure, 1 when OUT
 * was written but part of what was asked for was left out, and 0 otherwise.
 */
#include "DataImportCommands.h"
#include "ToolSupport.h"
#include "editor/MainEditor.h"
#include "exchange/ShownText.h"
#include "exchange/TransponderImport.h"
#include "textcoding/Cp1251.h"

#include <QString>

#include <sstream>

namespace mivora {

const char* const kDataImportUsage =
    "       mivora-fdu import-transponders FILE LIST [--positions P,...] [--add-satellites]\n"
    "                 [--update] [--rename] [--remove-missing [--remove-with-channels]]\n"
    "                 --output OUT        satellites and transponders from an XML or CSV list\n"
    "       mivora-fdu merge FILE OTHER [--tv|--radio] [--satellite NAME]...\n"
    "                 [--skip-existing|--update-existing|--add-all] [--groups]\n"
    "                 --output OUT        channels of OTHER added to FILE\n";

namespace {

constexpr int kUsage = -1;

// Empty parts between commas are kept, but a trailing comma adds none: "19.2E,,5W" gives three
// parts, "19.2E," gives one, and an empty text gives none.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');)
        parts.push_back(part);
    return parts;
}

// 1 is horizontal; every other value is shown as vertical.
const char* polarLetter(int polar) {
    return polar == 1 ? "H" : "V";
}

// Names in the plan are in CP1251, so they are turned into UTF-8 before printableText makes them
// fit for a terminal. In this output "the file" means the database being changed, not the list.
void printPlan(const TransponderImportPlan& plan) {
    for (const SatelliteImport& sat : plan.satellites) {
        std::cout << printableText(utf8FromCp1251(sat.name)) << " " << positionText(sat.position)
                  << ": ";
        // An empty code marks a satellite that has no match in the database. The exit status at
        // the end of the command rests on the same test.
        if (sat.code)
            std::cout << "matches \"" << printableText(utf8FromCp1251(sat.currentName)) << "\"";
        else
            std::cout << "new satellite";
        std::cout << "; " << sat.count(TransponderChange::New) << " new, "
                  << sat.count(TransponderChange::SymbolRate) << " changed symbol rate, "
                  << sat.count(TransponderChange::Unchanged) << " unchanged, "
                  << sat.onlyInDatabase.size() << " only in the file\n";
        for (const PlannedTransponder& tp : sat.transponders)
            if (tp.change == TransponderChange::SymbolRate)
                std::cout << "  " << tp.listed.freq << " " << polarLetter(tp.listed.polar) << " "
                          << tp.symbolRate << " -> " << tp.listed.symbolRate << " kS/s\n";
        for (const MissingTransponder& tp : sat.onlyInDatabase)
            std::cout << "  only in the file: " << tp.freq << " " << polarLetter(tp.polar) << " "
                      << tp.symbolRate << " kS/s, " << tp.channels << " channels\n";
    }
}

}  // namespace

int importTranspondersCommand(const std::vector<std::string>& args) {
    const std::vector<std::string> known = {
        "--positions",      "--add-satellites",       "--update", "--rename",
        "--remove-missing", "--remove-with-channels", "--output"};
    const Arguments a(args, {"--positions", "--output"});
    if (!a.valid || a.positional.size() != 2 || !a.value("--output") || !a.onlyKnown(known))
        return kUsage;
    // Checked before anything is opened, against both the database and the list, so that saving
    // can replace neither of them.
    if (outputIsAnInput(*a.value("--output"), {a.positional[0], a.positional[1]}))
        return 2;
    OpenedDatabase db;
    if (!db.open(a.positional[0]))
        return 2;
    const TransponderList list = readTransponderList(QString::fromStdString(a.positional[1]));
    if (!list.ok()) {
        std::cerr << "mivora-fdu: " << a.positional[1] << ": " << list.error << "\n";
        return 2;
    }
    const MappedList mapped = mapTransponderList(list);

    // Set when something asked for is not done although the command goes on; it turns exit status
    // 0 into 1.
    bool partly = false;
    // Indexes into mapped.satellites. Empty stands for the whole list, as the filter on the notes
    // below reads it.
    std::vector<std::size_t> chosen;
    if (const auto positions = a.value("--positions")) {
        for (const std::string& text : splitAtCommas(*positions)) {
            const std::optional<int> position = parsePosition(text);
            if (!position) {
                std::cerr << "mivora-fdu: \"" << text
                          << "\" is not a position such as 19.2E or 5W\n";
                return 2;
            }
            bool found = false;
            // No break after a match: several satellites of the list may share one position, and
            // all of them are chosen.
            for (std::size_t i = 0; i < mapped.satellites.size(); ++i)
                if (mapped.satellites[i].position == *position) {
                    chosen.push_back(i);
                    found = true;
                }
            if (!found) {
                std::cout << "No satellite at " << positionText(*position) << " in the list.\n";
                partly = true;
            }
        }
        // Without this stop, positions that all miss would leave chosen empty, which means no
        // restriction, and the whole list would be planned instead of nothing.
        if (chosen.empty()) {
            std::cerr << "mivora-fdu: the list holds none of the positions given\n";
            return 2;
        }
    }

    const TransponderImportPlan plan = planTransponderImport(db.dm, mapped, chosen);
    // Notes about satellites outside the chosen positions are not shown.
    for (const MappingNote& note : mapped.notes)
        if (chosen.empty() ||
            std::find(chosen.begin(), chosen.end(), note.satellite) != chosen.end())
            std::cout << printableText(mappingNoteText(mapped, note)) << "\n";
    printPlan(plan);

    TransponderImportOptions options;
    options.addSatellites = a.has("--add-satellites");
    options.updateSymbolRates = a.has("--update");
    options.renameSatellites = a.has("--rename");
    options.removeMissing = a.has("--remove-missing");
    options.removeWithChannels = a.has("--remove-with-channels");
    MainEditor editor(db.dm);
    // The favourite counters loaded with the file go to the editor before the first change is
    // made.
    editor.setFavCount(FavouriteCounters(db.fdu.FavCount));
    const TransponderImportResult result = applyTransponderImport(editor, plan, options);
    std::cout << transponderImportText(result) << "\n";
    if (!result.applied())
        return 2;
    if (!saveOutput(db.dm, db.fdu, *a.value("--output")))
        return 2;
    // Runs only after a successful save. A satellite without a match counts as left out unless
    // --add-satellites was given, and so does a missing transponder with channels when
    // --remove-missing came without --remove-with-channels: one with 3 channels gives status 1,
    // one with 0 does not. Symbol rates left alone for want of --update do not count.
    for (const SatelliteImport& sat : plan.satellites) {
        if (!sat.code && !options.addSatellites)
            partly = true;  // satellites left out
        if (options.removeMissing && !options.removeWithChannels)
            for (const MissingTransponder& tp : sat.onlyInDatabase)
                partly = partly || tp.channels > 0;
    }
    return partly ? 1 : 0;
}

}  // namespace mivora
