// Loads arbitrary bytes as an FDU file and saves the result, as Open and Save
// do. A database that saved must read back and save to the same bytes again.
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

using namespace mivora;

namespace {

std::vector<std::uint8_t> loadAndSave(std::span<const std::uint8_t> bytes, bool& saved) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    loadFduBytes(dm, fdu, bytes, "fuzz.fdu");
    std::vector<std::uint8_t> out;
    saved = saveFduBytes(dm, fdu, out).saved();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool saved = false;
    const std::vector<std::uint8_t> first = loadAndSave({data, size}, saved);
    if (!saved)
        return 0;
    bool savedAgain = false;
    const std::vector<std::uint8_t> second = loadAndSave(first, savedAgain);
    if (!savedAgain || second != first) {
        std::fprintf(stderr, "a saved database did not read back to the same file\n");
        std::abort();
    }
    return 0;
}
