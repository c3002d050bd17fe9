/*
 * Maps each ExchangeText key to its English wording in one switch, so a caller names a text by key
 * and needs no wording of its own. The function keeps no state and has no order of calls.
 * QStringLiteral lays the characters down at compile time, so a call returns a string over static
 * data without allocating. Several texts hold the place markers %1 and %2; they are returned
 * unfilled, and QString::arg is the usual way to fill them.
 */
#include "window/ExchangeTexts.h"

namespace mivora {

QString exchangeText(ExchangeText id) {
    // Without a default branch, a compiler with switch warnings on can name an enumerator that was
    // added to the header but given no text here.
    switch (id) {
        case ExchangeText::ExportItem:
            return QStringLiteral("Export...");
        case ExchangeText::ExportHint:
            return QStringLiteral("Write the page shown as a CSV file");
        case ExchangeText::PrintItem:
            return QStringLiteral("Print...");
        case ExchangeText::PrintHint:
            return QStringLiteral("Print the page shown or write it as PDF");
        case ExchangeText::CompareMenu:
            return QStringLiteral("Compare");
        case ExchangeText::CompareItem:
            return QStringLiteral("Compare with...");
        case ExchangeText::CompareSavedItem:
            return QStringLiteral("Compare with saved");
        case ExchangeText::ApplyOrderItem:
            return QStringLiteral("Apply order from...");
        case ExchangeText::CompareTitle:
            // A single arg call fills this: arg("old") gives "Changes from old".
            return QStringLiteral("Changes from %1");
        case ExchangeText::AddedTab:
            return QStringLiteral("Added");
        case ExchangeText::RemovedTab:
            return QStringLiteral("Removed");
        case ExchangeText::RenamedTab:
            return QStringLiteral("Renamed");
        case ExchangeText::MovedTab:
            return QStringLiteral("Moved");
        case ExchangeText::FlagsTab:
            return QStringLiteral("Flags");
        case ExchangeText::ChangedTab:
            return QStringLiteral("Changed");
        case ExchangeText::SatellitesTab:
            return QStringLiteral("Satellites");
        case ExchangeText::TranspondersTab:
            return QStringLiteral("Transponders");
        case ExchangeText::NoDifferences:
            return QStringLiteral("No differences.");
        case ExchangeText::ListColumn:
            return QStringLiteral("List");
        case ExchangeText::PlaceColumn:
            return QStringLiteral("Place");
        case ExchangeText::NameColumn:
            return QStringLiteral("Name");
        case ExchangeText::SatelliteColumn:
            return QStringLiteral("Satellite");
        case ExchangeText::TransponderColumn:
            return QStringLiteral("Transponder");
        case ExchangeText::BeforeColumn:
            return QStringLiteral("Before");
        case ExchangeText::AfterColumn:
            return QStringLiteral("After");
        case ExchangeText::ChangeColumn:
            return QStringLiteral("Change");
        case ExchangeText::ApplyOrderTitle:
            return QStringLiteral("Apply the order of %1");
        case ExchangeText::TakeFavourites:
            return QStringLiteral("Take the favourite groups and memberships");
        case ExchangeText::TakeNames:
            return QStringLiteral("Take the channel names");
        case ExchangeText::ApplyButton:
            return QStringLiteral("Apply");
        case ExchangeText::CloseButton:
            return QStringLiteral("Close");
        case ExchangeText::MatchedReport:
            // Each arg call replaces the lowest-numbered marker left, so order matters:
            // arg(120).arg(7) gives "Matched: 120 channels, 7 moved", and swapping the calls would
            // swap the two counts.
            return QStringLiteral("Matched: %1 channels, %2 moved");
        case ExchangeText::NotInReference:
            return QStringLiteral("Not in the reference: %1");
        case ExchangeText::OnlyInReference:
            return QStringLiteral("Only in the reference: %1");
        case ExchangeText::NotSavedYet:
            return QStringLiteral("The channel list has no saved file to compare with.");
        case ExchangeText::CannotWrite:
            // One arg call does not scan the text it has inserted, so a percent sign inside the
            // inserted name stays as it is.
            return QStringLiteral("Cannot write %1");
        case ExchangeText::PageNumber:
            // The page comes first and the total second: arg(2).arg(5) gives "Page 2 of 5".
            return QStringLiteral("Page %1 of %2");
    }
    // Reached only by a value that matches no case, such as an integer cast to the enum; the
    // result is then a null QString, which shows as empty text.
    return {};
}

}  // namespace mivora
