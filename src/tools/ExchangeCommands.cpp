/*
 * Carries out three commands on database files: writing one table as CSV or JSON, comparing two
 * files, and giving one file's services the order of a reference. Each command checks its
 * arguments, opens its files, leaves the real work to the exchange functions and writes the
 * result. Wrong usage returns -1, but the other statuses differ: diff and apply-order use 1 for a
 * result that is not a full match and 2 for a failure, while export uses 1 for a failed open or
 * write.
 */
#include "ExchangeCommands.h"

#include "ToolSupport.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/ApplyOrder.h"
#include "exchange/CsvWriter.h"
#include "exchange/DatabaseDiff.h"
#include "exchange/EnglishTexts.h"
#include "exchange/ExportPages.h"
#include "exchange/ReferenceOrder.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace mivora {

const char* const kExchangeUsage =
    "       mivora-fdu export FILE [--table NAME] [--format csv|json] [--output OUT] [--raw]\n"
    "                                     one table as CSV (English titles) or JSON\n"
    "       mivora-fdu diff OLD NEW [--json]  what changed from OLD to NEW\n"
    "       mivora-fdu apply-order REFERENCE FILE --output OUT [--favourites] [--names]\n"
    "                 [--tv|--radio] [--group NAME|N] [--start N] [--verbose]\n"
    "                                     FILE's services in REFERENCE's order (an FDU file,\n"
    "                                     a CSV export or number;name;ONID-TSID-SID lines);\n"
    "                                     lists at most 20 unmatched services a side, all\n"
    "                                     with --verbose\n";

namespace {

constexpr int kUsage = -1;

}  // namespace

int exportCommand(const std::vector<std::string>& args) {
    const Arguments a(args, {"--table", "--format", "--output"});
    if (!a.valid || a.positional.size() != 1 ||
        !a.onlyKnown({"--table", "--format", "--output", "--raw"}))
        return kUsage;
    const std::string format = a.value("--format").value_or("csv");
    // An unknown format or table name returns 2 and prints the accepted names, which keeps it
    // apart from wrong usage and from the file failures below.
    if (format != "csv" && format != "json") {
        std::cerr << "mivora-fdu: unknown format \"" << format << "\"; one of: csv, json\n";
        return 2;
    }
    const std::string table = a.value("--table").value_or("services");
    const std::optional<ExportPage> page = exportPageNamed(table);
    if (!page) {
        std::cerr << "mivora-fdu: unknown table \"" << table << "\"; one of: " << kExportPageNames
                  << "\n";
        return 2;
    }
    const EnglishTexts texts = englishTexts();
    // Without --output there is no path to compare and the check is skipped; with one, it runs
    // before the input is opened.
    if (const auto output = a.value("--output");
        output && outputIsAnInput(*output, {a.positional[0]}))
        return 1;

    OpenedDatabase db;
    if (!db.open(a.positional[0], texts.timerNames))
        return 1;
    const ExportRows rows = exportRows(db.dm, *page, texts.titleOf);
    // --raw acts on the CSV branch alone; together with --format json it is accepted and changes
    // nothing. In JSON, bytes that are not valid UTF-8 become U+FFFD instead of raising an
    // exception.
    const std::string text =
        format == "csv" ? csvText(exportTextTable(rows), !a.has("--raw"))
                        : exportJson(rows).dump(2, ' ', false,
                                                nlohmann::ordered_json::error_handler_t::replace) +
                              "\n";
    return writeOutput(a.value("--output"), text) ? 0 : 1;
}

int diffCommand(const std::vector<std::string>& args) {
    const Arguments a(args, {});
    if (!a.valid || a.positional.size() != 2 || !a.onlyKnown({"--json"}))
        return kUsage;
    OpenedDatabase older, newer;
    // The first argument is the old file and the second the new one; when the old one cannot be
    // opened, the new one is not tried.
    if (!older.open(a.positional[0]) || !newer.open(a.positional[1]))
        return 2;
    const DatabaseDiff diff = diffDatabases(older.dm, newer.dm);
    const std::string text =
        a.has("--json")
            ? diffJson(diff).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
                  "\n"
            : diffText(diff);
    if (!writeOutput(std::nullopt, text))
        return 2;
    // The same convention as the diff tool: 0 for equal, 1 for different, 2 for trouble.
    return diff.isEqual() ? 0 : 1;
}

int applyOrderCommand(const std::vector<std::string>& args) {
    const Arguments a(args, {"--output", "--group", "--start"});
    if (!a.valid || a.positional.size() != 2 || !a.value("--output") ||
        !a.onlyKnown({"--output", "--favourites", "--favorites", "--names", "--tv", "--radio",
                      "--group", "--start", "--verbose"}) ||
        (a.has("--tv") && a.has("--radio")))
        return kUsage;
    if (outputIsAnInput(*a.value("--output"), {a.positional[0], a.positional[1]}))
        return 2;
    // The file to reorder is the second argument; the first is the reference. It is opened before
    // --group is handled, because the group name is looked up in its data.
    OpenedDatabase target;
    if (!target.open(a.positional[1]))
        return 2;
    ApplyOrderOptions options;
    options.favourites = a.has("--favourites") || a.has("--favorites");
    options.names = a.has("--names");
    options.scope = a.has("--tv")      ? OrderScope::Tv
                    : a.has("--radio") ? OrderScope::Radio
                                       : OrderScope::Both;
    if (const auto start = a.value("--start")) {
        const std::optional<std::int64_t> number = wholeNumberArgument(*start);
        // A value that gives no number, or a number below 1 such as 0, is wrong usage.
        if (!number || *number < 1)
            return kUsage;
        options.startAt = *number;
    }
    if (const auto group = a.value("--group")) {
        options.group = groupCodeNamed(target.dm, *group);
        if (!options.group) {
            std::cerr << "mivora-fdu: no favourite group is called " << *group << "\n";
            return 2;
        }
    }
    // The editor works on target.dm, the same data that saveOutput writes at the end, so the new
    // order exists only in memory until then.
    MainEditor editor(target.dm);
    editor.setFavCount(FavouriteCounters(target.fdu.FavCount));
    const QString referencePath = QString::fromStdString(a.positional[0]);
    ApplyOrderReport report;
    // A text reference is read into a list with target.dm at hand; any other reference is opened
    // as a second database. Both ways end in applyOrder with the same editor and options.
    if (isTextReference(referencePath)) {
        if (options.favourites) {
            std::cerr << "mivora-fdu: a text reference holds no favourite groups\n";
            return 2;
        }
        const ReferenceList reference = readReferenceList(referencePath, target.dm);
        if (!reference.ok()) {
            std::cerr << "mivora-fdu: " << reference.error << "\n";
            return 2;
        }
        report = applyOrder(editor, reference, options);
    } else {
        OpenedDatabase reference;
        if (!reference.open(a.positional[0]))
            return 2;
        report = applyOrder(editor, reference.dm, options);
    }
    constexpr std::size_t kListedPerSide = 20;
    // Printed before applied() is tested, so a run that was not applied still shows its report,
    // although nothing is saved.
    std::cout << applyOrderText(report, {}, a.has("--verbose") ? kAllUnmatched : kListedPerSide);
    if (!report.applied())
        return 2;
    if (!saveOutput(target.dm, target.fdu, *a.value("--output")))
        return 2;
    // Status 1 comes after a successful save and means that the report counts some services as
    // unmatched.
    return report.allMatched() ? 0 : 1;
}

}  // namespace mivora
