#pragma once

#include "database/ChangeJournal.h"
#include "settings/UiTexts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mivora {

class TDM_V2x;
class Table;

// The names of undo steps and the notices of deletes, built from a command and the row
// it acted on ("Delete satellite Hot Bird 13.0E"). Texts are Windows-1251, taken from
// the current language.
class StepNames {
public:
    explicit StepNames(TDM_V2x& dm);

    std::string text(UiText id) const;

    // Gives a completed command its shown name and the row to make current after an
    // undo or redo; run with the tables as the command left them.
    void describe(ChangeJournal::Command& command) const;

    // The name a pending row edit or insert takes as a step once posted; empty without one.
    std::string pendingStepName() const;

    // What a delete removed when that is more than one row ("Deleted satellite ... with
    // 32 transponders and 64 channels. ..."); empty for anything else.
    // A delete that left timers without their channel says so, also for a single row.
    std::string deleteNotice(const ChangeJournal::Command& command,
                             std::size_t timersWithoutChannel = 0) const;

    // How the row shows in a step name: a satellite's or channel's name, a
    // transponder's frequency, polarisation and symbol rate, and so on.
    std::string rowLabel(const Table& table, const std::vector<Value>& values,
                         const ChangeJournal::Command* command = nullptr) const;

    // "3 channels", "1 satellite" in the current language.
    std::string countText(const Table& table, std::size_t count) const;
    // The counted text of a table's rows (CountChannels), if its rows are counted.
    std::optional<UiText> countKey(const Table& table) const;

    // A step's name as a function of the language shown when it is called: the text
    // `key` with %1 and %2 filled in, or %1 the count of `counted` in that language.
    static std::function<std::string()> named(UiText key, std::string first,
                                              std::string second = {});
    static std::function<std::string()> namedCount(UiText key, UiText counted, std::int64_t count,
                                                   std::string second = {});

private:
    std::string serviceName(std::int64_t code, const ChangeJournal::Command* command) const;
    std::string ownerLabel(const Table& owners, std::int64_t code) const;
    std::string labelOf(const ChangeJournal::Entry& entry,
                        const ChangeJournal::Command& command) const;

    TDM_V2x& dm_;
};

}  // namespace mivora
