// Loads arbitrary bytes as an FDU file, as Open does. The data module lives for the
// whole run, as the window's does, so an input costs what opening a file costs; the
// time each input may take is libFuzzer's -timeout (./test gives a tight one).
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "fdu/FduMessage.h"

#include <cstdint>
#include <cstdlib>

using namespace mivora;

namespace {

struct Session {
    Session() { dm.DataModuleCreate(); }
    TDM_V2x dm;
    CFdu fdu;
};

Session& session() {
    static Session* kept = new Session;  // never destroyed: the run ends with the process
    return *kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session& s = session();
    const FduLoadResult result = loadFduBytes(s.dm, s.fdu, {data, size}, "fuzz.fdu");
    // A load that gave no database leaves no rows behind.
    if (!result.loaded() && result.errorMessage.id != FduText::LoadStopped)
        for (Table* table : s.dm.tables())
            if (table->totalCount() != 0)
                std::abort();
    return 0;
}
