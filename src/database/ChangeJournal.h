#pragma once

#include "database/TableObserver.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mivora {

// Listens to every row change of the database's tables and keeps them as
// commands that can be undone and done again. A command is what one named
// operation of the editor changed; a change outside one (a cell edit in a
// grid) becomes a command of its own. The database is unchanged exactly when
// the command index stands at the clean mark set by the last Open or Save.
class ChangeJournal : public ChangeRecorder {
public:
    struct FieldChange {
        int field;
        Value before;
        Value after;
    };
    // An update keeps only the fields it changed; an insert or removal keeps
    // the whole row (in after or before).
    struct Entry {
        Table* table;
        Change change;
        RowId row;
        std::vector<Value> before;
        std::vector<Value> after;
        std::vector<FieldChange> fields;
        int place;
        int toPlace;
        std::uint64_t seq;
        std::int64_t nextCodeBefore;
    };
    // State outside the tables (counters) as a listener captured it.
    struct StateChange {
        int listener;
        std::vector<std::int64_t> before;
        std::vector<std::int64_t> after;
    };
    // What a repeated change acts on: one field of one row (kPlace: the row's place).
    struct RepeatKey {
        Table* table = nullptr;
        RowId row = kNoRow;
        int field = kPlace;
        static constexpr int kPlace = -1;
        bool operator==(const RepeatKey&) const = default;
    };
    struct Command {
        std::string name;
        // What the window shows ("Delete satellite Hot Bird 13.0E"); the name when empty.
        std::string displayName;
        // Renders the shown name in the language of the moment from what the step is (its
        // text and arguments, held by the function), so a change of language renames it.
        std::function<std::string()> render;
        // The row the command acted on, to make it current after an undo or redo.
        Table* table = nullptr;
        RowId row = kNoRow;
        std::vector<Entry> entries;
        std::vector<StateChange> states;
        std::size_t bytes = 0;
        // Set on a change that a repetition right after it joins (a spin button held).
        std::optional<RepeatKey> repeat;
        std::string shownName() const {
            if (render)
                return render();
            return displayName.empty() ? name : displayName;
        }
    };

    // Everything outside the tables that follows the history listens to the journal, one
    // way for every piece: state that commands change (counters) through capture and
    // restore, state derived from rows (caches) through replayed, the views through the
    // large replay calls, and the window through changed. Each part may be left empty.
    struct Listener {
        // Captured when a command begins and ends; undo and redo put back what it was.
        std::function<std::vector<std::int64_t>()> capture = nullptr;
        std::function<void(const std::vector<std::int64_t>&)> restore = nullptr;
        // After a step was undone or redone, with the step: rows it put back are in place.
        std::function<void(const Command& step)> replayed = nullptr;
        // Around a replay of more than kManyChanges changes, so that views can be detached
        // and filled once instead of following every change.
        std::function<void()> largeReplayBegins = nullptr;
        std::function<void()> largeReplayEnded = nullptr;
        // After every change of the history or of the saved mark: a command recorded, a
        // step undone or redone, a save, the history cleared. Called in the middle of
        // operations: a listener that needs the database whole defers its work.
        std::function<void()> changed = nullptr;
    };
    int addListener(Listener listener);
    void removeListener(int id);

    void recordChange(Table& table, const RowChange& change) override;
    void beginOperation() override;
    void endOperation() override;

    // --- the unsaved-changes mark
    bool isModified() const;
    // Grows with every change of the tables, undo and redo included, so that a copy of
    // the database can tell whether it is still current.
    std::uint64_t revision() const { return revision_; }
    // false: the state now is the saved one (the clean mark moves here);
    // true: it differs from the saved one until the next clean mark.
    void setModified(bool modified);
    void markClean() { setModified(false); }
    // The number of commands done in the saved state; none when no command index
    // reaches it (its commands were dropped, or redone ones replaced).
    std::optional<std::size_t> cleanPosition() const {
        if (clean_ == kNoCleanPoint || forcedModified_)
            return std::nullopt;
        return clean_;
    }
    // Puts back a saved point taken from cleanPosition (after writing a copy elsewhere).
    void restoreCleanPosition(std::optional<std::size_t> position);

    // --- commands. Nested commands join the outermost one.
    static constexpr std::size_t kCommandsKept = 1000;
    static constexpr std::size_t kBytesKept = 64u << 20;
    void beginCommand(const std::string& name);
    void endCommand();
    bool inCommand() const { return depth_ > 0; }
    // Describes the command being recorded (or, outside one, the newest).
    void describeCommand(std::string displayName, Table* table = nullptr, RowId row = kNoRow);
    void describeCommand(std::function<std::string()> render, Table* table = nullptr,
                         RowId row = kNoRow);
    // Called with every command as it is completed, the tables as it left them, to
    // give it the name and the row the window shows.
    void setCommandDescriber(std::function<void(Command&)> describer) {
        describer_ = std::move(describer);
    }
    // Commands done (before position()) and undone (from it on), oldest first.
    const std::vector<Command>& commands() const { return commands_; }
    std::size_t position() const { return position_; }
    std::vector<std::string> commandNames() const;
    // Forgets every command; the unsaved-changes mark stays as it is.
    void clearCommands();
    // A new file: no commands, and unchanged.
    void clear();

