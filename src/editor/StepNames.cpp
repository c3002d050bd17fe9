/*
 * Turns recorded commands into the texts of undo steps and into notices about deletes. For a
 * command, a rule is found by name, one entry is chosen to stand for it, and the label of that row
 * is put into a function kept on the command. That function fetches its pattern when called, so
 * the step follows a change of language while the row's label stays as it was. A change not yet
 * posted gets its text at once, and a delete notice counts the removed rows table by table.
 */
#include "editor/StepNames.h"

#include "database/TDM_V2x.h"
#include "database/TimeValues.h"
#include "settings/Language.h"

#include <array>
#include <optional>

namespace mivora {

namespace {

using Change = ChangeRecorder::Change;
using Command = ChangeJournal::Command;
using Entry = ChangeJournal::Entry;

// Where %1 comes from: the row itself, its satellite or transponder found by code, or nothing.
// With None the command also points at no row.
enum class LabelSource { Row, SatelliteOfRow, TransponderOfRow, None };
// What fills %2: the name of the favourite's group, the new place, or nothing. The field name of
// an edit is no value here; describe adds it for kEditRule.
enum class Extra { None, Group, Place };

// How a named command of the editor is shown: the text key, and the entry of the row it
// acted on (the first change of that kind to that table).
struct StepRule {
    // Compared as a whole with the command's name. If the two differ by one letter, no rule is
    // found and the step shows its raw name, untranslated.
    std::string_view command;
    UiText key;
    Table TDM_V2x::*table;  // null: the first entry of the kind, of any table
    // Empty: a change of any kind will do.
    std::optional<Change> change;
    LabelSource label = LabelSource::Row;
    Extra extra = Extra::None;
};

// Rules with neither table nor change match the first entry whatever it is; they all use
// LabelSource::None, so nothing of that entry is shown.
const std::array kStepRules{
    StepRule{"Add satellite", UiText::StepAddSatellite, &TDM_V2x::SatelliteTable, Change::Inserted},
    StepRule{"Add transponder", UiText::StepAddTransponder, &TDM_V2x::TrTable, Change::Inserted},
    StepRule{"Add channel", UiText::StepAddChannel, &TDM_V2x::ServiceTable, Change::Inserted},
    StepRule{"Clear LNB", UiText::StepClearLnb, &TDM_V2x::SatelliteTable, Change::Updated},
    StepRule{"Delete channel", UiText::StepDeleteChannel, &TDM_V2x::ServiceTable, Change::Removed},
    StepRule{"Delete transponder", UiText::StepDeleteTransponder, &TDM_V2x::TrTable,
             Change::Removed},
    StepRule{"Delete satellite", UiText::StepDeleteSatellite, &TDM_V2x::SatelliteTable,
             Change::Removed},
    StepRule{"Delete channels of satellite", UiText::StepDeleteSatelliteChannels,
             &TDM_V2x::ServiceTable, Change::Removed, LabelSource::SatelliteOfRow},
    StepRule{"Delete channels of transponder", UiText::StepDeleteTransponderChannels,
             &TDM_V2x::ServiceTable, Change::Removed, LabelSource::TransponderOfRow},
    StepRule{"Add to favourite group", UiText::StepAddFavourite, &TDM_V2x::FavTable,
             Change::Inserted, LabelSource::Row, Extra::Group},
    StepRule{"Delete favourite", UiText::StepDeleteFavourite, &TDM_V2x::FavTable, Change::Removed},
    StepRule{"Move favourite up", UiText::StepFavouriteUp, &TDM_V2x::FavTable, Change::Moved},
    StepRule{"Move favourite down", UiText::StepFavouriteDown, &TDM_V2x::FavTable, Change::Moved},
    StepRule{"Move dragged favourite", UiText::StepMoveFavourite, &TDM_V2x::FavTable,
             Change::Moved},
    StepRule{"Move favourite group", UiText::StepMoveGroup, &TDM_V2x::GroupFavTable, Change::Moved},
    StepRule{"Move to position", UiText::StepMove, nullptr, Change::Moved, LabelSource::Row,
             Extra::Place},
    StepRule{"Move dragged row", UiText::StepMove, nullptr, Change::Moved, LabelSource::Row,
             Extra::Place},
    StepRule{"Renumber channels", UiText::StepRenumberChannels, nullptr, std::nullopt,
             LabelSource::None},
    StepRule{"Renumber favourites", UiText::StepRenumberFavourites, nullptr, std::nullopt,
             LabelSource::None},
    StepRule{"Rebuild favourite bits", UiText::StepRebuildFavourites, nullptr, std::nullopt,
             LabelSource::None},
    StepRule{"Apply order", UiText::StepApplyOrder, nullptr, std::nullopt, LabelSource::None},
    StepRule{"Import transponder list", UiText::StepImportTransponders, nullptr, std::nullopt,
             LabelSource::None},
    StepRule{"Import from another file", UiText::StepMerge, nullptr, std::nullopt,
             LabelSource::None},
    StepRule{"Resolve duplicates", UiText::StepResolveDuplicates, nullptr, std::nullopt,
             LabelSource::None},
    StepRule{"Clean up", UiText::StepCleanUp, nullptr, std::nullopt, LabelSource::None},
    StepRule{"Add timer", UiText::StepAddTimer, &TDM_V2x::AlarmTable, Change::Inserted},
    StepRule{"Switch timer off", UiText::StepSwitchTimerOff, &TDM_V2x::AlarmTable, Change::Updated},
    StepRule{"Set weekday", UiText::StepSetWeekday, &TDM_V2x::AlarmTable, Change::Updated},
    StepRule{"Delete timer", UiText::StepDeleteTimer, &TDM_V2x::AlarmTable, Change::Removed},
    // Changes outside a named command: a cell edit, a row added, deleted or moved.
    StepRule{"Add record", UiText::StepAddRecord, nullptr, Change::Inserted},
    StepRule{"Delete record", UiText::StepDeleteRecord, nullptr, Change::Removed},
    StepRule{"Move record", UiText::StepMoveRecord, nullptr, Change::Moved},
};

// Kept out of the list because it is matched by prefix as well, and because describe recognises it
// by its address to add the name of the field.
const StepRule kEditRule{"Edit", UiText::StepEdit, nullptr, Change::Updated};

const StepRule* ruleOf(const std::string& name) {
    for (const StepRule& rule : kStepRules)
        if (rule.command == name)
            return &rule;
    // "Edit" and "Edit Name" match, "Editing" does not: the blank after the word is part of the
    // test.
    if (name == "Edit" || name.starts_with("Edit "))
        return &kEditRule;
    return nullptr;
}

// A placeholder left empty leaves no doubled or trailing blanks.
std::string tidied(const std::string& text) {
    // A blank is copied only after a character that is not one, which removes leading and doubled
    // blanks; a single trailing one is taken off at the end. " A  B " becomes "A B".
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out.push_back(c);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// One pass, so that a name holding "%2" stays as it is.
std::string filled(const std::string& pattern, const std::string& first,
                   const std::string& second = {}) {
    std::string out;
    // Inserted text goes straight to the output and is not scanned again. The pattern "%1: %2"
    // with "A%2" and "B" gives "A%2: B". A percent sign before anything else is copied as it is.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            out += pattern[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return tidied(out);
}

// Returns a reference, either into the given values, which must outlive it, or to one static null
// value when the field is missing or the row is shorter than its index.
const Value& valueAt(const std::vector<Value>& values, const Field* field) {
    static const Value kNone;
    if (!field || field->index() < 0 || static_cast<std::size_t>(field->index()) >= values.size())
        return kNone;
    return values[static_cast<std::size_t>(field->index())];
}

// Null becomes empty text and not "0", so tidied can close the gap it leaves.
std::string integerText(const Value& value) {
    return value.isNull() ? std::string() : std::to_string(value.asInteger());
}

// The values of the entry's row: as they stand, or as the entry kept them when gone.
std::vector<Value> valuesOf(const Entry& entry) {
    // A row still in the table shows its present values. For one that is gone the values before
    // the change are used, or those after it when there were none before, as for an inserted row.
    if (std::optional<std::vector<Value>> stored = entry.table->storedValues(entry.row))
        return std::move(*stored);
    return entry.before.empty() ? entry.after : entry.before;
}

// Looks for the best entry in three steps: the right table with the right kind of change, then any
// change to that table, then the first entry of the command. The result is null only for a command
// without entries.
const Entry* actedOn(const Command& command, const StepRule* rule, Table* table) {
    const Entry* sameTable = nullptr;
    for (const Entry& entry : command.entries) {
        const bool tableMatches = !table || entry.table == table;
        const bool changeMatches = !rule || !rule->change || entry.change == *rule->change;
        if (tableMatches && changeMatches)
            return &entry;
        if (tableMatches && !sameTable)
            sameTable = &entry;
    }
    if (sameTable)
        return sameTable;
    return command.entries.empty() ? nullptr : &command.entries.front();
}

}  // namespace

StepNames::StepNames(TDM_V2x& dm) : dm_(dm) {}

std::string StepNames::text(UiText id) const {
    return currentLanguageTexts().text(id);
}

// The channel table is asked first, so a channel that still exists shows its present name. Only
// then are the command's removed rows searched, and a code found in neither gives empty text.
std::string StepNames::serviceName(std::int64_t code, const Command* command) const {
    if (const RowId row = dm_.ServiceTable.rowIdByCode(code); row != kNoRow)
        return dm_.ServiceTable.valueOf(row, *dm_.ServiceTableName).asText();
    // Deleted with the favourite or timer in the same command.
    if (command)
        for (const Entry& entry : command->entries)
            if (entry.table == &dm_.ServiceTable && entry.change == Change::Removed &&
                valueAt(entry.before, dm_.ServiceTableCode) == Value(code))
                return valueAt(entry.before, dm_.ServiceTableName).asText();
    return {};
}

// Takes values instead of a row id, so that deleted rows and rows not yet posted can be labelled
// too. The table is recognised by its address, and any other table gives an empty label.
std::string StepNames::rowLabel(const Table& table, const std::vector<Value>& values,
                                const Command* command) const {
    if (&table == &dm_.SatelliteTable)
        return valueAt(values, dm_.SatelliteTableName).asText();
    if (&table == &dm_.LnbTable)
        return "LNB " + integerText(valueAt(values, dm_.LnbTableN));
    if (&table == &dm_.TrTable) {
        const Value& polar = valueAt(values, dm_.TrTablePolar);
        const std::string polarName =
            polar.isNull() ? std::string() : dm_.PolarName.lookup("Code", polar, "Name").asText();
        // Frequency, polarisation and symbol rate, parted by blanks. If the polarisation is null,
        // tidied leaves one blank between the two numbers.
        return tidied(integerText(valueAt(values, dm_.TrTableFreq)) + " " + polarName + " " +
                      integerText(valueAt(values, dm_.TrTableSr)));
    }
    if (&table == &dm_.ServiceTable)
        return valueAt(values, dm_.ServiceTableName).asText();
    if (&table == &dm_.GroupFavTable) {
        const std::string name = valueAt(values, dm_.GroupFavTableName).asText();
        // A group without a name is known by its number.
        return name.empty() ? integerText(valueAt(values, dm_.GroupFavTableN)) : name;
    }
    if (&table == &dm_.FavTable) {
        // A favourite holds only the code of its channel, so the command is passed on to find the
        // name when the channel was deleted in the same step.
        const Value& service = valueAt(values, dm_.FavTableService_Code);
        return service.isNull() ? std::string() : serviceName(service.asInteger(), command);
    }
    if (&table == &dm_.AlarmTable) {
        const Value& service = valueAt(values, dm_.AlarmTableSvcIdx);
        const Value& start = valueAt(values, dm_.AlarmTableSTime);
        return tidied(
            (service.isNull() ? std::string() : serviceName(service.asInteger(), command)) + " " +
            (start.isNull() ? std::string() : formatGridTime(start.asInteger())));
    }
    return {};
}

// Gives empty text when the owner is no longer in the table, and the placeholder then simply
// disappears from the step name.
std::string StepNames::ownerLabel(const Table& owners, std::int64_t code) const {
    const RowId row = owners.rowIdByCode(code);
    const std::optional<std::vector<Value>> values =
        row == kNoRow ? std::nullopt : owners.storedValues(row);
    return values ? rowLabel(owners, *values) : std::string();
}

std::string StepNames::labelOf(const Entry& entry, const Command& command) const {
    std::string label = rowLabel(*entry.table, valuesOf(entry), &command);
    if (label.empty()) {
        // A row without a name is known by its place.
        const int place = entry.table->placeOfRow(entry.row);
        if (place > 0)
            label = "#" + std::to_string(place);
    }
    return label;
}

std::function<std::string()> StepNames::named(UiText key, std::string first, std::string second) {
    // The key and both texts are copied into the function, so it stays valid after the rows change
    // or go. The pattern is looked up at each call, in the language of that moment.
    return [key, first = std::move(first), second = std::move(second)] {
        return filled(currentLanguageTexts().text(key), first, second);
    };
}

std::function<std::string()> StepNames::namedCount(UiText key, UiText counted, std::int64_t count,
                                                   std::string second) {
    // The number is kept, not its text, so that the counted words are also chosen in the language
    // current at the call.
    return [key, counted, count, second = std::move(second)] {
        const LanguageTexts& texts = currentLanguageTexts();
        return filled(texts.text(key), texts.counted(counted, count), second);
    };
}

void StepNames::describe(Command& command) const {
    // A command that already has a text or a render function keeps it, so describing it again
    // changes nothing.
    if (!command.displayName.empty() || command.render)
        return;
    const StepRule* rule = ruleOf(command.name);
    Table* table = rule && rule->table ? &(dm_.*(rule->table)) : nullptr;
    const Entry* entry = actedOn(command, rule, table);
    // Set even when no rule is found, so that a step with a raw name still points at a row.
    // deleteNotice compares these two with the removed entries.
    if (entry) {
        command.table = entry->table;
        command.row = entry->row;
    }
    if (!rule) {
        command.displayName = command.name;
        return;
    }
    std::string label;
    std::string extra;
    if (entry) {
        const std::vector<Value> values = valuesOf(*entry);
        switch (rule->label) {
            case LabelSource::Row:
                label = labelOf(*entry, command);
                break;
            case LabelSource::SatelliteOfRow:
                label = ownerLabel(dm_.SatelliteTable,
                                   valueAt(values, dm_.ServiceTableSatIdx).asInteger());
                break;
            case LabelSource::TransponderOfRow:
                label = ownerLabel(dm_.TrTable, valueAt(values, dm_.ServiceTableTpIdx).asInteger());
                break;
            case LabelSource::None:
                // Such a command concerns the table as a whole, so the row set above is taken
                // back.
                command.table = nullptr;
                command.row = kNoRow;
                break;
        }
        if (rule->extra == Extra::Group) {
            extra = ownerLabel(dm_.GroupFavTable,
                               valueAt(values, dm_.FavTableGroupFav_Code).asInteger());
        } else if (rule->extra == Extra::Place) {
            // Channels are placed among the channels of their type, as N counts them.
            extra = entry->table == &dm_.ServiceTable
                        ? integerText(valueAt(values, dm_.ServiceTableN))
                        : std::to_string(entry->toPlace);
        } else if (rule == &kEditRule && !entry->fields.empty()) {
            // Only the first changed field is named, even if the edit touched several. An index
            // outside the table's fields leaves the second placeholder empty.
            const auto& fields = entry->table->fields();
            const auto index = static_cast<std::size_t>(entry->fields.front().field);
            if (index < fields.size())
                extra = fields[index]->label();
        }
    }
    command.render = named(rule->key, std::move(label), std::move(extra));
}

// Names the change that is still open in a table, before it is a command in the journal. The text
// is built at once and not as a function, so it has to be asked for again after a change of
// language.
std::string StepNames::pendingStepName() const {
    Table* table = dm_.tableWithPendingChange();
    if (!table)
        return {};
    const std::vector<Value>& values = *table->pendingValues();
    std::string label = rowLabel(*table, values);
    const bool inserting = table->state() == TableState::Insert;
    // A row being inserted has no place of its own yet, so the one it is going to take is used; an
    // edited row has its present place.
    if (label.empty()) {
        const int place =
            inserting ? table->pendingInsertPlace() : table->placeOfRow(table->currentRowId());
        if (place > 0)
            label = "#" + std::to_string(place);
    }
    if (inserting)
        return filled(text(UiText::StepAddRecord), label);
    // front() needs at least one pending field. As for recorded edits, only the first one is
    // named.
    const auto index = static_cast<std::size_t>(table->pendingFields().front());
    return filled(text(UiText::StepEdit), label, table->fields()[index]->label());
}

std::optional<UiText> StepNames::countKey(const Table& table) const {
    const std::array<std::pair<const Table*, UiText>, 5> kinds{{
        {&dm_.SatelliteTable, UiText::CountSatellites},
        {&dm_.TrTable, UiText::CountTransponders},
        {&dm_.ServiceTable, UiText::CountChannels},
        {&dm_.FavTable, UiText::CountFavourites},
        {&dm_.AlarmTable, UiText::CountTimers},
    }};
    for (const auto& [kindTable, textId] : kinds)
        if (kindTable == &table)
            return textId;
    return std::nullopt;
}

// A table without a count text of its own gives the bare number, without a noun.
std::string StepNames::countText(const Table& table, std::size_t count) const {
    const auto n = static_cast<std::int64_t>(count);
    if (const std::optional<UiText> key = countKey(table))
        return currentLanguageTexts().counted(*key, n);
    return currentLanguageTexts().number(n);
}

std::string StepNames::deleteNotice(const Command& command,
                                    std::size_t timersWithoutChannel) const {
    // The counters in removed follow this order, and so must the list of kinds further down, since
    // one index is used for both.
    const std::array<Table*, 5> order{&dm_.SatelliteTable, &dm_.TrTable, &dm_.ServiceTable,
                                      &dm_.FavTable, &dm_.AlarmTable};
    std::array<std::size_t, order.size()> removed{};
    std::size_t total = 0;
    const Entry* pointedAt = nullptr;
    // "Delete channels of satellite" points at the satellite, which stays; a command of
    // many rows alike names none of them.
    const StepRule* rule = ruleOf(command.name);
    // A command without a rule counts as one that names no row, so its notice gives only numbers.
    const bool namesItsRow = rule && rule->label == LabelSource::Row;
    for (const Entry& entry : command.entries) {
        if (entry.change != Change::Removed)
            continue;
        for (std::size_t i = 0; i < order.size(); ++i)
            if (entry.table == order[i])
                ++removed[i];
        ++total;
        if (entry.table == command.table && entry.row == command.row && namesItsRow)
            pointedAt = &entry;
    }
    // Deleting a single row that leaves no timer without a channel is not worth a notice, and the
    // empty text says so.
    if (total == 0 || (total == 1 && timersWithoutChannel == 0))
        return {};

    std::string main;
    if (pointedAt) {
        const std::array<std::pair<Table*, UiText>, 5> kinds{{
            {&dm_.SatelliteTable, UiText::KindSatellite},
            {&dm_.TrTable, UiText::KindTransponder},
            {&dm_.ServiceTable, UiText::KindChannel},
            {&dm_.FavTable, UiText::KindFavourite},
            {&dm_.AlarmTable, UiText::KindTimer},
        }};
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i].first == pointedAt->table) {
                main = filled(text(kinds[i].second), labelOf(*pointedAt, command));
                // The named row leaves the count, so it is not told twice. Deleting a transponder
                // with 8 channels and 3 favourites brings the transponders from 1 to 0, and only
                // the channels and favourites are listed after its name.
                --removed[i];
            }
    }
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (removed[i] > 0)
            parts.push_back(countText(*order[i], removed[i]));
    std::string list;
    // Commas part the items except before the last, which gets the word for "and": three parts
    // read "A, B and C", two read "A and B", and one stands alone.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            list += i + 1 == parts.size() ? " " + text(UiText::NoticeAnd) + " " : std::string(", ");
        list += parts[i];
    }
    // Timers left without a channel take a pattern of their own, whose first part may be the named
    // row, the list, or both joined by NoticeWith.
    if (timersWithoutChannel > 0) {
        const std::string what = main.empty()   ? list
                                 : list.empty() ? main
                                                : filled(text(UiText::NoticeWith), main, list);
        return filled(
            text(UiText::NoticeDeletedLeaving), what,
            currentLanguageTexts().counted(UiText::TimersWithoutChannel,
                                           static_cast<std::int64_t>(timersWithoutChannel)));
    }
    if (main.empty())
        return filled(text(UiText::NoticeDeleted), list);
    if (list.empty())
        return filled(text(UiText::NoticeDeleted), main);
    return filled(text(UiText::NoticeDeletedWith), main, list);
}

}  // namespace mivora
