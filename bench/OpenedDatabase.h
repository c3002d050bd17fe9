#pragma once

// A database opened as the editor opens one, with every filter cleared, for benchmarks,
// and the generated files they open.
#include "DemoDatabase.h"
#include "database/TDM_V2x.h"
#include "database/Table.h"
#include "editor/MainEditor.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mivora {

// The file of the generated database: scale 2 the largest a file holds, 1 half of it.
inline std::vector<std::uint8_t> generatedFile(int scale) {
    TDM_V2x dm;
    dm.DataModuleCreate();
    CFdu fdu;
    buildGeneratedDatabase(dm, fdu,
                           scale == 2 ? DemoSize::largest() : DemoSize::largest().halved());
    std::vector<std::uint8_t> bytes;
    saveFduBytes(dm, fdu, bytes);
    return bytes;
}

struct Opened {
    TDM_V2x dm;
    CFdu fdu;
    std::unique_ptr<MainEditor> editor;
    explicit Opened(const std::vector<std::uint8_t>& file) {
        dm.DataModuleCreate();
        editor = std::make_unique<MainEditor>(dm);
        editor->setFavCount(FavouriteCounters(fdu.FavCount));
        loadFduBytes(dm, fdu, file, "bench.fdu");
        for (Table* table : dm.tables())
            table->setFilter("");
    }
};

}  // namespace mivora
