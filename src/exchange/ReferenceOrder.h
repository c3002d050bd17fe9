#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivora {

class TDM_V2x;

// An order of channels given as text: Mivora's own CSV export of a channel
// list (perhaps reordered in a spreadsheet), or the plain form
// number;name;ONID-TSID-SID. Entries are in the order they are to take.
struct ReferenceEntry {
    int line = 0;
    std::optional<std::int64_t> number;
    std::string name;       // Windows-1251
    std::string satellite;  // Windows-1251; CSV only
    std::optional<std::int64_t> frequency, svcId, onid, tsid;
};

struct ReferenceList {
    enum class Form { Csv, Plain };
    Form form = Form::Plain;
    std::vector<ReferenceEntry> entries;
    std::string error;  // set when the text was refused; names the line
    bool ok() const { return error.empty(); }
};

// dm gives the column titles the window shows now, besides the English ones
// and the field names.
ReferenceList parseReferenceList(std::string_view bytes, const TDM_V2x& dm);
ReferenceList readReferenceList(const QString& path, const TDM_V2x& dm);

// Whether a reference file is read as text: anything but an .fdu file.
bool isTextReference(const QString& path);

}  // namespace mivora
