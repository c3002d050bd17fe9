// Filling the channel database through its rules and deleting a satellite's
// services, at full and at half size: the cost must grow linearly.
#include "database/TDM_V2x.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace mivora;

namespace {

struct Size {
    int satellites, transponders, services, servicesOnFirstSatellite, favourites;
};

Size scaled(double factor)
{
    auto s = [factor](int n) { return static_cast<int>(n * factor); };
    return {s(250), s(8000), s(16000), s(4000), s(20000)};
}

std::unique_ptr<TDM_V2x> filledDatabase(const Size& size)
{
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
        const int sat = i < size.servicesOnFirstSatellite ? 0 : 1 + i % (size.satellites - 1);
        dm->ServiceTable.append();
        dm->ServiceTableName->setValue("Service " + std::to_string(i));
        dm->ServiceTableTypCh->setValue(i % 4 == 0 ? 0 : 1);
        dm->ServiceTableSatIdx->setValue(sat);
        // 20,000 favourites over 16,000 services: every service in one group,
        // every fourth in a second one.
        std::uint32_t bits = 1u << (i % 16);
        if (i % 4 == 0)
            bits |= 1u << ((i / 4) % 16 == i % 16 ? (i + 1) % 16 : (i / 4) % 16);
        dm->ServiceTableFavIdx->setValue(static_cast<std::int64_t>(bits));
        dm->ServiceTable.post();
        for (int g = 0; g < 16 && favouritesLeft > 0; ++g) {
            if (!(bits & (1u << g)))
                continue;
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

void BM_FillDatabase(benchmark::State& state)
{
    const Size size = scaled(static_cast<double>(state.range(0)) / 100);
    for (auto _ : state) {
        auto dm = filledDatabase(size);
        benchmark::DoNotOptimize(dm->ServiceTable.recordCount());
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
}

void BM_DeleteServicesOfOneSatellite(benchmark::State& state)
{
    const Size size = scaled(static_cast<double>(state.range(0)) / 100);
    for (auto _ : state) {
        state.PauseTiming();
        auto dm = filledDatabase(size);
        state.ResumeTiming();
        dm->DeleteServicesWhere("SatIdx=0");
        state.PauseTiming();
        if (dm->ServiceTable.recordCount() != 0)
            state.SkipWithError("services left");
        dm->ServiceTable.setFilter("");
        if (dm->ServiceTable.recordCount() != size.services - size.servicesOnFirstSatellite)
            state.SkipWithError("wrong services deleted");
        dm.reset();
        state.ResumeTiming();
    }
}

} // namespace

// 100 = full size, 50 = half: the ratio of the two times shows the growth.
BENCHMARK(BM_FillDatabase)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteServicesOfOneSatellite)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
