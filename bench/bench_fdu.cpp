// Opening and saving the largest database an FDU file holds, each against a
// baseline measured in the same run: zlib alone on the same sections (plus a
// plain parse of the records into structs when opening), and the same work on
// half the rows, to show that the cost grows linearly.
#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduDocument.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace mivora;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Section {
    std::uint32_t tag;
    Bytes packed;
    std::uint32_t unpackedLength;
};

struct Corpus {
    Bytes file;
    std::vector<Section> sections;
    std::vector<Bytes> unpacked;
};

Corpus makeCorpus(const DemoSize& size) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    buildGeneratedDatabase(dm, fdu, size);
    Corpus corpus;
    saveFduBytes(dm, fdu, corpus.file);
    const std::uint8_t* payload = corpus.file.data() + 1040;
    for (std::size_t slot = 0; slot < get16(payload); ++slot) {
        const std::uint8_t* chunk = payload + get32(payload + 8 + 92 * slot + 4);
        Section s{get32(chunk), Bytes(chunk + 16, chunk + 16 + get32(chunk + 4)), get32(chunk + 8)};
        Bytes plain(s.unpackedLength);
        uLongf length = plain.size();
        uncompress(plain.data(), &length, s.packed.data(), static_cast<uLong>(s.packed.size()));
        corpus.sections.push_back(std::move(s));
        corpus.unpacked.push_back(std::move(plain));
    }
    return corpus;
}

const Corpus& corpus(bool half) {
    static const Corpus full = makeCorpus(DemoSize::largest());
    static const Corpus halved = makeCorpus(DemoSize::largest().halved());
    return half ? halved : full;
}

// --- the baseline of opening: the records as plain structs
struct PlainSatellite {
    std::string name;
    std::int16_t usals;
    std::uint16_t position;
    std::uint8_t lnb;
};
struct PlainTransponder {
    std::uint16_t freq, sr, onid, tsid, sat, nameIndex, flags;
};
struct PlainService {
    std::uint16_t svcId, lcn, pmt, pcr, video, audio, nameIndex, tpIdx, curCa, resBit;
    std::uint32_t favIdx, caSystemId;
    std::uint8_t flags, sound;
};
struct PlainTimer {
    std::uint8_t startMinute, startHour, endMinute, endHour, mode, kind, days;
    std::uint16_t date, position;
};
struct PlainDatabase {
    std::vector<PlainSatellite> satellites;
    std::vector<PlainTransponder> transponders;
    std::vector<PlainService> services;
    std::vector<std::string> names;
    std::vector<PlainTimer> timers;
    std::vector<Bytes> lnbs;
};

void parsePlain(const Section& section, const Bytes& p, PlainDatabase& db) {
    const std::size_t count = get16(p.data());
    const std::uint8_t* r = p.data() + 16;
    switch (section.tag) {
        case 0xFD030200:
            for (std::size_t i = 0; i < count; ++i, r += 48)
                db.satellites.push_back({std::string(reinterpret_cast<const char*>(r),
                                                     strnlen(reinterpret_cast<const char*>(r), 32)),
                                         static_cast<std::int16_t>(get16(r + 32)), get16(r + 34),
                                         r[36]});
            break;
        case 0xFD030400:
            for (std::size_t i = 0; i < count; ++i, r += 28)
                db.lnbs.emplace_back(r, r + 28);
            break;
        case 0xFD030300:
            for (std::size_t i = 0; i < count; ++i, r += 16)
                db.transponders.push_back({get16(r), get16(r + 2), get16(r + 4), get16(r + 6),
                                           get16(r + 8), get16(r + 10), get16(r + 12)});
            break;
        case 0xFD030100:
        case 0xFD030101:
            for (std::size_t i = 0; i < count; ++i, r += 40)
                db.services.push_back({get16(r), get16(r + 2), get16(r + 4), get16(r + 6),
                                       get16(r + 8), get16(r + 10), get16(r + 12), get16(r + 14),
                                       get16(r + 24), get16(r + 28), get32(r + 16), get32(r + 20),
                                       r[26], r[27]});
            break;
        case 0xFD040000:
        case 0xFD040001:
            for (std::size_t i = 0; i < count; ++i) {
                const char* text =
                    reinterpret_cast<const char*>(p.data() + get32(p.data() + 16 + 4 * i));
                db.names.emplace_back(text, strnlen(text, 32));
            }
            break;
        case 0xFD050200:
            for (std::size_t i = 0; i < count; ++i, r += 20)
                db.timers.push_back({r[0], r[1], r[4], r[5], static_cast<std::uint8_t>(r[16] >> 4),
                                     r[17], r[18], get16(r + 2), get16(r + 10)});
            break;
    }
}

void BM_OpenBaseline(benchmark::State& state) {
    const Corpus& c = corpus(state.range(0) != 0);
    for (auto _ : state) {
        PlainDatabase db;
        for (const Section& s : c.sections) {
            Bytes plain(s.unpackedLength);
            uLongf length = plain.size();
            uncompress(plain.data(), &length, s.packed.data(), static_cast<uLong>(s.packed.size()));
            parsePlain(s, plain, db);
        }
        benchmark::DoNotOptimize(db.services.data());
    }
}

void BM_Open(benchmark::State& state) {
    const Corpus& c = corpus(state.range(0) != 0);
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    for (auto _ : state) {
        const FduLoadResult result = loadFduBytes(dm, fdu, c.file, "large.fdu");
        benchmark::DoNotOptimize(result.findings.size());
    }
    state.counters["services"] = dm.ServiceTable.recordCount();
}

void BM_SaveBaseline(benchmark::State& state) {
    const Corpus& c = corpus(state.range(0) != 0);
    for (auto _ : state) {
        for (const Bytes& plain : c.unpacked) {
            Bytes packed(compressBound(static_cast<uLong>(plain.size())));
            uLongf length = packed.size();
            compress2(packed.data(), &length, plain.data(), static_cast<uLong>(plain.size()), 9);
            benchmark::DoNotOptimize(packed.data());
        }
    }
}

void BM_Save(benchmark::State& state) {
    const Corpus& c = corpus(state.range(0) != 0);
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    loadFduBytes(dm, fdu, c.file, "large.fdu");
    for (auto _ : state) {
        Bytes out;
        const FduSaveResult result = saveFduBytes(dm, fdu, out);
        benchmark::DoNotOptimize(out.data());
        if (!result.saved())
            state.SkipWithError(result.error.c_str());
    }
}

BENCHMARK(BM_OpenBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        const auto x = reporter.seconds.find(a), y = reporter.seconds.find(b);
        if (x == reporter.seconds.end() || y == reporter.seconds.end() || y->second <= 0)
            return;
        std::printf("%-44s %6.2f\n", (std::string(a) + " / " + b).c_str(), x->second / y->second);
    };
    std::printf("\nRatios (aim: open < 3, save < 1.3, full / half about 2):\n");
    ratio("BM_Open/0", "BM_OpenBaseline/0");
    ratio("BM_Save/0", "BM_SaveBaseline/0");
    ratio("BM_Open/0", "BM_Open/1");
    ratio("BM_Save/0", "BM_Save/1");
    benchmark::Shutdown();
    return 0;
}
