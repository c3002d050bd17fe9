/*
 * Turns chunk tags and counts into the words that messages show. Tags are matched whole, so one
 * that differs in any byte counts as unknown.
 */
#include "fdu/FduFormat.h"

#include <cstdio>

namespace mivora {

std::string tagText(std::uint32_t tag) {
    // Eight digits, the h and the terminator take 10 bytes. Small tags are padded: 1Fh becomes
    // "0000001Fh".
    char text[16];
    std::snprintf(text, sizeof text, "%08Xh", static_cast<unsigned>(tag));
    return text;
}

std::string sectionName(std::uint32_t tag) {
    switch (tag) {
        case FduTag::Directory:
            return "directory";
        case FduTag::Version:
            return "version";
        case FduTag::TvServices:
            return "TV services";
        case FduTag::RadioServices:
            return "radio services";
        case FduTag::Satellites:
            return "satellites";
        case FduTag::Transponders:
        case FduTag::Transponders1:
        case FduTag::Transponders2:
            return "transponders";
        case FduTag::Lnbs:
            return "LNB configurations";
        case FduTag::FavGroups:
            return "favourite groups";
        case FduTag::ServiceNames:
            return "service names";
        case FduTag::NetworkNames:
            return "network names";
        case FduTag::OpaqueBlock:
            return "kept data block";
        case FduTag::Timers:
            return "timers";
        case FduTag::OpaqueRecords:
            return "kept data records";
    }
    // The tag itself goes into the text, so that an unknown section can still be told from others.
    return "unknown section " + tagText(tag);
}

// The words can differ from sectionName: transponder records are "transponder slots" here. Callers
// must expect an empty result, which unknown tags give too.
std::string recordNoun(std::uint32_t tag) {
    switch (tag) {
        case FduTag::TvServices:
        case FduTag::RadioServices:
            return "services";
        case FduTag::Satellites:
            return "satellites";
        case FduTag::Transponders:
        case FduTag::Transponders1:
        case FduTag::Transponders2:
            return "transponder slots";
        case FduTag::Lnbs:
            return "LNB configurations";
        case FduTag::ServiceNames:
        case FduTag::NetworkNames:
            return "names";
        case FduTag::Timers:
            return "timers";
        case FduTag::OpaqueRecords:
            return "records";
    }
    return {};
}

std::string groupedNumber(std::uint64_t n) {
    std::string digits = std::to_string(n);
    // Working from the right keeps the positions still to come valid: "1234567" becomes
    // "1234,567", then "1,234,567". The loop stops at three digits or fewer, so no comma ever
    // leads.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

}  // namespace mivora
