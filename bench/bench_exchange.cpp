// Comparing two files and applying the order of one onto the other, on the
// largest database a file holds and on half of it: doubling the rows may at
// most double the time. The bound is 200 ms for each on the largest.
#include "DemoDatabase.h"
#include "OpenedDatabase.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/ApplyOrder.h"
#include "exchange/DatabaseDiff.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace mivora;
using Bytes = std::vector<std::uint8_t>;

// What a user's older file and a fresh scan differ in: the order of every
// tenth service, a few hundred renames and PIDs, some services gone and new.
// With shuffled, the order of every service.
Bytes editedCopy(const Bytes& file, bool shuffled) {
    Opened db(file);
    Table& services = db.dm.ServiceTable;
    // The fixed seed repeats the same edits on every run, so times can be compared between runs.
    // The table must not be empty, since the draws below are taken modulo its count.
    std::mt19937 random(11);
    const int count = services.totalCount();
    const int moves = shuffled ? count : count / 10;
    // Places count from 1, and the target may be one past the last. Places are drawn with
    // repetition, so one service may be picked twice and another not at all: 16,000 services would
    // give 1,600 moves, or 16,000 when shuffled.
    for (int i = 0; i < moves; ++i)
        services.moveRecord(static_cast<int>(random() % count) + 1,
                            static_cast<int>(random() % (count + 1)) + 1);
    for (int i = 0; i < 300; ++i) {
        const std::int64_t code =
            services
                .valueOf(services.rowIdAtPlace(static_cast<int>(random() % count) + 1),
                         *db.dm.ServiceTableCode)
                .asInteger();
        // Each write finds the row again by its code, so both reach the same service. One drawn
        // twice keeps the later name and PID.
        services.setValueOf(services.rowIdByCode(code), *db.dm.ServiceTableName,
                            "Renamed " + std::to_string(i));
        services.setValueOf(services.rowIdByCode(code), *db.dm.ServiceTablePmtPid, 4000 + i);
    }
    // The total is read again for each draw because every deletion shortens the table; a place
    // drawn from the earlier count could lie past the end.
    for (int i = 0; i < 100; ++i) {
        services.locate(
            *db.dm.ServiceTableCode,
            services.valueOf(
                services.rowIdAtPlace(static_cast<int>(random() % services.totalCount()) + 1),
                *db.dm.ServiceTableCode));
        services.deleteRecord();
    }
    Bytes out;
    saveFduBytes(db.dm, db.fdu, out);
    return out;
}

struct Files {
    Bytes reference, edited, shuffled;
};

// The benchmarks call this before their loops, so generating and editing the files is never timed.
// References into the map stay valid when the other scale is added.
const Files& files(int scale) {
    static std::map<int, Files> cache;
    auto it = cache.find(scale);
    if (it != cache.end())
        return it->second;
    Files f;
    f.reference = generatedFile(scale);
    f.edited = editedCopy(f.reference, false);
    f.shuffled = editedCopy(f.reference, true);
    return cache.emplace(scale, std::move(f)).first->second;
}

void BM_Diff(benchmark::State& state) {
    const Files& f = files(static_cast<int>(state.range(0)));
    Opened older(f.reference), newer(f.edited);
    std::size_t entries = 0;
    for (auto _ : state) {
        const DatabaseDiff diff = diffDatabases(older.dm, newer.dm);
        entries = diff.entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["services"] = newer.dm.ServiceTable.totalCount();
    state.counters["differences"] = static_cast<double>(entries);
}

// Applying the order changes the target, so each iteration opens a new one with the timer paused;
// a second pass over the same database would start from the order already applied. The reference
// is opened once and serves every iteration.
void applyOrderOnto(benchmark::State& state, const Bytes& target, bool favourites) {
    const Files& f = files(static_cast<int>(state.range(0)));
    Opened reference(f.reference);
    ApplyOrderOptions options;
    options.favourites = favourites;
    std::size_t moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Opened>(target);
        state.ResumeTiming();
        moved = applyOrder(*db->editor, reference.dm, options).moved;
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["moved"] = static_cast<double>(moved);
}

// The second argument switches the favourites on: {2, 1} is the largest database with them, {2, 0}
// without.
void BM_ApplyOrder(benchmark::State& state) {
    applyOrderOnto(state, files(static_cast<int>(state.range(0))).edited, state.range(1) != 0);
}

void BM_ApplyOrderShuffled(benchmark::State& state) {
    applyOrderOnto(state, files(static_cast<int>(state.range(0))).shuffled, false);
}

BENCHMARK(BM_Diff)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ApplyOrder)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// A single iteration per repetition means three untimed openings of the target per scale.
BENCHMARK(BM_ApplyOrderShuffled)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
