// Finding duplicates, resolving them and cleaning up by rule, on the largest database a file
// holds with 1,000 copies of channels put in, and on half of it with 500: doubling the rows
// may at most double the time. The bounds: a scan under 100 ms, resolving 1,000 groups and
// removing half the channels under 300 ms each.
#include "DemoDatabase.h"
#include "MedianReporter.h"
#include "OpenedDatabase.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/DuplicateFinder.h"
#include "exchange/DuplicateResolve.h"
#include "exchange/ListCleanUp.h"
#include "exchange/StoredRows.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "textcoding/NameKey.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace mivora;
using Bytes = std::vector<std::uint8_t>;

// The generated database (scale 2: the largest, 1: half) with `copies` channels copied:
// the same transponder, type and SID under the name in capitals, in the same groups.
const Bytes& file(int scale) {
    // Built once per scale and kept for the whole run. Entries of a std::map stay in place when
    // others are added, so the reference returned for scale 1 remains valid after scale 2 is
    // built.
    static std::map<int, Bytes> cache;
    if (auto it = cache.find(scale); it != cache.end())
        return it->second;
    Opened db(generatedFile(scale));
    Table& services = db.dm.ServiceTable;
    const int copies = 500 * scale;
    // Integer division spreads the originals evenly and keeps the last place inside the table:
    // with 16,000 channels and 1,000 copies, say, the step is 16 and the places are 1, 17 and so
    // on up to 15,985.
    const int step = services.totalCount() / copies;
    // The values are copied out before the first append, so the places are counted among the
    // generated channels alone.
    std::vector<std::vector<Value>> originals;
    for (int i = 0; i < copies; ++i)
        originals.push_back(*services.storedValues(services.rowIdAtPlace(1 + i * step)));
    for (const std::vector<Value>& values : originals) {
        services.append();
        for (const char* field : {"TpIdx", "SatIdx", "SvcId", "TypCh", "FavIdx", "PmtPid"})
            services.field(field).setValue(storedValue(values, services.field(field)));
        std::string name = storedValue(values, *db.dm.ServiceTableName).asText();
        // The cast is needed because std::toupper is undefined for negative values, which bytes
        // above 127 are where char is signed.
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The space at the end makes the name differ from the original's even when that was in
        // capitals already: "News 1" becomes "NEWS 1 ".
        db.dm.ServiceTableName->setValue(name + " ");
        services.post();
    }
    Bytes out;
    saveFduBytes(db.dm, db.fdu, out);
    return cache.emplace(scale, std::move(out)).first->second;
}

void BM_FindDuplicates(benchmark::State& state) {
    Opened db(file(static_cast<int>(state.range(0))));
    std::size_t groups = 0;
    for (auto _ : state) {
        const DuplicateScan scan = findDuplicates(db.dm);
        groups = scan.count(DuplicateKind::SameChannel);
        benchmark::DoNotOptimize(groups);
    }
    state.counters["channels"] = db.dm.ServiceTable.totalCount();
    state.counters["sameChannel"] = static_cast<double>(groups);
}

// Resolving removes channels, so each iteration opens a fresh database and picks its groups with
// the timer paused; only resolveDuplicates and the read of its result are timed.
void BM_ResolveChannelGroups(benchmark::State& state) {
    std::size_t groups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Opened>(file(static_cast<int>(state.range(0))));
        std::vector<DuplicateGroup> chosen;
        for (DuplicateGroup& g : findDuplicates(db->dm).groups)
            if (g.kind == DuplicateKind::SameChannel)
                chosen.push_back(std::move(g));
        groups = chosen.size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(resolveDuplicates(*db->editor, chosen).channelsRemoved);
        // Destroying the database stays out of the time too. The timer must run again before the
        // loop goes round, because the library stops it itself after the last iteration.
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["groups"] = static_cast<double>(groups);
}

// Keeps the channels of the first half of the satellites: about half the channels go.
void BM_PruneHalf(benchmark::State& state) {
    std::size_t removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Opened>(file(static_cast<int>(state.range(0))));
        CleanUpRules rules;
        const Table& sats = db->dm.SatelliteTable;
        // Places count from 1 and the half is rounded down: of 5 satellites the first 2 are kept.
        for (int place = 1; place <= sats.totalCount() / 2; ++place)
            rules.keepSatellites.push_back(
                sats.valueOf(sats.rowIdAtPlace(place), *db->dm.SatelliteTableName).asText());
        rules.dropEmptyTransponders = true;
        state.ResumeTiming();
        const CleanUpPlan plan = planCleanUp(db->dm, rules);
        applyCleanUp(*db->editor, plan);
        removed = plan.channels.size();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["removed"] = static_cast<double>(removed);
}

BENCHMARK(BM_FindDuplicates)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(7);
// One iteration per repetition limits the untimed openings to seven per scale. It also puts
// "/iterations:1" into the reported name, which main relies on.
BENCHMARK(BM_ResolveChannelGroups)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);
BENCHMARK(BM_PruneHalf)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians (ms) and ratios full / half (aim: at most 2):\n");
    // The slash at the end marks the benchmarks registered with Iterations(1): "BM_PruneHalf/" is
    // looked up as "BM_PruneHalf/2/iterations:1/repeats:7". A change to Iterations or Repetitions
    // above must be made in the suffixes too, or the median comes back as 0.
    for (const std::string name :
         {"BM_FindDuplicates", "BM_ResolveChannelGroups/", "BM_PruneHalf/"}) {
        const bool once = name.back() == '/';
        const std::string base = once ? name.substr(0, name.size() - 1) : name;
        const std::string suffix = once ? "/iterations:1/repeats:7" : "/repeats:7";
        const double full = reporter.median(base + "/2" + suffix);
        const double half = reporter.median(base + "/1" + suffix);
        // Medians are in seconds, hence the factor: 0.012 prints as 12.00. A benchmark left out by
        // a filter has the median 0, and the check avoids dividing by it.
        std::printf("  %-26s full %8.2f  half %8.2f  ratio %5.2f\n", base.c_str(), full * 1e3,
                    half * 1e3, half > 0 ? full / half : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
