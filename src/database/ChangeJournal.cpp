#include "database/ChangeJournal.h"

namespace mivora {

void ChangeJournal::recordChange(const Table& table, Change change,
                                 const std::vector<Value>& before, const std::vector<Value>& after,
                                 int place, int toPlace) {
    if (suspended_ > 0)
        return;
    modified_ = true;
    ++revision_;
    if (depth_ == 0 || commands_.empty())
        return;
    Entry entry{&table, change, {}, {}, {}, place, toPlace};
    if (change == Change::Updated) {
        for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
            if (!(before[i] == after[i]))
                entry.fields.push_back({static_cast<int>(i), before[i], after[i]});
    } else if (change != Change::Moved) {
        entry.before = before;
        entry.after = after;
    }
    commands_.back().entries.push_back(std::move(entry));
}

void ChangeJournal::beginCommand(const std::string& name) {
    if (depth_++ == 0) {
        if (commands_.size() >= kCommandsKept)
            commands_.erase(commands_.begin());
        commands_.push_back({name, {}});
    }
}

void ChangeJournal::endCommand() {
    if (depth_ == 0)
        return;
    if (--depth_ == 0 && !commands_.empty() && commands_.back().entries.empty())
        commands_.pop_back();
}

}  // namespace mivora
