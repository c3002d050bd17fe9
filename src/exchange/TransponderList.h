#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora {

// A public transponder list as read: the XML satellite list many receivers share,
// or a CSV of position;satellite;MHz;polarisation;kS/s.
enum class ListPolarisation { Horizontal = 0, Vertical = 1, CircularLeft = 2, CircularRight = 3 };

struct ListTransponder {
    std::int64_t frequencyKHz = 0;
    ListPolarisation polarisation = ListPolarisation::Horizontal;
    std::int64_t symbolRate = 0;  // S/s
    int line = 0;                 // in the list file
};

struct ListSatellite {
    std::string name;  // UTF-8
    int position = 0;  // tenths of a degree, west negative
    std::vector<ListTransponder> transponders;
    int line = 0;
};

struct TransponderList {
    std::vector<ListSatellite> satellites;
    std::string error;  // set when the list was refused; names the line or element
    bool ok() const { return error.empty(); }
};

// The format follows from the first character that is not a blank: "<" is XML.
TransponderList parseTransponderList(std::string_view bytes);
TransponderList readTransponderList(const QString& path);

// A position as typed: degrees with an optional E or W ("19.2E", "5W", "-5.0").
// Tenths of a degree; none beyond 180 degrees or not a number.
std::optional<int> parsePosition(std::string_view text);
// "19.2E", "5.0W", "0.0".
std::string positionText(int tenths);

// --- the list in this receiver's terms: whole MHz, H or V, Windows-1251 names

// The largest values the transponder and satellite records hold.
inline constexpr int kLargestFrequency = 65535;   // MHz
inline constexpr int kLargestSymbolRate = 65535;  // kS/s
inline constexpr std::size_t kSatelliteNameSize = 32;

struct MappedTransponder {
    int freq = 0;        // MHz
    int polar = 0;       // code of PolarName: 0 V, 1 H
    int symbolRate = 0;  // kS/s
};

struct MappedSatellite {
    std::string name;  // Windows-1251, cut to the field
    int position = 0;  // tenths
    std::vector<MappedTransponder> transponders;
};

// What the mapping changed, one note per satellite and kind. Texts UTF-8.
struct MappingNote {
    enum class Kind { Rounded, Circular, Folded, NameCharacters, NameCut };
    Kind kind;
    std::size_t satellite = 0;  // index into the mapped satellites
    int count = 0;              // entries concerned
    std::string example;        // one of them, e.g. "11727.5 MHz"
};

struct MappedList {
    std::vector<MappedSatellite> satellites;
    std::vector<MappingNote> notes;
    std::size_t transponders() const;
};

// kHz to the nearest MHz, L as H and R as V, several entries of one (MHz,
// polarisation) of a satellite as one transponder (the first), names to
// Windows-1251 cut to the field.
MappedList mapTransponderList(const TransponderList& list);

// One line per note, in the language shown:
// "Astra 19.2E: frequencies rounded to whole MHz: 3 (11727.5 MHz)".
std::string mappingNoteText(const MappedList& list, const MappingNote& note);

// The text with %1, %2 and %3 replaced.
std::string filledText(std::string text, const std::vector<std::string>& values);

}  // namespace mivora
