#include "database/ChangeJournal.h"

namespace mivora {

void ChangeJournal::recordChange(const Table& table, Change change,
                                 const std::vector<Value>& before, const std::vector<Value>& after,
                                 int place, int toPlace) {
    if (suspended_ > 0)
        return;
    modified_ = true;
    if (depth_ > 0 && !commands_.empty())
        commands_.back().entries.push_back({&table, change, before, after, place, toPlace});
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
