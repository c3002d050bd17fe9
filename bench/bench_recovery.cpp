// The part of a recovery write that runs on the window's thread: copying the largest
// database an FDU file holds, against a baseline measured in the same run, a save of
// the same database into memory (what Save costs the window), and the copy of half the
// rows, to show that the cost grows linearly. Building and writing the recovery file run
// on a worker thread and are not measured here.
#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "recovery/DatabaseCopy.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace mivora;

namespace {

struct Loaded {
    TDM_V2x dm;
    CFdu fdu;
    explicit Loaded(const DemoSize& size) {
        dm.DataModuleCreate();
        buildGeneratedDatabase(dm, fdu, size);
    }
};

Loaded& database(bool half) {
    static Loaded full(DemoSize::largest());
    static Loaded halved(DemoSize::largest().halved());
    return half ? halved : full;
}

void BM_SaveToMemoryLargest(benchmark::State& state) {
    Loaded& db = database(false);
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        saveFduBytes(db.dm, db.fdu, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void copy(benchmark::State& state, bool half) {
    Loaded& db = database(half);
    for (auto _ : state) {
        DatabaseCopy taken = copyDatabase(db.dm, db.fdu);
        benchmark::DoNotOptimize(taken.dm.get());
    }
}

void BM_CopyDatabaseLargest(benchmark::State& state) {
    copy(state, false);
}

void BM_CopyDatabaseHalf(benchmark::State& state) {
    copy(state, true);
}

}  // namespace

BENCHMARK(BM_SaveToMemoryLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyDatabaseLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyDatabaseHalf)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
