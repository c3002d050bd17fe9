#include "database/ChangeJournal.h"

#include "database/ReplayTarget.h"

#include <algorithm>
#include <unordered_map>

namespace mivora {

namespace {

std::size_t bytesOf(const std::vector<Value>& values) {
    std::size_t bytes = values.capacity() * sizeof(Value);
    for (const Value& v : values)
        if (v.isText())
            bytes += v.asText().size();
    return bytes;
}

std::size_t bytesOf(const ChangeJournal::Entry& entry) {
    std::size_t bytes = sizeof(entry) + bytesOf(entry.before) + bytesOf(entry.after);
    bytes += entry.fields.capacity() * sizeof(ChangeJournal::FieldChange);
    return bytes;
}

// The name of a change made outside a named command.
std::string nameOf(const ChangeJournal::Entry& entry, const ReplayTarget* table) {
    switch (entry.change) {
        case ChangeRecorder::Change::Updated:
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

int ChangeJournal::addStateHook(StateHook hook) {
    const int id = nextHook_++;
    hooks_[id] = std::move(hook);
    return id;
}

void ChangeJournal::removeStateHook(int id) {
    hooks_.erase(id);
}

std::vector<std::int64_t> ChangeJournal::captureState(int hook) const {
    auto it = hooks_.find(hook);
    if (it == hooks_.end() || !it->second.capture)
        return {};
    return it->second.capture();
}

void ChangeJournal::recordChange(Table& table, const RowChange& change) {
    if (suspended_ > 0 || replaying_)
        return;
    ++revision_;
    if (change.change == Change::Emptied) {
        // Every recorded row of the table is gone: no command can be undone.
        commands_.clear();
        position_ = 0;
        bytes_ = 0;
        clean_ = kNoCleanPoint;
        if (commandOpen_)
            open_.entries.clear();
        return;
    }
    Entry entry{&table, change.change, change.row,     {},         {},
                {},     change.place,  change.toPlace, change.seq, change.nextCodeBefore};
    if (change.change == Change::Updated) {
        if (!change.updates)
            return;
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
    const bool alone = !commandOpen_;
    if (alone)
        openCommand("");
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
    for (std::size_t i = command.entries.size(); i-- > 0;) {
        ChangeJournal::Entry& entry = command.entries[i];
        if (entry.change == ChangeRecorder::Change::Removed) {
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
    std::size_t out = 0;
    for (std::size_t i = 0; i < command.entries.size(); ++i) {
        if (folded[i]) {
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

void ChangeJournal::openCommand(std::string name) {
    open_ = Command();
    open_.name = std::move(name);
    commandOpen_ = true;
    openStates_.clear();
    if (suspended_ > 0)
        return;
    for (const auto& [id, hook] : hooks_)
        if (hook.capture)
            openStates_.emplace_back(id, hook.capture());
}

void ChangeJournal::closeCommand() {
    if (!commandOpen_)
        return;
    Command command = std::move(open_);
    commandOpen_ = false;
    if (suspended_ == 0) {
        for (auto& [id, before] : openStates_) {
            std::vector<std::int64_t> after = captureState(id);
            if (after != before)
                command.states.push_back({id, std::move(before), std::move(after)});
        }
    }
    openStates_.clear();
    if (command.entries.empty() && command.states.empty())
        return;
    foldUpdatesOfRemovedRows(command);
    if (command.name.empty())
        command.name = command.entries.empty()
                           ? "Change"
                           : nameOf(command.entries.front(),
                                    command.entries.front().table
                                        ? replayTargetOf(*command.entries.front().table)
                                        : nullptr);
    if (describer_)
        describer_(command);
    dropRedo();
    bytes_ += command.bytes;
    commands_.push_back(std::move(command));
    ++position_;
    trim();
}

void ChangeJournal::dropRedo() {
    if (position_ >= commands_.size())
        return;
    for (std::size_t i = position_; i < commands_.size(); ++i)
        bytes_ -= commands_[i].bytes;
    commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(position_), commands_.end());
    if (clean_ != kNoCleanPoint && clean_ > position_)
        clean_ = kNoCleanPoint;
}

void ChangeJournal::trim() {
    std::size_t drop = 0;
    std::size_t bytes = bytes_;
    while (commands_.size() - drop > 1 &&
           (commands_.size() - drop > kCommandsKept || bytes > kBytesKept)) {
        bytes -= commands_[drop].bytes;
        ++drop;
    }
    if (drop == 0)
        return;
    commands_.erase(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(drop));
    bytes_ = bytes;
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
    if (depth_++ == 0 && !replaying_)
        openCommand(name);
}

void ChangeJournal::endCommand() {
    if (depth_ == 0)
        return;
    if (--depth_ == 0)
        closeCommand();
}

void ChangeJournal::describeCommand(std::string displayName, Table* table, RowId row) {
    Command* command = commandOpen_ ? &open_ : position_ > 0 ? &commands_[position_ - 1] : nullptr;
    if (!command)
        return;
    command->displayName = std::move(displayName);
    command->render = nullptr;
    command->table = table;
    command->row = row;
}

void ChangeJournal::describeCommand(std::function<std::string()> render, Table* table, RowId row) {
    Command* command = commandOpen_ ? &open_ : position_ > 0 ? &commands_[position_ - 1] : nullptr;
    if (!command)
        return;
    command->displayName.clear();
    command->render = std::move(render);
    command->table = table;
    command->row = row;
}

bool ChangeJournal::isModified() const {
    return forcedModified_ || (commandOpen_ && !open_.entries.empty()) || position_ != clean_;
}

void ChangeJournal::setModified(bool modified) {
    if (modified) {
        forcedModified_ = true;
        return;
    }
    forcedModified_ = false;
    clean_ = position_;
}

std::vector<std::string> ChangeJournal::commandNames() const {
    std::vector<std::string> names;
    names.reserve(commands_.size());
    for (const Command& command : commands_)
        names.push_back(command.shownName());
    return names;
}

void ChangeJournal::clearCommands() {
    const bool modified = isModified();
    commands_.clear();
    position_ = 0;
    bytes_ = 0;
    forcedModified_ = false;
    clean_ = modified ? kNoCleanPoint : 0;
}

void ChangeJournal::clear() {
    commands_.clear();
    position_ = 0;
    bytes_ = 0;
    forcedModified_ = false;
    clean_ = 0;
}

void ChangeJournal::applyEntry(const Entry& entry, bool forward) {
    ReplayTarget* target = entry.table ? replayTargetOf(*entry.table) : nullptr;
    if (!target)
        return;
    ReplayTarget& table = *target;
    switch (entry.change) {
        case Change::Inserted:
            if (forward)
                table.restoreRow(entry.row, entry.after, entry.place, entry.seq);
            else
                table.dropRow(entry.row);
            break;
        case Change::Removed:
            if (forward)
                table.dropRow(entry.row);
            else
                table.restoreRow(entry.row, entry.before, entry.place, entry.seq);
            break;
        case Change::Updated: {
            std::vector<std::pair<int, Value>> fields;
            fields.reserve(entry.fields.size());
            for (const FieldChange& change : entry.fields)
                fields.emplace_back(change.field, forward ? change.after : change.before);
            table.replaceFields(entry.row, fields);
            break;
        }
        case Change::Moved:
            table.moveRowToPlace(entry.row, forward ? entry.toPlace : entry.place);
            break;
        case Change::Emptied:
            break;
    }
    // Numbering goes back with the change that raised it, so that what is
    // done after an undo is numbered as if the undone had never been.
    if (!forward)
        table.restoreNextCode(entry.nextCodeBefore);
}

// Applies the entries in the order given; runs of rows coming back to one
// table are restored in one pass, and runs of moves in an unsorted table are
// made as one reorder.
void ChangeJournal::applyEntries(const std::vector<const Entry*>& inOrder, bool forward) {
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
        for (Table* table : tables)
            for (const Entry* entry : inOrder)
                if (entry->table == table)
                    entries.push_back(entry);
    }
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
            applyEntry(*entries[i], forward);
        } else if (change == Change::Moved) {
            std::vector<std::pair<int, int>> moves;
            moves.reserve(end - i);
            for (std::size_t k = i; k < end; ++k) {
                const Entry& e = *entries[k];
                const int from = forward ? e.place : e.toPlace;
                const int to = forward ? e.toPlace : e.place;
                if (from != to)
                    moves.emplace_back(from, to < from ? to : to + 1);
            }
            table->moveRecords(moves);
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
            if (!forward)
                table->restoreNextCode(entries[end - 1]->nextCodeBefore);
        }
        i = end;
    }
}

const ChangeJournal::Command* ChangeJournal::undo() {
    if (!canUndo())
        return nullptr;
    ++revision_;
    const Command& command = commands_[position_ - 1];
    {
        ReplayGuard guard(replaying_);
        std::vector<const Entry*> entries;
        entries.reserve(command.entries.size());
        for (auto it = command.entries.rbegin(); it != command.entries.rend(); ++it)
            entries.push_back(&*it);
        applyEntries(entries, false);
        for (auto it = command.states.rbegin(); it != command.states.rend(); ++it) {
            auto hook = hooks_.find(it->hook);
            if (hook != hooks_.end() && hook->second.restore)
                hook->second.restore(it->before);
        }
    }
    --position_;
    return &command;
}

const ChangeJournal::Command* ChangeJournal::redo() {
    if (!canRedo())
        return nullptr;
    ++revision_;
    const Command& command = commands_[position_];
    {
        ReplayGuard guard(replaying_);
        std::vector<const Entry*> entries;
        entries.reserve(command.entries.size());
        for (const Entry& entry : command.entries)
            entries.push_back(&entry);
        applyEntries(entries, true);
        for (const StateChange& state : command.states) {
            auto hook = hooks_.find(state.hook);
            if (hook != hooks_.end() && hook->second.restore)
                hook->second.restore(state.after);
        }
    }
    ++position_;
    return &command;
}

bool ChangeJournal::goTo(std::size_t position) {
    if (position > commands_.size() || depth_ > 0)
        return false;
    while (position_ > position)
        undo();
    while (position_ < position)
        redo();
    return true;
}

void ChangeJournal::swapHistory(ChangeJournal& other,
                                const std::function<Table*(Table*)>& counterpart) {
    std::swap(commands_, other.commands_);
    std::swap(position_, other.position_);
    std::swap(clean_, other.clean_);
    std::swap(forcedModified_, other.forcedModified_);
    std::swap(bytes_, other.bytes_);
    for (ChangeJournal* journal : {this, &other})
        for (Command& command : journal->commands_) {
            if (command.table)
                command.table = counterpart(command.table);
            for (Entry& entry : command.entries)
                entry.table = counterpart(entry.table);
        }
}

}  // namespace mivora
