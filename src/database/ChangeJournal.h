#pragma once

#include "database/TableObserver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mivora {

// Listens to every row change of the database's tables: keeps the
// unsaved-changes mark and records the changes of one command as a group,
// which is what undoing a whole command needs.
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
        const Table* table;
        Change change;
        std::vector<Value> before;
        std::vector<Value> after;
        std::vector<FieldChange> fields;
        int place;
        int toPlace;
    };
    struct Command {
        std::string name;
        std::vector<Entry> entries;
    };

    void recordChange(const Table& table, Change change, const std::vector<Value>& before,
                      const std::vector<Value>& after, int place, int toPlace) override;

    bool isModified() const { return modified_; }
    // Grows with every recorded change, so that a copy of the database can tell
    // whether it is still current.
    std::uint64_t revision() const { return revision_; }
    void setModified(bool modified) { modified_ = modified; }

    // Changes are kept only between beginCommand and the matching endCommand;
    // nested commands join the outermost one. Only the newest commands are kept.
    static constexpr std::size_t kCommandsKept = 20;
    void beginCommand(const std::string& name);
    void endCommand();
    bool inCommand() const { return depth_ > 0; }
    const std::vector<Command>& commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }

    // While suspended (loading a file) nothing marks the database changed.
    void suspend() { ++suspended_; }
    void resume() {
        if (suspended_ > 0)
            --suspended_;
    }

private:
    bool modified_ = false;
    std::uint64_t revision_ = 0;
    int depth_ = 0;
    int suspended_ = 0;
    std::vector<Command> commands_;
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

private:
    ChangeJournal& journal_;
};

}  // namespace mivora
