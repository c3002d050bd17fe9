#pragma once

#include <QString>

namespace mivora {

// The texts of export, print, compare and apply order, by the key the
// language files give them.
enum class ExchangeText {
    ExportItem,
    ExportHint,
    PrintItem,
    PrintHint,
    CompareMenu,
    CompareItem,
    CompareSavedItem,
    ApplyOrderItem,
    CompareTitle,
    AddedTab,
    RemovedTab,
    RenamedTab,
    MovedTab,
    FlagsTab,
    ChangedTab,
    SatellitesTab,
    TranspondersTab,
    NoDifferences,
    ListColumn,
    PlaceColumn,
    NameColumn,
    SatelliteColumn,
    TransponderColumn,
    BeforeColumn,
    AfterColumn,
    ChangeColumn,
    ApplyOrderTitle,
    TakeFavourites,
    TakeNames,
    ApplyButton,
    CloseButton,
    MatchedReport,
    NotInReference,
    OnlyInReference,
    NotSavedYet,
    CannotWrite,
    PageNumber,
};

QString exchangeText(ExchangeText id);

}  // namespace mivora
