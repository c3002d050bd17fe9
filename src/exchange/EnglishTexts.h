#pragma once

#include "database/TDM_V2x.h"
#include "exchange/ExportPages.h"

namespace mivora {

// The program's own English column titles and timer names, for exports that
// speak English whatever language the window shows.
struct EnglishTexts {
    TimerNames timerNames;
    TitleOf titleOf;
};

EnglishTexts englishTexts();

}  // namespace mivora
