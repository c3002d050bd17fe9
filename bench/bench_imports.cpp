// Bringing data in, on the largest database a file holds: reading and previewing a
// transponder list, and merging channels from another file. Each against the same
// work on half the input (doubling it may at most double the time) and a baseline of
// the same run: Qt's XML reader alone on the same list; comparing the two files.
// The bounds: 100 ms for a list of 3,500 transponders, 300 ms for 5,000 channels.
#include "DemoDatabase.h"
#include "MedianReporter.h"
#include "OpenedDatabase.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/ChannelMerge.h"
#include "exchange/DatabaseDiff.h"
#include "exchange/TransponderImport.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace mivora;
using Bytes = std::vector<std::uint8_t>;

// Built once, on the first call, and kept as saved bytes rather than as an open database. Each
// benchmark opens its own copy from them, so a merge or an edit in one leaves the input of the
// others as it was.
const Bytes& largest() {
    static const Bytes bytes = [] {
        TDM_V2x dm;
        dm.DataModuleCreate();
        CFdu fdu;
        buildLargeDemoDatabase(dm, fdu);
        Bytes out;
        saveFduBytes(dm, fdu, out);
        return out;
    }();
    return bytes;
}

// A public list as the issue counts one: 212 satellites, some at the positions of the
// database, with circular polarisation, fractional MHz and multistream entries.
std::string xmlList(int transponders) {
    // Up to 106 positions, half of the 212 satellites, come from the database, so that the plan
    // meets satellites it can match as well as new ones. Places count from 1.
    const Opened db(largest());
    std::vector<double> positions;
    for (int place = 1; place <= db.dm.SatelliteTable.totalCount() && positions.size() < 106;
         ++place)
        positions.push_back(
            db.dm.SatelliteTable
                .valueOf(db.dm.SatelliteTable.rowIdAtPlace(place), *db.dm.SatelliteTableUSALS)
                .asFloat());
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n";
    constexpr int kSatellites = 212;
    int written = 0;
    for (int s = 0; s < kSatellites; ++s) {
        // The attribute takes ten times the table's value, cut to an integer: 28.5 becomes 285.
        // Satellites past the collected positions get a falling series instead, so with 106
        // collected, satellite 106 gets 1800 - 318 = 1482 and the last one, 211, gets 1167.
        const int position = s < static_cast<int>(positions.size())
                                 ? static_cast<int>(positions[static_cast<std::size_t>(s)] * 10)
                                 : 1800 - s * 3;
        xml += "  <sat name=\"Satellite " + std::to_string(s) +
               " &amp; Co\" flags=\"0\" position=\"" + std::to_string(position) + "\">\n";
        // The remainder goes to the first satellites, so the total is exact: 3,500 / 212 is 16
        // with 108 left over, giving 108 satellites 17 transponders and the other 104 satellites
        // 16.
        const int here = transponders / kSatellites + (s < transponders % kSatellites ? 1 : 0);
        for (int t = 0; t < here; ++t, ++written) {
            // The step of 7000 restarts with each satellite, while `written` runs through the
            // whole list. Every 22nd entry, the very first included, gets 500 more, which makes
            // its frequency a fraction of a MHz: 10700500.
            const long kHz = 10700000L + t * 7000L + (written % 22 == 0 ? 500 : 0);
            // The remainder by 4 below folds 0 to 5 into 0, 1, 2, 3, 0, 1, so out of six entries
            // two have 0, two have 1, and 2 and 3 appear once each.
            const int polar = written % 6;  // 0 and 1 mostly, some 2 and 3
            xml += "    <transponder frequency=\"" + std::to_string(kHz) +
                   "\" symbol_rate=\"27500000\" polarization=\"" + std::to_string(polar % 4) +
                   "\" fec_inner=\"3\" system=\"1\" modulation=\"2\" is_id=\"" +
                   std::to_string(t % 3) + "\"/>\n";
        }
        xml += "  </sat>\n";
    }
    return xml + "</satellites>\n";
}

// Repetitions and both list benchmarks share one text per size. Inserting into a std::map moves no
// element, so a reference handed out earlier stays valid when another size is added.
const std::string& list(int transponders) {
    static std::map<int, std::string> cache;
    auto it = cache.find(transponders);
    if (it == cache.end())
        it = cache.emplace(transponders, xmlList(transponders)).first;
    return it->second;
}

void BM_XmlReaderAlone(benchmark::State& state) {
    const std::string& xml = list(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A reader is used up by one pass, so each iteration makes a new one; the copy of the text
        // into the QByteArray is part of the measured time.
        QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
        int elements = 0;
        // atEnd() also turns true on an XML error, so the loop ends on a malformed list too.
        // Summing the attributes makes the baseline touch them and not just skip through the tags.
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement)
                elements += static_cast<int>(reader.attributes().size());
        benchmark::DoNotOptimize(elements);
    }
}

