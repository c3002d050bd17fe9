#pragma once

#include "exchange/Matcher.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mivora {

class TDM_V2x;

enum class DiffSubject { Satellite, Transponder, Service };
enum class DiffKind { Added, Removed, Renamed, Moved, Flags, Groups, Changed };

// One difference between an older and a newer database. Texts are UTF-8.
struct DiffEntry {
    struct Field {
        std::string name;
        std::string before, after;
    };
    DiffSubject subject = DiffSubject::Service;
    DiffKind kind = DiffKind::Added;
    std::string list;  // services: "TV", "Radio" or empty for a service of no type
    std::string name;  // the newer name, the older one for a removed row
    std::string satellite;
    std::string transponder;  // "12226 H"
    std::optional<std::int64_t> oldCode, newCode;
    // Services: the place in their list (TV or radio); others: the table place. 0: none.
    int oldPlace = 0, newPlace = 0;
    // Renamed: Name; moved: Place; flags: Skip, Lock, Cas; groups: Groups, every
    // favourite group the service belongs to before and after; changed: the fields that differ.
    std::vector<Field> fields;
};

struct DatabaseDiff {
    std::vector<DiffEntry> entries;
    // Names left unmatched because several services of a side carry them; the services
    // themselves are among the entries as added and removed.
    std::vector<AmbiguousName> ambiguousNames;
    bool isEqual() const { return entries.empty(); }
};

// What changed from oldDb to newDb. Services moved are those that left the
// longest run that kept its order in their list, so one insertion moves nothing.
DatabaseDiff diffDatabases(const TDM_V2x& oldDb, const TDM_V2x& newDb);

const char* subjectName(DiffSubject subject);  // "satellite", "transponder", "service"
const char* kindName(DiffKind kind);           // "added", "removed", ...
// One line per difference, then a summary line.
std::string diffText(const DatabaseDiff& diff);
nlohmann::ordered_json diffJson(const DatabaseDiff& diff);

}  // namespace mivora
