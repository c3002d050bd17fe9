// Loads arbitrary bytes as an FDU file, as Open does. The data module lives for the
// whole run, as the window's does, so an input costs what opening a file costs; the
// time each input may take is libFuzzer's -timeout (./test gives a tight one).
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <cstdint>
#include <cstdlib>

using namespace mivora;

namespace {

TDM_V2x& dataModule() {
    static TDM_V2x* dm = [] {
        auto* made = new TDM_V2x;
        made->DataModuleCreate();
        return made;
    }();
    return *dm;  // never destroyed: the run ends with the process
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDM_V2x& dm = dataModule();
    // New for every input, as Open makes one: what an input gives is its own.
    CFdu fdu;
    const FduLoadResult result = loadFduBytes(dm, fdu, {data, size}, "fuzz.fdu");
    // A load that gave no database leaves no rows behind.
    if (!result.loaded() && result.error != "error")
        for (Table* table : dm.tables())
            if (table->totalCount() != 0)
                std::abort();
    // The rows go with the input, as the file object does: an input that keeps memory
    // past its end sets off libFuzzer's leak check, a scan of the whole heap.
    dm.ReopenTables();
    return 0;
}
