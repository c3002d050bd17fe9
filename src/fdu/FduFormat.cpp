#include "fdu/FduFormat.h"

#include <cstdio>

namespace mivora {

std::string tagText(std::uint32_t tag) {
    char text[16];
    std::snprintf(text, sizeof text, "%08Xh", static_cast<unsigned>(tag));
    return text;
}

FduMessage sectionWord(std::uint32_t tag) {
    switch (tag) {
        case FduTag::Directory:
            return fduMessage(FduText::SectionDirectory);
        case FduTag::Version:
            return fduMessage(FduText::SectionVersion);
        case FduTag::TvServices:
            return fduMessage(FduText::SectionTvServices);
        case FduTag::RadioServices:
            return fduMessage(FduText::SectionRadioServices);
        case FduTag::Satellites:
            return fduMessage(FduText::SectionSatellites);
        case FduTag::Transponders:
        case FduTag::Transponders1:
        case FduTag::Transponders2:
            return fduMessage(FduText::SectionTransponders);
        case FduTag::Lnbs:
            return fduMessage(FduText::SectionLnbs);
        case FduTag::FavGroups:
            return fduMessage(FduText::SectionFavGroups);
        case FduTag::ServiceNames:
            return fduMessage(FduText::SectionServiceNames);
        case FduTag::NetworkNames:
            return fduMessage(FduText::SectionNetworkNames);
        case FduTag::OpaqueBlock:
            return fduMessage(FduText::SectionOpaqueBlock);
        case FduTag::Timers:
            return fduMessage(FduText::SectionTimers);
        case FduTag::OpaqueRecords:
            return fduMessage(FduText::SectionOpaqueRecords);
    }
    return fduMessage(FduText::SectionUnknown, tagText(tag));
}

std::string sectionName(std::uint32_t tag) {
    return englishText(sectionWord(tag));
}

std::optional<FduMessage> recordNounWord(std::uint32_t tag) {
    switch (tag) {
        case FduTag::TvServices:
        case FduTag::RadioServices:
            return fduMessage(FduText::NounServices);
        case FduTag::Satellites:
            return fduMessage(FduText::SectionSatellites);
        case FduTag::Transponders:
        case FduTag::Transponders1:
        case FduTag::Transponders2:
            return fduMessage(FduText::NounTransponderSlots);
        case FduTag::Lnbs:
            return fduMessage(FduText::SectionLnbs);
        case FduTag::ServiceNames:
        case FduTag::NetworkNames:
            return fduMessage(FduText::NounNames);
        case FduTag::Timers:
            return fduMessage(FduText::SectionTimers);
        case FduTag::OpaqueRecords:
            return fduMessage(FduText::NounRecords);
    }
    return std::nullopt;
}

std::string recordNoun(std::uint32_t tag) {
    const std::optional<FduMessage> word = recordNounWord(tag);
    return word ? englishText(*word) : std::string();
}

std::string groupedNumber(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace mivora
