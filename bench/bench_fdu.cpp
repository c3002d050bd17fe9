// Opening, saving and dumping the largest database an FDU file holds, each against a
// baseline measured in the same run: zlib alone on the same sections (plus a
// plain parse of the records into structs when opening), and the same work on
// half the rows, to show that the cost grows linearly. Ratios use the median of the
// repetitions. After the benchmarks, the peak memory of a load in a process of its own,
// and the files built to break the reader, each under a bound of time and memory
// relative to the large database; a bound missed ends the program with status 1.
#include "DemoDatabase.h"
#include "HostileFiles.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduBytes.h"
#include "fdu/FduDocument.h"
#include "fdu/FduJson.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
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
        benchmark::DoNotOptimize(result.findingMessages.size());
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

// The corpus opened once, for the benchmarks that work on a loaded database.
struct LoadedCorpus {
    TDM_V2x dm;
    CFdu fdu;
    explicit LoadedCorpus(const Corpus& c) {
        dm.DataModuleCreate();
        loadFduBytes(dm, fdu, c.file, "large.fdu");
    }
};

void BM_Save(benchmark::State& state) {
    const Corpus& c = corpus(state.range(0) != 0);
    LoadedCorpus loaded(c);
    TDM_V2x& dm = loaded.dm;
    CFdu& fdu = loaded.fdu;
    for (auto _ : state) {
        Bytes out;
        const FduSaveResult result = saveFduBytes(dm, fdu, out);
        benchmark::DoNotOptimize(out.data());
        if (!result.saved())
            state.SkipWithError(result.error.c_str());
    }
}

// Counts what a dump writes, as writing to /dev/null would, without the system calls.
class CountingBuffer : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        ++bytes;
        return c;
    }
};

// What `mivora-fdu dump` does after the load, and the JSON tree it built before.
void BM_Dump(benchmark::State& state) {
    const Corpus& c = corpus(state.range(0) != 0);
    LoadedCorpus loaded(c);
    TDM_V2x& dm = loaded.dm;
    CFdu& fdu = loaded.fdu;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        writeDatabaseJson(out, dm, fdu);
        benchmark::DoNotOptimize(buffer.bytes);
    }
}

void BM_DumpTree(benchmark::State& state) {
    const Corpus& c = corpus(state.range(0) != 0);
    LoadedCorpus loaded(c);
    TDM_V2x& dm = loaded.dm;
    CFdu& fdu = loaded.fdu;
    for (auto _ : state) {
        const std::string text = databaseJson(dm, fdu).dump(
            2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        benchmark::DoNotOptimize(text.data());
    }
}

BENCHMARK(BM_OpenBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SaveBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Dump)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DumpTree)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the time per iteration of every repetition, for the medians of the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.run_name.function_name + "/" + run.run_name.args].push_back(
                    run.real_accumulated_time / static_cast<double>(run.iterations));
    }
    double median(const std::string& name) const {
        const auto found = seconds.find(name);
        if (found == seconds.end() || found->second.empty())
            return 0;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> seconds;
};

// --- peak memory and time in a process of its own: this program started again with
// --measure=FILE, which opens FILE as `mivora-fdu check` does (and with --dump, dumps it
// as `mivora-fdu dump` does) and prints the seconds, the growth of its peak memory in
// kilobytes and the rows it kept.
long peakKilobytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int measureChild(const std::string& path, bool dump) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return 1;
    Bytes file;
    std::uint8_t block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        file.insert(file.end(), block, block + n);
    std::fclose(in);
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    const long before = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    loadFduBytes(dm, fdu, file, path);
    if (dump) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        writeDatabaseJson(out, dm, fdu);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long rows = 0;
    for (Table* table : dm.tables())
        rows += table->totalCount();
    std::printf("%f %ld %ld\n", seconds, peakKilobytes() - before, rows);
    return 0;
}

struct Measured {
    bool ok = true;
    double seconds = 0;  // median of the runs
    double kilobytes = 0;
    double rows = 0;
};

