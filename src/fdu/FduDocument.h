#pragma once

#include "fdu/FduResults.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mivora {

class CFdu;
class TDM_V2x;
class WindowFields;

// Opening and saving as the editor runs them; the window and mivora-fdu both
// call these, so that they run the very same code.

// Empties the tables, reads the file into them and re-attaches the views,
// whatever the outcome. The database counts as unchanged afterwards.
FduLoadResult loadFduFile(TDM_V2x& dm, CFdu& fdu, const std::string& path);
FduLoadResult loadFduBytes(TDM_V2x& dm, CFdu& fdu, std::span<const std::uint8_t> bytes,
                           const std::string& name);

// Open as the editor runs it: the file is read into a fresh data module and CFdu, and
// only a load that succeeds (with or without findings) is switched into dm and fdu. A
// file that cannot be read leaves dm (rows, cursors, filters, history, unsaved changes)
// and fdu exactly as they were. The fresh module's rules write to fieldsWhileLoading.
// A successful switch leaves dm unfiltered and unchanged, its views attached.
FduLoadResult openFduFileSwitchingOnSuccess(TDM_V2x& dm, CFdu& fdu, const std::string& path,
                                            WindowFields* fieldsWhileLoading = nullptr);

// Posts pending edits, writes the tables to path and re-attaches the views,
// whatever the outcome. A successful save marks the database unchanged.
FduSaveResult saveFduFile(TDM_V2x& dm, CFdu& fdu, const std::string& path);
FduSaveResult saveFduBytes(TDM_V2x& dm, CFdu& fdu, std::vector<std::uint8_t>& bytes);

// Posts the record still being edited or inserted in each of the seven tables, in
// table order; a record being inserted into LnbTable or GroupFavTable stays pending.
void postPendingEdits(TDM_V2x& dm);

}  // namespace mivora
