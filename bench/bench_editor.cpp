// The editing commands on the largest database a file holds, and on half of
// it: doubling the rows may at most double the time.
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using namespace mivora;

struct Sizes {
    int satellites;
    int transponders;
    int services;
    int servicesOfFirstSatellite;
};

// scale 2: 250 satellites, 8,000 transponders, 16,000 services (4,000 of
// them on the first satellite) and 20,000 favourites in 16 groups; scale 1
// is half of each.
Sizes sizesFor(int scale) {
    return {125 * scale, 4000 * scale, 8000 * scale, 2000 * scale};
}

class LargeDatabase {
public:
    explicit LargeDatabase(int scale) : sizes_(sizesFor(scale)) {
        dm.DataModuleCreate();
        editor = std::make_unique<MainEditor>(dm);
        editor->setFavCount(favCount);
        build();
        editor->views().PageControl1Change(0);
        dm.journal().clearCommands();
        dm.setModified(false);
    }

    TDM_V2x dm;
    std::array<int, 16> favCount{};
    std::unique_ptr<MainEditor> editor;
    const Sizes& sizes() const { return sizes_; }

private:
    void build() {
        dm.DetachTables();
        for (int g = 0; g < 16; ++g) {
            dm.GroupFavTable.append();
            dm.GroupFavTableName->setValue("Group " + std::to_string(g + 1));
            dm.GroupFavTable.post();
        }
        // The first satellite holds a quarter of the services on an eighth of
        // the transponders; the others share the rest evenly.
        const int firstTransponders = sizes_.transponders / 8;
        const int otherTransponders = sizes_.transponders - firstTransponders;
        const int otherServices = sizes_.services - sizes_.servicesOfFirstSatellite;
        int transpondersMade = 0;
        int servicesMade = 0;
        for (int s = 0; s < sizes_.satellites; ++s) {
            dm.SatelliteTable.append();
            dm.SatelliteTableName->setValue("Satellite " + std::to_string(s));
            dm.SatelliteTable.post();
            const int transponderEnd =
                s == 0 ? firstTransponders
                       : firstTransponders + otherTransponders * s / (sizes_.satellites - 1);
            const int serviceEnd = s == 0 ? sizes_.servicesOfFirstSatellite
                                          : sizes_.servicesOfFirstSatellite +
                                                otherServices * s / (sizes_.satellites - 1);
            const int transponderCount = transponderEnd - transpondersMade;
            const int serviceCount = serviceEnd - servicesMade;
            for (int t = 0; t < transponderCount; ++t) {
                dm.TrTable.append();
                dm.TrTableFreq->setValue(10700 + transpondersMade++);
                dm.TrTable.post();
                const int servicesHere =
                    serviceCount * (t + 1) / transponderCount - serviceCount * t / transponderCount;
                for (int i = 0; i < servicesHere; ++i)
                    addService(servicesMade++);
            }
        }
        dm.AttachTables();
    }

    // Every service is in one group and every fourth in a second one:
    // 1.25 favourites per service.
    void addService(int index) {
        std::uint32_t bits = 1u << (index % 16);
        if (index % 4 == 0)
            bits |= 1u << ((index + 5) % 16);
        dm.ServiceTable.append();
        dm.ServiceTableName->setValue("Channel " + std::to_string(index));
        dm.ServiceTableTypCh->setValue(index % 5 == 0 ? 0 : 1);
        dm.ServiceTableFavIdx->setValue(static_cast<std::int64_t>(bits));
        dm.ServiceTable.post();
        for (int g = 0; g < 16; ++g) {
            if (!(bits & (1u << g)))
                continue;
            dm.GroupFavTable.locate(*dm.GroupFavTableCode, g);
            dm.FavTable.append();
            dm.FavTableN->setValue(++favCount[static_cast<std::size_t>(g)]);
            dm.FavTable.post();
        }
    }

    Sizes sizes_;
};

void setRowCounters(benchmark::State& state, const LargeDatabase& db) {
    state.counters["services"] = db.sizes().services;
    state.counters["favourites"] = db.dm.FavTable.totalCount();
    // Time per service: equal at both scales when the cost grows linearly.
    state.counters["per_service"] =
        benchmark::Counter(db.sizes().services, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

// "Удалить спутник" on the satellite that holds a quarter of the services,
// with their transponders and favourites.
void BM_DeleteSatellite(benchmark::State& state) {
    std::unique_ptr<LargeDatabase> db;
    for (auto _ : state) {
        state.PauseTiming();
        db = std::make_unique<LargeDatabase>(static_cast<int>(state.range(0)));
        db->dm.SatelliteTable.first();
        state.ResumeTiming();
        db->editor->edits().TBXItem17Click();
    }
    if (db->dm.ServiceTable.totalCount() !=
        db->sizes().services - db->sizes().servicesOfFirstSatellite)
        state.SkipWithError("the satellite's services were not deleted");
    setRowCounters(state, *db);
}
BENCHMARK(BM_DeleteSatellite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// Baseline: the data module's delete of the same services alone, without the
// views and filters that the command sets around it.
void BM_DeleteServicesRuleByRule(benchmark::State& state) {
    std::unique_ptr<LargeDatabase> db;
    for (auto _ : state) {
        state.PauseTiming();
        db = std::make_unique<LargeDatabase>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        db->dm.DeleteServicesWhere("SatIdx=0");
    }
    setRowCounters(state, *db);
}
BENCHMARK(BM_DeleteServicesRuleByRule)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The editor's delete of the same services ("Удалить каналы").
void BM_DeleteChannelsOfSatellite(benchmark::State& state) {
    std::unique_ptr<LargeDatabase> db;
    for (auto _ : state) {
        state.PauseTiming();
        db = std::make_unique<LargeDatabase>(static_cast<int>(state.range(0)));
        db->dm.SatelliteTable.first();
        state.ResumeTiming();
        db->editor->edits().TBXItem4Click();
    }
    setRowCounters(state, *db);
}
BENCHMARK(BM_DeleteChannelsOfSatellite)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A group dragged from the last place to the first, then every service's
// bits rebuilt (DBGridEh6MouseUp).
void BM_GroupDragRebuild(benchmark::State& state) {
    LargeDatabase db(static_cast<int>(state.range(0)));
    db.editor->views().PageControl1Change(2);
    for (auto _ : state) {
        db.dm.GroupFavTable.last();
        db.editor->gridEvents().DBGridEh6MouseDown();
        db.dm.GroupFavTable.first();
        db.editor->gridEvents().DBGridEh6MouseUp();
        state.PauseTiming();
        db.dm.journal().clearCommands();
        state.ResumeTiming();
    }
    setRowCounters(state, db);
}
BENCHMARK(BM_GroupDragRebuild)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The channel position fields at a cursor move: on the TV page the filter
// selects the type; with the filter off every row before the service counts.
void BM_ServicePlaceAtCursorMove(benchmark::State& state) {
    LargeDatabase db(static_cast<int>(state.range(0)));
    db.editor->views().PageControl1Change(state.range(1) ? 0 : 3);
    db.dm.ServiceTable.last();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.editor->positions().currentServiceTypePlace());
    setRowCounters(state, db);
}
BENCHMARK(BM_ServicePlaceAtCursorMove)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"scale", "tv_page"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