// Measures parsing, mapping and planning as one. Nothing is imported, so a single database, opened
// before the timing starts, serves all iterations.
void BM_ReadAndPreviewList(benchmark::State& state) {
    const std::string& xml = list(static_cast<int>(state.range(0)));
    const Opened db(largest());
    std::size_t planned = 0;
    for (auto _ : state) {
        const MappedList mapped = mapTransponderList(parseTransponderList(xml));
        const TransponderImportPlan plan = planTransponderImport(db.dm, mapped);
        planned = plan.satellites.size();
        benchmark::DoNotOptimize(planned);
    }
    state.counters["satellites"] = static_cast<double>(planned);
}

// The largest database with `channels` of its services given new SIDs: as many
// channels the open one lacks, on transponders it has.
const Bytes& other(int channels) {
    static std::map<int, Bytes> cache;
    auto it = cache.find(channels);
    if (it != cache.end())
        return it->second;
    Opened db(largest());
    Table& services = db.dm.ServiceTable;
    // With fewer services than `channels`, all of them are changed and the loop stops at the last
    // place.
    for (int place = 1; place <= channels && place <= services.totalCount(); ++place) {
        // The code identifies the service through both writes: the row is looked up again by it
        // each time, so neither write relies on a row id taken before the other. The new SIDs run
        // from 40001 to 45000 for 5,000 channels, all different and within 16 bits.
        const std::int64_t code =
            services.valueOf(services.rowIdAtPlace(place), *db.dm.ServiceTableCode).asInteger();
        services.setValueOf(services.rowIdByCode(code), *db.dm.ServiceTableSvcId, 40000 + place);
        services.setValueOf(services.rowIdByCode(code), *db.dm.ServiceTableName,
                            "Merged " + std::to_string(place));
    }
    Bytes out;
    saveFduBytes(db.dm, db.fdu, out);
    return cache.emplace(channels, std::move(out)).first->second;
}

// Both files are opened before the loop and the comparison leaves them open for the next
// iteration, so only the diff is timed.
void BM_CompareBaseline(benchmark::State& state) {
    const Opened theirs(other(static_cast<int>(state.range(0))));
    const Opened mine(largest());
    for (auto _ : state)
        benchmark::DoNotOptimize(diffDatabases(theirs.dm, mine.dm).entries.size());
}

// A merge alters the database it writes to, and a second one would find the channels already
// there. Each iteration therefore opens a fresh one, and the unique_ptr lets it be destroyed while
// the clock is stopped.
void BM_MergeChannels(benchmark::State& state) {
    const Opened theirs(other(static_cast<int>(state.range(0))));
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto mine = std::make_unique<Opened>(largest());
        state.ResumeTiming();
        added = mergeChannels(*mine->editor, theirs.dm, {}).added;
        state.PauseTiming();
        mine.reset();
        state.ResumeTiming();
    }
    state.counters["added"] = added;
}

BENCHMARK(BM_XmlReaderAlone)->Arg(3500)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_ReadAndPreviewList)
    ->Arg(1750)
    ->Arg(3500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7);
BENCHMARK(BM_CompareBaseline)->Arg(5000)->Unit(benchmark::kMillisecond)->Repetitions(5);
// The iteration count is fixed because the library would otherwise choose it from the timed part
// alone, and repeat the costly untimed opening many times.
BENCHMARK(BM_MergeChannels)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of medians (full / half at most 2):\n");
    // The library appends the repetitions, and a fixed iteration count, to a benchmark's name.
    // These suffixes must follow the registrations above, or the medians are looked up under names
    // that never ran.
    const std::string seven = "/repeats:7";
    MedianReporter::printRatio("list of 3,500: read and preview / Qt's XML reader alone",
                               reporter.median("BM_ReadAndPreviewList/3500" + seven),
                               reporter.median("BM_XmlReaderAlone/3500" + seven));
    MedianReporter::printRatio("list: 3,500 / 1,750 transponders",
                               reporter.median("BM_ReadAndPreviewList/3500" + seven),
                               reporter.median("BM_ReadAndPreviewList/1750" + seven));
    const std::string few = "/iterations:3/repeats:5";
    // The baseline is registered without Iterations(), so its name carries only the repeats part.
    MedianReporter::printRatio("merge of 5,000 channels / comparing the two files",
                               reporter.median("BM_MergeChannels/5000" + few),
                               reporter.median("BM_CompareBaseline/5000/repeats:5"));
    MedianReporter::printRatio("merge: 5,000 / 2,500 channels",
                               reporter.median("BM_MergeChannels/5000" + few),
                               reporter.median("BM_MergeChannels/2500" + few));
    // Medians come in seconds, hence the factor 1000.
    std::printf("Medians: list of 3,500 %.1f ms, merge of 5,000 %.1f ms\n",
                reporter.median("BM_ReadAndPreviewList/3500" + seven) * 1000,
                reporter.median("BM_MergeChannels/5000" + few) * 1000);
    benchmark::Shutdown();
    return 0;
}
