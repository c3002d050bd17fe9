// Loads arbitrary bytes as an FDU file and saves what was read; a database that saved
// must read back and save to the same bytes again. Sections are saved stored, so that
// the run spends its time in the readers and writers rather than in zlib.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "fdu/FduMessage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

using namespace mivora;

namespace {

// The data module is made once; each load empties it. The file object is new for every
// input, so that what an input gives does not depend on the one before.
TDM_V2x& dataModule() {
    static TDM_V2x* dm = [] {
        auto* made = new TDM_V2x;
        made->DataModuleCreate();
        return made;
    }();
    return *dm;
}

// A load that gave no database leaves the tables empty, and the empty database is the
// same for every such input: saving it once, for the first of them, covers it.
bool worthSaving(const FduLoadResult& result) {
    static bool emptySaved = false;
    if (result.loaded() || result.errorMessage.id == FduText::LoadStopped)
        return true;
    return !std::exchange(emptySaved, true);
}

bool loadAndSave(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out, bool always) {
    CFdu fdu;
    fdu.packing = FduPacking::Stored;
    const FduLoadResult loaded = loadFduBytes(dataModule(), fdu, bytes, "fuzz.fdu");
    if (!always && !worthSaving(loaded))
        return false;
    return saveFduBytes(dataModule(), fdu, out).saved();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::vector<std::uint8_t> first, second;
    const bool roundTrips = !loadAndSave({data, size}, first, false) ||
                            (loadAndSave(first, second, true) && second == first);
    // The rows go with the input: what the next one allocates is then its own, and
    // libFuzzer's leak check is not set off by a database that merely outgrew the last.
    dataModule().ReopenTables();
    if (!roundTrips) {
        std::fprintf(stderr, "a saved database did not read back to the same file\n");
        std::abort();
    }
    return 0;
}
