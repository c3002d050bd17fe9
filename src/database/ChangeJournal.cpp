/*
 * Keeps the undo and redo history of table changes as a list of commands with a position: those
 * before position_ are done, those from it on are undone. Changes reported to recordChange gather
 * in open_ until closeCommand appends them as one step or joins them to the newest. goTo moves the
 * position step by step, and replayStep writes to the tables through their ReplayTarget while
 * replaying_ keeps those writes from being recorded. Listeners add states of their own, captured
 * when a command opens and closes and restored on replay. clean_ is the position that counts as
 * saved, so code that removes commands has to adjust it along with position_ and bytes_.
 */
#include "database/ChangeJournal.h"

#include "database/ReplayTarget.h"

#include <algorithm>
#include <unordered_map>

namespace mivora {

namespace {

// Counts the slots reserved, not those in use, and adds the text lengths: a list with room for 4
// values that holds texts of 3 and 5 bytes counts as 4 * sizeof(Value) + 8.
std::size_t bytesOf(const std::vector<Value>& values) {
    std::size_t bytes = values.capacity() * sizeof(Value);
    for (const Value& v : values)
        if (v.isText())
            bytes += v.asText().size();
    return bytes;
}

// The measure that trim holds against kBytesKept. foldUpdatesOfRemovedRows subtracts it again for
// an entry it drops, so both places have to count alike.
std::size_t bytesOf(const ChangeJournal::Entry& entry) {
    std::size_t bytes = sizeof(entry) + bytesOf(entry.before) + bytesOf(entry.after);
    bytes += entry.fields.capacity() * sizeof(ChangeJournal::FieldChange);
    return bytes;
}

// The name of a change made outside a named command.
std::string nameOf(const ChangeJournal::Entry& entry, const ReplayTarget* table) {
    switch (entry.change) {
        case ChangeRecorder::Change::Updated:
            // The first changed field alone names the edit, however many fields changed. Without a
            // replay target there is no field name to ask for, and the plain "Edit" remains.
            if (!entry.fields.empty() && table)
                return "Edit " + table->fieldName(entry.fields[0].field);
            return "Edit";
        case ChangeRecorder::Change::Inserted:
            return "Add record";
        case ChangeRecorder::Change::Removed:
            return "Delete record";
        case ChangeRecorder::Change::Moved:
            return "Move record";
        case ChangeRecorder::Change::Emptied:
            break;
    }
    return "Change";
}

// Raises the flag for one scope and lowers it on every way out, exceptions included; a flag left
// up would make recordChange ignore all later changes. The end sets false rather than the earlier
// value, so guards on one flag must not be nested.
class ReplayGuard {
public:
    explicit ReplayGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~ReplayGuard() { flag_ = false; }
    ReplayGuard(const ReplayGuard&) = delete;
    ReplayGuard& operator=(const ReplayGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

int ChangeJournal::addListener(Listener listener) {
    // Ids count up and are not reused, so a state recorded for a listener that has left is not
    // handed to one added later.
    const int id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void ChangeJournal::removeListener(int id) {
    listeners_.erase(id);
}

std::vector<std::int64_t> ChangeJournal::captureState(int listener) const {
    auto it = listeners_.find(listener);
    // A listener that has left, or that has no capture, gives an empty state. closeCommand depends
    // on this when a listener goes away while a command is open.
    if (it == listeners_.end() || !it->second.capture)
        return {};
    return it->second.capture();
}

void ChangeJournal::notifyChanged() {
    // A listener may add or remove listeners while it is told.
    std::vector<std::function<void()>> told;
    for (const auto& [id, listener] : listeners_)
        if (listener.changed)
            told.push_back(listener.changed);
    // The copies are called, so a listener that an earlier one removes during this round is still
    // told once.
    for (const auto& changed : told)
        changed();
}

void ChangeJournal::recordChange(Table& table, const RowChange& change) {
    // Replay writes through the same tables that report here. Without this test an undo would be
    // recorded as a new change and would drop the redo steps.
    if (suspended_ > 0 || replaying_)
        return;
    ++revision_;
    if (change.change == Change::Emptied) {
        // Every recorded row of the table is gone: no command can be undone.
        commands_.clear();
        position_ = 0;
        bytes_ = 0;
        // With no clean point isModified answers true until the next save, although the history is
        // empty and position_ is back at 0.
        clean_ = kNoCleanPoint;
        endRepeats();
        lastReplayed_ = nullptr;
        if (commandOpen_)
            open_.entries.clear();
        notifyChanged();
        return;
    }
    // The three empty lists are filled below as the kind of change needs. nextCodeBefore is the
    // table's numbering before the change, which an undo puts back.
    Entry entry{&table, change.change, change.row,     {},         {},
                {},     change.place,  change.toPlace, change.seq, change.nextCodeBefore};
    if (change.change == Change::Updated) {
        if (!change.updates)
            return;
        // Only fields whose value differs are kept: an update from (A, B) to (A, C) records the
        // second field alone. An update that changes nothing leaves no entry, and so no undo step.
        for (const FieldUpdate& update : *change.updates)
            if (!(update.before == update.after))
                entry.fields.push_back({update.field, update.before, update.after});
        if (entry.fields.empty())
            return;
    } else if (change.change == Change::Inserted && change.after) {
        entry.after = *change.after;
    } else if (change.change == Change::Removed && change.before) {
        entry.before = *change.before;
    }
    // A change outside a named command becomes a step of its own, opened and closed around this
    // one entry. The empty name makes closeCommand derive one from the entry.
    const bool alone = !commandOpen_;
    if (alone)
        openCommand("");
    // Measured before the move, which takes the lists out of entry.
    open_.bytes += bytesOf(entry);
    open_.entries.push_back(std::move(entry));
    if (alone)
        closeCommand();
}

namespace {

// An update of a row that the same command removes later is undone as well by restoring
// the row with the values it had before the update: it is folded into the removal, so
// that undoing a large delete puts its rows back in one pass instead of row by row.
void foldUpdatesOfRemovedRows(ChangeJournal::Command& command) {
    std::unordered_map<RowId, std::size_t> removal;  // row -> its Removed entry
    std::vector<char> folded(command.entries.size(), 0);
    bool any = false;
    // Runs from the last entry to the first, so a removal is known before the updates that led to
    // it. If row 7 changes a field from "a" to "b", then to "c", and is removed, the removal's
    // value goes from "c" to "b" to "a". Undo then restores the row with "a". Redo needs no update
    // either, since it just drops the row.
    for (std::size_t i = command.entries.size(); i-- > 0;) {
        ChangeJournal::Entry& entry = command.entries[i];
        if (entry.change == ChangeRecorder::Change::Removed) {
            // A removal recorded without the row's values has nothing to fold into, so the updates
            // before it stay entries of their own.
            if (!entry.before.empty())
                removal[entry.row] = i;
            continue;
        }
        const auto found = removal.find(entry.row);
        if (found == removal.end())
            continue;
        if (entry.change != ChangeRecorder::Change::Updated) {
            removal.erase(found);  // inserted or moved in between: kept as recorded
            continue;
        }
        std::vector<Value>& before = command.entries[found->second].before;
        // All fields are checked before the first is written, so an update is folded whole or kept
        // whole.
        bool fits = true;
        for (const ChangeJournal::FieldChange& field : entry.fields)
            fits =
                fits && field.field >= 0 && static_cast<std::size_t>(field.field) < before.size();
        if (!fits)
            continue;
        for (const ChangeJournal::FieldChange& field : entry.fields)
            before[static_cast<std::size_t>(field.field)] = field.before;
        folded[i] = 1;
        any = true;
    }
    if (!any)
        return;
    // Closes the gaps in place and keeps the order of the remaining entries, on which replay
    // depends. The test of out against i avoids moving an entry onto itself.
    std::size_t out = 0;
    for (std::size_t i = 0; i < command.entries.size(); ++i) {
        if (folded[i]) {
            // The smaller of the two is subtracted so that the unsigned count cannot wrap below
            // zero.
            command.bytes -= std::min(command.bytes, bytesOf(command.entries[i]));
            continue;
        }
        if (out != i)
            command.entries[out] = std::move(command.entries[i]);
        ++out;
    }
    command.entries.resize(out);
}

}  // namespace

// Starts an empty command and takes each listener's state as it is now, for closeCommand to
// compare with the state at the end. While recording is suspended no states are taken.
void ChangeJournal::openCommand(std::string name) {
    open_ = Command();
    open_.name = std::move(name);
    commandOpen_ = true;
    openStates_.clear();
    if (suspended_ > 0)
        return;
    for (const auto& [id, listener] : listeners_)
        if (listener.capture)
            openStates_.emplace_back(id, listener.capture());
}

void ChangeJournal::closeCommand() {
    // Also reached when a command began during a replay: beginCommand then counts the depth but
    // opens nothing.
    if (!commandOpen_)
        return;
    Command command = std::move(open_);
    commandOpen_ = false;
    if (suspended_ == 0) {
        for (auto& [id, before] : openStates_) {
            std::vector<std::int64_t> after = captureState(id);
            // Only states that differ are stored. A command with neither entries nor changed
            // states leaves no step and keeps the redo steps.
            if (after != before)
                command.states.push_back({id, std::move(before), std::move(after)});
        }
    }
    openStates_.clear();
    if (command.entries.empty() && command.states.empty())
        return;
    lastReplayed_ = nullptr;  // the history moves under it
    // Folding comes before naming, so an unnamed command that edits a record and then deletes it
    // takes its name from the removal: "Delete record".
    foldUpdatesOfRemovedRows(command);
    if (command.name.empty())
        command.name = command.entries.empty()
                           ? "Change"
                           : nameOf(command.entries.front(),
                                    command.entries.front().table
                                        ? replayTargetOf(*command.entries.front().table)
                                        : nullptr);
    // Runs once the name is set and before the command is joined or stored, so a joined repetition
    // passes on its described name as well.
    if (describer_)
        describer_(command);
    if (joinsNewest(command)) {
        join(std::move(command));
    } else {
        // A new step starts from the current state, so the undone steps after it no longer fit the
        // tables and go first.
        dropRedo();
        bytes_ += command.bytes;
        repeatOpen_ = command.repeat.has_value();
        commands_.push_back(std::move(command));
        ++position_;
    }
    // The time counts from the latest repetition, not the first: a run goes on for as long as each
    // gap is shorter than kRepeatJoins.
    if (repeatOpen_)
        repeatedAt_ = clock_ ? clock_() : std::chrono::steady_clock::now();
    trim();
    notifyChanged();
}

void ChangeJournal::markRepeatable(RepeatKey key) {
    // Marks only the command that is open now; without one the call has no effect.
    if (commandOpen_)
        open_.repeat = key;
}

bool ChangeJournal::joinsNewest(const Command& command) const {
    // Joins only at the end of the history and only with an equal key. A step that ends at the
    // clean point is left alone: growing it would change the tables while position_ still equals
    // clean_, and isModified would answer false.
    if (!command.repeat || !repeatOpen_ || position_ == 0 || position_ != commands_.size() ||
        clean_ == position_ || commands_.back().repeat != command.repeat)
        return false;
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    return now - repeatedAt_ < kRepeatJoins;
}

// The repetition becomes part of the newest step: its changes are replayed after the
// step's, and the states keep the step's before with the repetition's after.
void ChangeJournal::join(Command command) {
    Command& newest = commands_.back();
    for (Entry& entry : command.entries)
        newest.entries.push_back(std::move(entry));
    for (StateChange& state : command.states) {
        // A listener state that went from 3 to 4 in the step and from 4 to 5 in the repetition is
        // kept as one change from 3 to 5.
        auto same =
            std::find_if(newest.states.begin(), newest.states.end(),
                         [&](const StateChange& s) { return s.listener == state.listener; });
        if (same == newest.states.end())
            newest.states.push_back(std::move(state));
        else
            same->after = std::move(state.after);
    }
    // The shown name says where the repetitions ended.
    newest.name = std::move(command.name);
    newest.displayName = std::move(command.displayName);
    newest.render = std::move(command.render);
    newest.table = command.table;
    newest.row = command.row;
    newest.bytes += command.bytes;
    bytes_ += command.bytes;
}

void ChangeJournal::dropRedo() {
    if (position_ >= commands_.size())
        return;
    // Removes the commands from position_ on. With 5 commands and position_ 3, commands 3 and 4
    // go; a clean point of 4 or 5 can no longer be reached and is given up, while one of 3 stays.
    for (std::size_t i = position_; i < commands_.size(); ++i)
        bytes_ -= commands_[i].bytes;
    commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(position_), commands_.end());
    if (clean_ != kNoCleanPoint && clean_ > position_)
        clean_ = kNoCleanPoint;
}

void ChangeJournal::trim() {
    std::size_t drop = 0;
    std::size_t bytes = bytes_;
    // Counts how many of the oldest commands must go and erases them in one pass. The newest
    // always stays, even when it alone exceeds kBytesKept, so the last change can be undone
    // whatever its size.
    while (commands_.size() - drop > 1 &&
           (commands_.size() - drop > kCommandsKept || bytes > kBytesKept)) {
        bytes -= commands_[drop].bytes;
        ++drop;
    }
    if (drop == 0)
        return;
    if (drop >= commands_.size())
        endRepeats();
    commands_.erase(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(drop));
    bytes_ = bytes;
    // Positions shift with the commands dropped: after 2 drops a position of 5 becomes 3 and a
    // clean point of 4 becomes 2. A clean point of 2 becomes 0, the oldest state still within
    // reach, and one of 1 is lost.
    position_ -= std::min(position_, drop);
    // The state before a dropped command cannot be reached again.
    if (clean_ != kNoCleanPoint)
        clean_ = clean_ < drop ? kNoCleanPoint : clean_ - drop;
}

void ChangeJournal::beginOperation() {
    beginCommand("");
}

void ChangeJournal::endOperation() {
    endCommand();
}

void ChangeJournal::beginCommand(const std::string& name) {
    // Commands nest: only the outermost opens a step, and the names of inner ones are ignored. The
    // depth is counted during a replay too, so that each endCommand still finds its begin.
    if (depth_++ == 0 && !replaying_)
        openCommand(name);
}

void ChangeJournal::endCommand() {
    // An end without a begin is ignored, so the depth does not go below zero.
    if (depth_ == 0)
        return;
    if (--depth_ == 0)
        closeCommand();
}

void ChangeJournal::describeCommand(std::string displayName, Table* table, RowId row) {
    // Describes the open command or, if none is open, the last step done, which is the one the
    // next undo takes back. With nothing done there is nothing to describe.
    Command* command = commandOpen_ ? &open_ : position_ > 0 ? &commands_[position_ - 1] : nullptr;
    if (!command)
        return;
    command->displayName = std::move(displayName);
    command->render = nullptr;
    command->table = table;
    command->row = row;
    // An open command needs no call here: closeCommand notifies once it has become a step.
    if (!commandOpen_)
        notifyChanged();
}

void ChangeJournal::describeCommand(std::function<std::string()> render, Table* table, RowId row) {
    Command* command = commandOpen_ ? &open_ : position_ > 0 ? &commands_[position_ - 1] : nullptr;
    if (!command)
        return;
    // Fixed text and render function replace each other, so the later description is the only one
    // left.
    command->displayName.clear();
    command->render = std::move(render);
    command->table = table;
    command->row = row;
    if (!commandOpen_)
        notifyChanged();
}

bool ChangeJournal::isModified() const {
    // Entries of an open command count before they become a step. Comparing positions rather than
    // keeping a flag makes an undo back to the saved state unmodified again, unless the modified
    // state was forced.
    return forcedModified_ || (commandOpen_ && !open_.entries.empty()) || position_ != clean_;
}

void ChangeJournal::setModified(bool modified) {
    // A save ends a repetition: what follows is a step of its own.
    endRepeats();
    // A forced state is not tied to a position, so undo and redo do not clear it. Passing false
    // clears it and makes the current position the clean one.
    if (modified)
        forcedModified_ = true;
    else {
        forcedModified_ = false;
        clean_ = position_;
    }
    notifyChanged();
}

void ChangeJournal::restoreCleanPosition(std::optional<std::size_t> position) {
    endRepeats();
    // Without a position no step counts as saved, and the forced flag keeps the database modified
    // wherever undo leads.
    forcedModified_ = !position;
    clean_ = position ? *position : kNoCleanPoint;
    notifyChanged();
}

std::vector<std::string> ChangeJournal::commandNames() const {
    std::vector<std::string> names;
    names.reserve(commands_.size());
    for (const Command& command : commands_)
        names.push_back(command.shownName());
    return names;
}

void ChangeJournal::clearCommands() {
    // Read first, because the resets below would change the answer. The history goes but the
    // modified state stays: a modified database gets no clean point, an unmodified one is clean at
    // position 0.
    const bool modified = isModified();
    commands_.clear();
    position_ = 0;
    bytes_ = 0;
    forcedModified_ = false;
    clean_ = modified ? kNoCleanPoint : 0;
    endRepeats();
    lastReplayed_ = nullptr;
    notifyChanged();
}

// Unlike clearCommands this forgets the modified state too: the tables as they are now count as
// saved.
void ChangeJournal::clear() {
    commands_.clear();
    position_ = 0;
    bytes_ = 0;
    forcedModified_ = false;
    clean_ = 0;
    endRepeats();
    lastReplayed_ = nullptr;
    notifyChanged();
}

namespace {

std::string rowNamed(const ChangeJournal::Entry& entry, const ReplayTarget& table) {
    return "row " + std::to_string(entry.row) + " of " + table.tableName();
}

}  // namespace

// Makes one recorded change, or its reverse when forward is false. If the table refuses, it
// returns false with the reason in words for the failure report.
bool ChangeJournal::applyEntry(const Entry& entry, bool forward, std::string& reason) {
    ReplayTarget* target = entry.table ? replayTargetOf(*entry.table) : nullptr;
    if (!target) {
        reason = "a table the step changed no longer reports here";
        return false;
    }
    ReplayTarget& table = *target;
    bool applied = true;
    switch (entry.change) {
        case Change::Inserted:
        case Change::Removed:
            // Redoing an insertion and undoing a removal both bring a row back; the other two
            // cases drop it. The row returns with its recorded id, place and seq.
            if ((entry.change == Change::Inserted) == forward) {
                applied = table.restoreRow(entry.row, forward ? entry.after : entry.before,
                                           entry.place, entry.seq);
                if (!applied)
                    reason = rowNamed(entry, table) + " cannot come back: its id or Code is taken";
            } else {
                applied = table.dropRow(entry.row);
                if (!applied)
                    reason = rowNamed(entry, table) + " is missing";
            }
            break;
        case Change::Updated: {
            std::vector<std::pair<int, Value>> fields;
            fields.reserve(entry.fields.size());
            for (const FieldChange& change : entry.fields)
                fields.emplace_back(change.field, forward ? change.after : change.before);
            applied = table.replaceFields(entry.row, fields);
            if (!applied)
                reason = rowNamed(entry, table) + " is missing or its Code is taken";
            break;
        }
        case Change::Moved:
            applied = table.moveRowToPlace(entry.row, forward ? entry.toPlace : entry.place);
            if (!applied)
                reason = rowNamed(entry, table) + " is missing or cannot move there";
            break;
        // recordChange clears the history for this kind and stores no entry, so there is nothing
        // to replay.
        case Change::Emptied:
            break;
    }
    // Numbering goes back with the change that raised it, so that what is
    // done after an undo is numbered as if the undone had never been.
    if (applied && !forward)
        table.restoreNextCode(entry.nextCodeBefore);
    return applied;
}

// Applies the entries in the order given; runs of rows coming back to one
// table are restored in one pass, and runs of moves in an unsorted table are
// made as one reorder. Stops at the first change the tables refuse; `applied`
// lists, in the order they were made, the changes that took effect.
bool ChangeJournal::applyEntries(const std::vector<const Entry*>& inOrder, bool forward,
                                 std::vector<const Entry*>& applied, std::string& reason) {
    // The tables keep their rows apart, so the changes of one table are replayed in their
    // order while those of the others wait: a delete that took rows of several tables in
    // turn comes back in a few batches instead of row by row.
    std::vector<const Entry*> entries;
    entries.reserve(inOrder.size());
    {
        std::vector<Table*> tables;
        for (const Entry* entry : inOrder)
            if (std::find(tables.begin(), tables.end(), entry->table) == tables.end())
                tables.push_back(entry->table);
        // Entries recorded in turn as A1 B1 A2 B2 become A1 A2 B1 B2, which makes two runs of two
        // out of four single steps.
        for (Table* table : tables)
            for (const Entry* entry : inOrder)
                if (entry->table == table)
                    entries.push_back(entry);
    }
    applied.reserve(entries.size());
    // The kind of change that restores rows in this direction; a run of it can go to the table as
    // one batch.
    const Change comingBack = forward ? Change::Inserted : Change::Removed;
    for (std::size_t i = 0; i < entries.size();) {
        const Change change = entries[i]->change;
        ReplayTarget* table = entries[i]->table ? replayTargetOf(*entries[i]->table) : nullptr;
        const bool batched =
            table && (change == comingBack || (change == Change::Moved && !table->isSorted()));
        std::size_t end = i + 1;
        if (batched)
            while (end < entries.size() && entries[end]->change == change &&
                   entries[end]->table == entries[i]->table)
                ++end;
        if (end - i == 1) {
            if (!applyEntry(*entries[i], forward, reason))
                return false;
            applied.push_back(entries[i]);
        } else if (change == Change::Moved) {
            std::vector<std::pair<int, int>> moves;
            moves.reserve(end - i);
            for (std::size_t k = i; k < end; ++k) {
                const Entry& e = *entries[k];
                // The rows are all checked before any is moved, so a missing one leaves the whole
                // run undone and none of it in `applied`.
                if (!table->holdsRow(e.row)) {
                    reason = rowNamed(e, *table) + " is missing";
                    return false;
                }
                const int from = forward ? e.place : e.toPlace;
                const int to = forward ? e.toPlace : e.place;
                // A move towards the end is passed with a target one higher: from 2 to 5 becomes
                // (2, 6), while from 5 to 2 stays (5, 2). Equal places are no move and are left
                // out.
                if (from != to)
                    moves.emplace_back(from, to < from ? to : to + 1);
            }
            table->moveRecords(moves);
            applied.insert(applied.end(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                           entries.begin() + static_cast<std::ptrdiff_t>(end));
            // Undo runs newest first, so the last entry of the run is its oldest change and holds
            // the numbering from before all of them.
            if (!forward)
                table->restoreNextCode(entries[end - 1]->nextCodeBefore);
        } else {
            std::vector<ReplayTarget::RestoredRow> rows;
            rows.reserve(end - i);
            for (std::size_t k = i; k < end; ++k) {
                const Entry& e = *entries[k];
                rows.push_back({e.row, forward ? e.after : e.before, e.place, e.seq});
            }
            table->restoreRows(std::move(rows));
            // The table leaves out rows that cannot come back.
            const Entry* refused = nullptr;
            // Each row is looked up to learn whether it came back. Those that did are listed even
            // when another was refused, so that rollBack can drop them again.
            for (std::size_t k = i; k < end; ++k) {
                if (table->holdsRow(entries[k]->row))
                    applied.push_back(entries[k]);
                else if (!refused)
                    refused = entries[k];
            }
            if (refused) {
                reason = rowNamed(*refused, *table) + " cannot come back: its id or Code is taken";
                return false;
            }
            if (!forward)
                table->restoreNextCode(entries[end - 1]->nextCodeBefore);
        }
        i = end;
    }
    return true;
}

// Takes back, newest first, what a step that failed had applied.
bool ChangeJournal::rollBack(const std::vector<const Entry*>& applied, bool forward) {
    std::string reason;
    // Each change is made in the opposite direction, last one first, because a later change may
    // rest on an earlier one. If one is refused the tables stay half way, and replayStep gives up
    // the history.
    for (auto it = applied.rbegin(); it != applied.rend(); ++it)
        if (!applyEntry(**it, !forward, reason))
            return false;
    return true;
}

bool ChangeJournal::replayStep(bool forward) {
    // position_ is the index of the first undone command, so redo takes that one and undo the one
    // before it. The caller has to make sure that it exists.
    const Command& command = commands_[forward ? position_ : position_ - 1];
    ++revision_;
    std::vector<const Entry*> entries;
    entries.reserve(command.entries.size());
    if (forward)
        for (const Entry& entry : command.entries)
            entries.push_back(&entry);
    else
        for (auto it = command.entries.rbegin(); it != command.entries.rend(); ++it)
            entries.push_back(&*it);
    // The numbering of every table the step touches, put back if the step fails.
    std::vector<std::pair<ReplayTarget*, std::int64_t>> numbering;
    for (const Entry& entry : command.entries) {
        ReplayTarget* table = entry.table ? replayTargetOf(*entry.table) : nullptr;
        if (table && std::none_of(numbering.begin(), numbering.end(),
                                  [&](const auto& kept) { return kept.first == table; }))
            numbering.emplace_back(table, table->nextCode());
    }
    ReplayGuard guard(replaying_);
    std::vector<const Entry*> applied;
    std::string reason;
    if (!applyEntries(entries, forward, applied, reason)) {
        const bool rolledBack = rollBack(applied, forward);
        // Rolling back an undo applies entries forward, which leaves the numbering alone, so the
        // values noted at the start are written back here.
        for (const auto& [table, next] : numbering)
            table->restoreNextCode(next);
        // The name is taken before the history may be cleared below, since command refers into
        // commands_.
        failure_ = ReplayFailure{command.shownName(), !forward, reason};
        if (!rolledBack) {
            // The tables match no step of the history any more: it is given up.
            failure_->reason += "; what was applied of it could not be taken back";
            commands_.clear();
            position_ = 0;
            bytes_ = 0;
            clean_ = kNoCleanPoint;
            forcedModified_ = true;
        }
        return false;
    }
    // Listener states follow once all table changes are made, in recorded order for redo and in
    // reverse for undo. Listeners that have left are skipped.
    if (forward) {
        for (const StateChange& state : command.states) {
            auto listener = listeners_.find(state.listener);
            if (listener != listeners_.end() && listener->second.restore)
                listener->second.restore(state.after);
        }
    } else {
        for (auto it = command.states.rbegin(); it != command.states.rend(); ++it) {
            auto listener = listeners_.find(it->listener);
            if (listener != listeners_.end() && listener->second.restore)
                listener->second.restore(it->before);
        }
    }
    if (forward)
        ++position_;
    else
        --position_;
    // The map itself is walked here, not a copy as in notifyChanged, so a replayed callback must
    // leave the set of listeners as it is.
    for (const auto& [id, listener] : listeners_)
        if (listener.replayed)
            listener.replayed(command);
    // Points into commands_ and holds only until the list changes, so the functions that change
    // the list reset it.
    lastReplayed_ = &command;
    return true;
}

namespace {

// The listeners' large replay calls for as long as it lives, however the replay ends.
class LargeReplay {
public:
    LargeReplay(const std::map<int, ChangeJournal::Listener>& listeners, bool large) {
        if (!large)
            return;
        for (const auto& [id, listener] : listeners) {
            if (listener.largeReplayBegins)
                listener.largeReplayBegins();
            // The end calls are copied at the start, so a listener that leaves during the replay
            // is still told of its end. They run in reverse order, the last to begin ending first.
            if (listener.largeReplayEnded)
                ended_.push_back(listener.largeReplayEnded);
        }
    }
    ~LargeReplay() {
        for (auto it = ended_.rbegin(); it != ended_.rend(); ++it)
            (*it)();
    }
    LargeReplay(const LargeReplay&) = delete;
    LargeReplay& operator=(const LargeReplay&) = delete;

private:
    std::vector<std::function<void()>> ended_;
};

}  // namespace

bool ChangeJournal::goTo(std::size_t position) {
    lastReplayed_ = nullptr;
    failure_.reset();
    // Any position from 0, everything undone, to the number of commands is allowed. Within an open
    // operation the move is refused, as its changes are not yet a step.
    if (position > commands_.size() || depth_ > 0)
        return false;
    if (position == position_)
        return true;
    endRepeats();
    // Adds up the entries of the commands passed, the same in both directions: between positions 2
    // and 5 these are commands 2, 3 and 4.
    std::size_t changes = 0;
    for (std::size_t i = std::min(position, position_); i < std::max(position, position_); ++i)
        changes += commands_[i].entries.size();
    bool reached = true;
    {
        // This scope ends before notifyChanged, so listeners hear that the large replay is over
        // before they are told of the change.
        const LargeReplay large(listeners_, changes > kManyChanges);
        // The first step that fails ends the walk. Steps made before it stay made, and position_
        // tells how far it got.
        while (reached && position_ != position)
            reached = replayStep(position > position_);
    }
    notifyChanged();
    return reached;
}

const ChangeJournal::Command* ChangeJournal::undo() {
    if (!canUndo())
        return nullptr;
    goTo(position_ - 1);
    // goTo clears this pointer first and a step sets it only on success, so null also means that
    // the undo failed; failure_ then holds the reason.
    return lastReplayed_;
}

const ChangeJournal::Command* ChangeJournal::redo() {
    if (!canRedo())
        return nullptr;
    goTo(position_ + 1);
    return lastReplayed_;
}

// Exchanges the steps with their position, clean point and size, while listeners stay with their
// own journal. Recorded states keep their listener ids, so a listener needs the same id in both
// journals for its states to be restored.
void ChangeJournal::swapHistory(ChangeJournal& other,
                                const std::function<Table*(Table*)>& counterpart) {
    std::swap(commands_, other.commands_);
    std::swap(position_, other.position_);
    std::swap(clean_, other.clean_);
    std::swap(forcedModified_, other.forcedModified_);
    std::swap(bytes_, other.bytes_);
    lastReplayed_ = other.lastReplayed_ = nullptr;
    endRepeats();
    other.endRepeats();
    // The swapped entries still point to the tables of the journal they came from. Both lists are
    // translated, so counterpart has to map in both directions.
    for (ChangeJournal* journal : {this, &other})
        for (Command& command : journal->commands_) {
            if (command.table)
                command.table = counterpart(command.table);
            for (Entry& entry : command.entries)
                entry.table = counterpart(entry.table);
        }
    notifyChanged();
    other.notifyChanged();
}

}  // namespace mivora
