// Shaping a list on the largest database a file holds (12,000 TV and 4,000 radio channels)
// and on half of it: sort once by satellite then name, the replace preview over every
// name (one keystroke's work), and applying a replace. Doubling the rows may at most
// double the time; the bounds are 150 ms, 50 ms and 200 ms on the largest.
#include "MedianReporter.h"
#include "OpenedDatabase.h"
#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "exchange/ChannelSort.h"
#include "exchange/NameReplace.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace mivora;
using Bytes = std::vector<std::uint8_t>;

// One generated file per scale, kept for the whole run; main() treats scale 2 as the full size and
// scale 1 as half of it.
const Bytes& file(int scale) {
    static std::map<int, Bytes> cache;
    if (auto it = cache.find(scale); it != cache.end())
        return it->second;
    return cache.emplace(scale, generatedFile(scale)).first->second;
}

// The list opened on its TV page.
struct ShapedList : Opened {
    // The base opens the bytes first, as the page change needs a working editor.
    explicit ShapedList(const Bytes& bytes) : Opened(bytes) {
        editor->views().PageControl1Change(PageViews::kTvPage);
    }
    // TV channels (type 1) come first, then radio (type 0), as one list for the name benchmarks.
    std::vector<RowId> channels() const {
        std::vector<RowId> rows = channelsOfType(dm, 1);
        const std::vector<RowId> radio = channelsOfType(dm, 0);
        rows.insert(rows.end(), radio.begin(), radio.end());
        return rows;
    }
};

// The order of the keys matters: the name only decides between channels of the same satellite.
const std::vector<ChannelSortKey> kSatelliteThenName{{SortKeyKind::Satellite}, {SortKeyKind::Name}};

// Sorting a list that is already in order would measure other work, so each iteration gets a newly
// opened one, created and destroyed off the clock.
void BM_SortBySatelliteThenName(benchmark::State& state) {
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<ShapedList>(file(static_cast<int>(state.range(0))));
        state.ResumeTiming();
        // TV and radio are sorted as separate lists and their counts added up. Collecting the rows
        // of each type is inside the timed part.
        changed = sortChannels(*db->editor, channelsOfType(db->dm, 1), kSatelliteThenName) +
                  sortChannels(*db->editor, channelsOfType(db->dm, 0), kSatelliteThenName);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["changed"] = changed;
}

// What a user has typed so far: a regular expression with a group over every name.
const NameRule kTyped{.find = QStringLiteral("^(\\w+) (\\d)"),
                      .replace = QStringLiteral("\\2 \\1"),
                      .mode = FindMode::Regex};

// A preview writes nothing, so one database and one row list serve all iterations. The typed rule
// swaps a leading word with the single digit after it: "Channel 12" becomes "1 Channel2", since
// the group takes just one digit and the rest of the name stays.
void BM_ReplacePreview(benchmark::State& state) {
    ShapedList db(file(static_cast<int>(state.range(0))));
    const std::vector<RowId> rows = db.channels();
    std::size_t changes = 0;
    for (auto _ : state) {
        const NamePreview preview = previewNames(db.dm, NameTarget::Channels, rows, kTyped);
        changes = preview.changes.size();
        benchmark::DoNotOptimize(changes);
    }
    state.counters["names"] = static_cast<double>(rows.size());
    state.counters["changes"] = static_cast<double>(changes);
}

// The preview is made untimed and from the same database it is applied to, so the clock covers the
// writing alone. Once applied, the names are in upper case and a second run would have nothing
// left to change, hence the new database per iteration.
void BM_ReplaceApply(benchmark::State& state) {
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<ShapedList>(file(static_cast<int>(state.range(0))));
        const NamePreview preview = previewNames(db->dm, NameTarget::Channels, db->channels(),
                                                 {.preset = NamePreset::Upper});
        state.ResumeTiming();
        written = applyNames(*db->editor, preview);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["written"] = written;
}

// Three fixed iterations keep the number of untimed openings small. This count and the repetitions
// are part of the reported name, which main() spells out again.
BENCHMARK(BM_SortBySatelliteThenName)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5);
BENCHMARK(BM_ReplacePreview)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReplaceApply)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Fills the cache with both sizes up front, so that generating a file does not fall into the
    // first benchmark that asks for it.
    file(1);
    file(2);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nMedians on the largest file, and full / half (aim: about 2, at most 2):\n");
    // Each row holds a benchmark's name, the suffix its registration produces and its bound in ms.
    // A changed registration needs the same change here.
    for (const auto& [name, suffix, bound] :
         {std::tuple{"BM_SortBySatelliteThenName", "/iterations:3/repeats:5", 150.0},
          std::tuple{"BM_ReplacePreview", "/repeats:5", 50.0},
          std::tuple{"BM_ReplaceApply", "/iterations:3/repeats:5", 200.0}}) {
        // For example "BM_ReplacePreview/2/repeats:5", with "/1" in place of "/2" for the half
        // size.
        const std::string full = std::string(name) + "/2" + suffix;
        const std::string half = std::string(name) + "/1" + suffix;
        // The bound is only printed beside the median for the reader to compare; exceeding it does
        // not change the exit code.
        std::printf("  %-40s %8.1f ms (bound %.0f ms)\n", full.c_str(),
                    reporter.median(full) * 1000.0, bound);
        MedianReporter::printRatio(full + " / " + half, reporter.median(full),
                                   reporter.median(half));
    }
    benchmark::Shutdown();
    return 0;
}
