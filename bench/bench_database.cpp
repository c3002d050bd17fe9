// Filling the channel database through its rules and deleting a satellite's
// services, at full and at half size: the cost must grow linearly. Loading
// rows as a reader does is measured against filling plain structs with the
// same values, and undo and redo of a delete against the delete itself.
#include "MedianReporter.h"
#include "database/TDM_V2x.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace mivora;

namespace {

// Row counts of one filled database. servicesOnFirstSatellite is a part of services, not an
// addition to it. satellites must be at least 2, because filledDatabase takes a modulo by
// satellites - 1.
struct Size {
    int satellites, transponders, services, servicesOnFirstSatellite, favourites;
};

// One factor for every count keeps the proportions: 1.0 gives 250 satellites and 16,000 services
// with 4,000 on the first satellite, 0.5 gives 125, 8,000 and 2,000.
Size scaled(double factor) {
    auto s = [factor](int n) {
        return static_cast<int>(n * factor);
    };
    return {s(250), s(8000), s(16000), s(4000), s(20000)};
}

// Adds every row through append, setValue and post, the path that BM_FillDatabase times; the other
// benchmarks call this with the timer paused. Groups are added before the favourites because each
// favourite looks its group up.
std::unique_ptr<TDM_V2x> filledDatabase(const Size& size) {
    auto dm = std::make_unique<TDM_V2x>();
    dm->DataModuleCreate();
    dm->DetachTables();
    for (int i = 0; i < 16; ++i) {
        dm->GroupFavTable.append();
        dm->GroupFavTableName->setValue("Group");
        dm->GroupFavTable.post();
    }
    for (int i = 0; i < size.satellites; ++i) {
        dm->SatelliteTable.append();
        dm->SatelliteTableName->setValue("Satellite " + std::to_string(i));
        dm->SatelliteTable.post();
    }
    // Transponders spread over the satellites, the first one included.
    for (int i = 0; i < size.transponders; ++i) {
        dm->TrTable.append();
        dm->TrTableSatIdx->setValue(i % size.satellites);
        dm->TrTableFreq->setValue(10700 + i % 2000);
        dm->TrTable.post();
    }
    int favouritesLeft = size.favourites;
    std::array<int, 16> groupCount{};
    for (int i = 0; i < size.services; ++i) {
        // The first block of services goes to satellite 0 and the rest to 1 and up, never back to
        // 0: at full size service 4,000 gets 1 + 4000 % 249 = 17. The delete benchmarks count on
        // this when they check how many services remain.
        const int sat = i < size.servicesOnFirstSatellite ? 0 : 1 + i % (size.satellites - 1);
        dm->ServiceTable.append();
        dm->ServiceTableName->setValue("Service " + std::to_string(i));
        dm->ServiceTableTypCh->setValue(i % 4 == 0 ? 0 : 1);
        dm->ServiceTableSatIdx->setValue(sat);
        // 20,000 favourites over 16,000 services: every service in one group,
        // every fourth in a second one.
        std::uint32_t bits = 1u << (i % 16);
        // The second group is (i / 4) % 16, moved on by one when it equals the first, since
        // setting the same bit twice would leave the service in one group. Service 4 gets groups 4
        // and 1; service 64 would get 0 twice and so takes 0 and 1.
        if (i % 4 == 0)
            bits |= 1u << ((i / 4) % 16 == i % 16 ? (i + 1) % 16 : (i / 4) % 16);
        dm->ServiceTableFavIdx->setValue(static_cast<std::int64_t>(bits));
        dm->ServiceTable.post();
        // One favourite row per set bit. The bits add up to the budget exactly, 16,000 + 4,000 =
        // 20,000 at full size and 8,000 + 2,000 = 10,000 at half, so favouritesLeft reaches 0 with
        // the last service.
        for (int g = 0; g < 16 && favouritesLeft > 0; ++g) {
            if (!(bits & (1u << g)))
                continue;
            // The favourite is given no group of its own here, so the group table must stand on
            // group g before the append.
            dm->GroupFavTable.locate(*dm->GroupFavTableCode, g);
            dm->FavTable.append();
            dm->FavTableN->setValue(++groupCount[static_cast<std::size_t>(g)]);
            dm->FavTable.post();
            --favouritesLeft;
        }
    }
    dm->AttachTables();
    return dm;
}

void BM_FillDatabase(benchmark::State& state) {
    const Size size = scaled(static_cast<double>(state.range(0)) / 100);
    for (auto _ : state) {
        auto dm = filledDatabase(size);
        benchmark::DoNotOptimize(dm->ServiceTable.recordCount());
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
}

void BM_DeleteServicesOfOneSatellite(benchmark::State& state) {
    const Size size = scaled(static_cast<double>(state.range(0)) / 100);
    for (auto _ : state) {
        state.PauseTiming();
        auto dm = filledDatabase(size);
        state.ResumeTiming();
        dm->DeleteServicesWhere("SatIdx=0");
        state.PauseTiming();
        // Other satellites still have services, so a count of 0 is right only under the filter on
        // satellite 0. Once the filter is cleared, 12,000 services must remain at full size and
        // 6,000 at half.
        if (dm->ServiceTable.recordCount() != 0)
            state.SkipWithError("services left");
        dm->ServiceTable.setFilter("");
        if (dm->ServiceTable.recordCount() != size.services - size.servicesOnFirstSatellite)
            state.SkipWithError("wrong services deleted");
        dm.reset();
        state.ResumeTiming();
    }
}

// What a reader holds of one service before it reaches a table.
struct PlainService {
    std::string name;
    std::int64_t svcId, pmt, pcr, video, audio, tpIdx, favIdx, satIdx, typCh, n;
};

// The values follow the declaration order of PlainService, so the two must change together.
// Service 5 at full size gets svcId 5, PIDs 37 to 40, transponder 5, favourite bits 32, satellite
// 5, type 1 and number 6.
std::vector<PlainService> plainServices(const Size& size) {
    std::vector<PlainService> out;
    out.reserve(static_cast<std::size_t>(size.services));
    for (int i = 0; i < size.services; ++i)
        out.push_back({"Service name number " + std::to_string(i), i, i + 32, i + 33, i + 34,
                       i + 35, i % size.transponders, 1 << (i % 16), i % size.satellites,
                       i % 4 == 0 ? 0 : 1, i + 1});
    return out;
}

// The baseline: the same values copied into plain structs.
void BM_LoadServicesBaseline(benchmark::State& state) {
    const auto source = plainServices(scaled(static_cast<double>(state.range(0)) / 100));
    for (auto _ : state) {
        std::vector<PlainService> copy;
        copy.reserve(source.size());
        for (const PlainService& s : source)
            copy.push_back(s);
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_LoadServices(benchmark::State& state) {
    const auto source = plainServices(scaled(static_cast<double>(state.range(0)) / 100));
    TDM_V2x dm;
    dm.DataModuleCreate();
    Table& svc = dm.ServiceTable;
    const std::size_t fields = svc.fields().size();
    dm.journal().suspend();  // as a load does
    for (auto _ : state) {
        state.PauseTiming();
        // Reopened before each pass, off the clock, so that rows of the previous pass do not pile
        // up and the codes can start from 0 again.
        dm.ReopenTables();
        state.ResumeTiming();
        svc.reserve(source.size());
        std::int64_t code = 0;
        for (const PlainService& s : source) {
            // One value per field of the table, placed by the field's index; fields not set below
            // keep a default Value. Each service needs a new vector because the row is moved into
            // the table.
            std::vector<Value> row(fields);
            row[static_cast<std::size_t>(dm.ServiceTableCode->index())] = code++;
            row[static_cast<std::size_t>(dm.ServiceTableN->index())] = s.n;
            row[static_cast<std::size_t>(dm.ServiceTableName->index())] = s.name;
            row[static_cast<std::size_t>(dm.ServiceTableSvcId->index())] = s.svcId;
            row[static_cast<std::size_t>(dm.ServiceTablePmtPid->index())] = s.pmt;
            row[static_cast<std::size_t>(dm.ServiceTablePcrPid->index())] = s.pcr;
            row[static_cast<std::size_t>(dm.ServiceTableVideoPid->index())] = s.video;
            row[static_cast<std::size_t>(dm.ServiceTableAudioPid->index())] = s.audio;
            row[static_cast<std::size_t>(dm.ServiceTableTpIdx->index())] = s.tpIdx;
            row[static_cast<std::size_t>(dm.ServiceTableFavIdx->index())] = s.favIdx;
            row[static_cast<std::size_t>(dm.ServiceTableSatIdx->index())] = s.satIdx;
            row[static_cast<std::size_t>(dm.ServiceTableTypCh->index())] = s.typCh;
            svc.appendLoaded(std::move(row));
        }
        benchmark::DoNotOptimize(svc.totalCount());
    }
}

// Closing a loaded table, as the next Open does.
void BM_ReopenLoadedTables(benchmark::State& state) {
    const Size size = scaled(static_cast<double>(state.range(0)) / 100);
    for (auto _ : state) {
        state.PauseTiming();
        auto dm = filledDatabase(size);
        state.ResumeTiming();
        dm->ReopenTables();
        benchmark::DoNotOptimize(dm->ServiceTable.totalCount());
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
}

// Deleting the first satellite with its 4,000 services, their favourites and
// its transponders, as one command; then its undo and its redo.
void deleteFirstSatellite(TDM_V2x& dm) {
    // The scope joins the three deletes into one command, so that a single undo() or redo() in
    // runDeleteStep covers them all. It closes when this function returns, before either is
    // called.
    CommandScope command(dm.journal(), "Delete satellite");
    dm.DeleteServicesWhere("SatIdx=0");
    dm.DeleteTranspondersWhere("SatIdx=0");
    dm.SatelliteTable.first();
    dm.SatelliteTable.deleteRecord();
}

enum class Step { Delete, Undo, Redo };

// Times one step and prepares its starting state off the clock: Delete starts from the filled
// database, Undo from one with the satellite deleted, Redo from one deleted and restored. Each
// iteration fills a new database, as a step cannot be repeated on its own result.
void runDeleteStep(benchmark::State& state, Step step) {
    const Size size = scaled(static_cast<double>(state.range(0)) / 100);
    for (auto _ : state) {
        state.PauseTiming();
        auto dm = filledDatabase(size);
        // Drops what the filling may have recorded, so that the journal starts with the
        // satellite's delete.
        dm->journal().clear();
        if (step != Step::Delete)
            deleteFirstSatellite(*dm);
        if (step == Step::Redo)
            dm->undo();
        state.ResumeTiming();
        if (step == Step::Delete)
            deleteFirstSatellite(*dm);
        else if (step == Step::Undo)
            dm->undo();
        else
            dm->redo();
        state.PauseTiming();
        dm->ServiceTable.setFilter("");
        // At full size Undo must bring back all 16,000 services, while Delete and Redo must leave
        // 12,000.
        const int expected =
            size.services - (step == Step::Undo ? 0 : size.servicesOnFirstSatellite);
        if (dm->ServiceTable.recordCount() != expected)
            state.SkipWithError("wrong services after the step");
        dm.reset();
        state.ResumeTiming();
    }
}

void BM_DeleteSatellite(benchmark::State& state) {
    runDeleteStep(state, Step::Delete);
}
void BM_UndoDeleteSatellite(benchmark::State& state) {
    runDeleteStep(state, Step::Undo);
}
void BM_RedoDeleteSatellite(benchmark::State& state) {
    runDeleteStep(state, Step::Redo);
}

}  // namespace

// 100 = full size, 50 = half: the ratio of the two times shows the growth.
// Steps that need a filled database each run a few times, the filling untimed.
BENCHMARK(BM_FillDatabase)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteServicesOfOneSatellite)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadServicesBaseline)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadServices)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
// A fixed iteration count becomes part of the reported name, as in
// "BM_ReopenLoadedTables/100/iterations:3". main looks the medians up by that name, so its suffix
// must change together with the count here.
BENCHMARK(BM_ReopenLoadedTables)->Arg(50)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteSatellite)->Arg(50)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeleteSatellite)->Arg(50)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoDeleteSatellite)->Arg(50)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that did not run, for instance because a command-line filter left it out, has
    // median 0; its ratio is then skipped, which also avoids dividing by zero.
    auto ratio = [&](const std::string& a, const std::string& b) {
        const double x = reporter.median(a), y = reporter.median(b);
        if (x > 0 && y > 0)
            std::printf("%-52s %6.2f\n", (a + " / " + b).c_str(), x / y);
    };
    std::printf("\nRatios of medians (aim: undo and redo < 1, full / half about 2):\n");
    ratio("BM_LoadServices/100", "BM_LoadServicesBaseline/100");
    const std::string few = "/iterations:3";
    ratio("BM_UndoDeleteSatellite/100" + few, "BM_DeleteSatellite/100" + few);
    ratio("BM_RedoDeleteSatellite/100" + few, "BM_DeleteSatellite/100" + few);
    for (const char* name :
         {"BM_FillDatabase", "BM_DeleteServicesOfOneSatellite", "BM_LoadServices"})
        ratio(std::string(name) + "/100", std::string(name) + "/50");
    for (const char* name : {"BM_ReopenLoadedTables", "BM_DeleteSatellite",
                             "BM_UndoDeleteSatellite", "BM_RedoDeleteSatellite"})
        ratio(std::string(name) + "/100" + few, std::string(name) + "/50" + few);
    benchmark::Shutdown();
    return 0;
}