// A file written once for the child processes to open, removed afterwards.
class FileOnDisk {
public:
    FileOnDisk(const Bytes& bytes, const char* name)
        : path_("/tmp/mivora-bench-" + std::to_string(::getpid()) + "-" + name + ".fdu") {
        if (std::FILE* out = std::fopen(path_.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
    }
    ~FileOnDisk() { std::remove(path_.c_str()); }
    FileOnDisk(const FileOnDisk&) = delete;
    FileOnDisk& operator=(const FileOnDisk&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Five runs of each file, by turns, so that every file sees the same load of a shared
// machine; the time is the median, the memory the largest.
std::vector<Measured> measureByTurns(const std::vector<const FileOnDisk*>& files, bool dump) {
    std::vector<Measured> measured(files.size());
    std::vector<std::vector<double>> times(files.size());
    for (int run = 0; run < 5; ++run) {
        for (std::size_t f = 0; f < files.size(); ++f) {
            Measured& m = measured[f];
            const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --measure='" +
                                        files[f]->path() + "'" + (dump ? " --dump" : "");
            std::FILE* child = ::popen(command.c_str(), "r");
            double seconds = 0, kilobytes = 0, rows = 0;
            if (!child || std::fscanf(child, "%lf %lf %lf", &seconds, &kilobytes, &rows) != 3)
                m.ok = false;
            if (child && ::pclose(child) != 0)
                m.ok = false;
            times[f].push_back(seconds);
            m.kilobytes = std::max(m.kilobytes, kilobytes);
            m.rows = rows;
        }
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::sort(times[f].begin(), times[f].end());
        measured[f].seconds = times[f][2];
    }
    return measured;
}

// The hostile files at the sizes that were found, each opened (and dumped) in a process
// of its own, against the large database: at most twice its time and memory per row kept,
// so that a file costs what its rows cost and never more.
bool hostileFilesKeepTheirBounds() {
    const Corpus& large = corpus(false);
    std::size_t unpacked = 0;
    for (const Bytes& plain : large.unpacked)
        unpacked += plain.size();
    const FileOnDisk largeFile(large.file, "large");
    const Measured check = measureByTurns({&largeFile}, false)[0];
    const Measured dump = measureByTurns({&largeFile}, true)[0];
    std::printf(
        "\nThe large database in a process of its own (medians of 5):\n"
        "  check: %.1f ms, peak memory +%.1f MB = %.1f times its %.2f MB of unpacked "
        "sections (aim: at most 8)\n"
        "  dump:  %.1f ms, peak memory +%.1f MB\n",
        check.seconds * 1000, check.kilobytes / 1024,
        check.kilobytes * 1024 / static_cast<double>(unpacked),
        static_cast<double>(unpacked) / (1 << 20), dump.seconds * 1000, dump.kilobytes / 1024);

    const std::pair<const char*, std::function<Bytes()>> files[] = {
        {"131,070 services, 3,904 empty directories",
         [] {
             return hostile::servicesWithManyDirectories(65535, 61, 64);
         }},
        {"8,000 transponders, 4,032 network-name sections",
         [] {
             return hostile::networkNamesInManySections(8000, 63, 64);
         }},
        {"50 timer sections of 32,768 timers",
         [] {
             return hostile::repeatedTimerSections(50, 32768);
         }},
        {"131,070 services in all 16 groups",
         [] {
             return hostile::servicesInAllGroups(65535);
         }},
        {"the large file padded to 16 MiB",
         [&] {
             return hostile::zeroPadded(large.file, 16u << 20);
         }},
        {"the large file padded to 200 MB",
         [&] {
             return hostile::zeroPadded(large.file, 200u << 20);
         }},
        {"a services section cut short",
         [] {
             return hostile::damagedServices(16000, true);
         }},
    };
    constexpr double kFactor = 2;
    std::printf(
        "\nHostile files (bound: %.0f x the large database's time and memory per row "
        "kept, %.0f rows)\n",
        kFactor, check.rows);
    bool allKept = check.ok && dump.ok;
    for (const auto& [name, make] : files) {
        const FileOnDisk file(make(), "hostile");
        for (const bool dumping : {false, true}) {
            // The large database again, by turns with the file: the ratio is taken under
            // the same load of the machine.
            const std::vector<Measured> runs = measureByTurns({&largeFile, &file}, dumping);
            const Measured& reference = runs[0];
            const Measured& run = runs[1];
            const double scale = std::max(1.0, run.rows / reference.rows);
            const bool kept = reference.ok && run.ok &&
                              run.seconds <= kFactor * scale * reference.seconds &&
                              run.kilobytes <= kFactor * scale * std::max(reference.kilobytes, 1.0);
            allKept = allKept && kept;
            std::printf("  %-48s %-5s %8.1f ms %5.2f x  %7.1f MB %5.2f x  %8.0f rows  %s\n", name,
                        dumping ? "dump" : "check", run.seconds * 1000,
                        run.seconds / reference.seconds, run.kilobytes / 1024,
                        run.kilobytes / reference.kilobytes, run.rows, kept ? "kept" : "MISSED");
        }
    }
    return allKept;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strncmp(argv[1], "--measure=", 10) == 0)
        return measureChild(argv[1] + 10, argc >= 3 && std::strcmp(argv[2], "--dump") == 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        const double x = reporter.median(a), y = reporter.median(b);
        if (x <= 0 || y <= 0)
            return;
        std::printf("%-44s %6.2f\n", (std::string(a) + " / " + b).c_str(), x / y);
    };
    std::printf(
        "\nRatios of medians (aim: open < 3, save < 1.3, full / half about 2 or as its "
        "baseline's):\n");
    ratio("BM_Open/0", "BM_OpenBaseline/0");
    ratio("BM_Save/0", "BM_SaveBaseline/0");
    ratio("BM_Open/0", "BM_Open/1");
    ratio("BM_Save/0", "BM_Save/1");
    // zlib at level 9 walks longer match chains on the full database's sections, so
    // compressing them alone takes more than twice as long; the save's own work doubles.
    ratio("BM_SaveBaseline/0", "BM_SaveBaseline/1");
    ratio("BM_Dump/0", "BM_DumpTree/0");
    ratio("BM_Dump/0", "BM_Dump/1");
    const bool kept = hostileFilesKeepTheirBounds();
    benchmark::Shutdown();
    return kept ? 0 : 1;
}
