#pragma once

#include "database/TDM_V2x.h"
#include "exchange/ExportPages.h"

#include <QStringList>

#include <optional>

namespace mivora {

// The column titles and timer names of English.lng, for exports that speak
// English whatever language the window shows.
struct EnglishTexts {
    TimerNames timerNames = TimerNames::builtIn();
    TitleOf titleOf = labelTitle;
};

// Empty when no language folder holds a readable English.lng.
std::optional<EnglishTexts> englishTexts(const QStringList& languageFolders);

}  // namespace mivora