    bool canUndo() const { return position_ > 0 && depth_ == 0; }
    bool canRedo() const { return position_ < commands_.size() && depth_ == 0; }
    std::string undoName() const { return canUndo() ? commands_[position_ - 1].shownName() : ""; }
    std::string redoName() const { return canRedo() ? commands_[position_].shownName() : ""; }

    // A step that could not be replayed: a row it names is gone, or its id or Code is
    // taken. The step stays where it was in the history with what was applied of it taken
    // back, so the tables stand as they did before it was begun; the steps of the same
    // replay before it stay done, those after it are not tried.
    struct ReplayFailure {
        std::string step;  // its shown name
        bool undoing = true;
        std::string reason;  // what the tables refused, in English
    };
    // Undoes or redoes whole steps until `position` are done: the one way every step is
    // replayed. A replay of more than kManyChanges changes is bracketed by the listeners'
    // large replay calls. False when `position` lies beyond the history or a step could
    // not be replayed (replayFailure() then says which).
    static constexpr std::size_t kManyChanges = 64;
    bool goTo(std::size_t position);
    // One step back or forward; the command, or null when none was replayed.
    const Command* undo();
    const Command* redo();
    // The last step the latest replay completed; null when it completed none.
    const Command* lastReplayed() const { return lastReplayed_; }
    // Why the latest replay stopped; empty when it went through.
    const std::optional<ReplayFailure>& replayFailure() const { return failure_; }
    bool isReplaying() const { return replaying_; }
    bool isRecording() const override { return suspended_ == 0 && !replaying_; }

    // While suspended (loading a file, renumbering at save) nothing is recorded
    // and nothing marks the database changed.
    void suspend() { ++suspended_; }
    void resume() {
        if (suspended_ > 0)
            --suspended_;
    }

    // A change marked as repeatable joins the newest step when that step was the same
    // repetition (the same field of the same row) less than kRepeatJoins before, nothing
    // came in between (another step, an undo or redo, a save), and the newest step is
    // not the saved state: undoing it then puts back the value before the first repetition.
    static constexpr std::chrono::milliseconds kRepeatJoins{1000};
    void markRepeatable(RepeatKey key);
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Tests give a clock of their own; the steady clock otherwise.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Exchanges the recorded history with another journal (their databases
    // exchanged their tables); `counterpart` maps a table of `other` to the
    // table of this journal's database that took its rows, and back.
    void swapHistory(ChangeJournal& other, const std::function<Table*(Table*)>& counterpart);

private:
    void openCommand(std::string name);
    void closeCommand();
    void dropRedo();
    void trim();
    std::vector<std::int64_t> captureState(int listener) const;
    bool joinsNewest(const Command& command) const;
    void join(Command command);
    void endRepeats() { repeatOpen_ = false; }
    void notifyChanged();
    bool replayStep(bool forward);
    bool applyEntry(const Entry& entry, bool forward, std::string& reason);
    bool applyEntries(const std::vector<const Entry*>& entries, bool forward,
                      std::vector<const Entry*>& applied, std::string& reason);
    bool rollBack(const std::vector<const Entry*>& applied, bool forward);

    static constexpr std::size_t kNoCleanPoint = static_cast<std::size_t>(-1);

    int depth_ = 0;
    int suspended_ = 0;
    std::uint64_t revision_ = 0;
    bool replaying_ = false;
    bool forcedModified_ = false;
    std::vector<Command> commands_;
    std::size_t position_ = 0;
    std::size_t clean_ = 0;
    Command open_;  // being recorded, while commandOpen_
    bool commandOpen_ = false;
    std::vector<std::pair<int, std::vector<std::int64_t>>> openStates_;  // when it began
    std::size_t bytes_ = 0;
    std::map<int, Listener> listeners_;
    int nextListener_ = 1;
    std::function<void(Command&)> describer_;
    const Command* lastReplayed_ = nullptr;
    std::optional<ReplayFailure> failure_;
    Clock clock_;
    bool repeatOpen_ = false;  // the newest step may take a repetition
    std::chrono::steady_clock::time_point repeatedAt_{};
};

// Groups the changes of one command for as long as it lives.
class CommandScope {
public:
    CommandScope(ChangeJournal& journal, const std::string& name) : journal_(journal) {
        journal_.beginCommand(name);
    }
    ~CommandScope() { journal_.endCommand(); }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
    void describe(std::string displayName, Table* table = nullptr, RowId row = kNoRow) {
        journal_.describeCommand(std::move(displayName), table, row);
    }
    void describe(std::function<std::string()> render, Table* table = nullptr, RowId row = kNoRow) {
        journal_.describeCommand(std::move(render), table, row);
    }
    void markRepeatable(ChangeJournal::RepeatKey key) { journal_.markRepeatable(key); }

private:
    ChangeJournal& journal_;
};

}  // namespace mivora
