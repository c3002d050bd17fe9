#pragma once

#include "OutputFiles.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"
#include "textcoding/Cp1251.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the commands of mivora-fdu share: opening a file as the editor does,
// reading options, writing the result.
namespace mivora {

// A database opened as the editor opens it; the reason on stderr when it cannot be.
struct OpenedDatabase {
    TDM_V2x dm;
    CFdu fdu;
    bool open(const std::string& path, const TimerNames& names = TimerNames::builtIn()) {
        dm.DataModuleCreate(names);
        const FduLoadResult result = loadFduFile(dm, fdu, path);
        if (const std::string failure = loadFailure(result, path); !failure.empty()) {
            printErrorLines(failure);
            return false;
        }
        for (const std::string& line : result.findings())
            printError(path + ": " + line);
        return true;
    }
};

// Options of the form --name VALUE or --flag after the positional arguments.
struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::optional<std::string>>> options;
    bool valid = true;

    Arguments(const std::vector<std::string>& args, const std::vector<std::string>& withValue) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (!a.starts_with("--")) {
                positional.push_back(a);
                continue;
            }
            const bool takesValue =
                std::find(withValue.begin(), withValue.end(), a) != withValue.end();
            if (takesValue && i + 1 >= args.size()) {
                valid = false;
                return;
            }
            options.emplace_back(a, takesValue ? std::optional(args[++i]) : std::nullopt);
        }
    }
    bool has(const std::string& name) const {
        for (const auto& option : options)
            if (option.first == name)
                return true;
        return false;
    }
    std::optional<std::string> value(const std::string& name) const {
        for (const auto& option : options)
            if (option.first == name)
                return option.second;
        return std::nullopt;
    }
    // Every value of an option that may be given more than once.
    std::vector<std::string> values(const std::string& name) const {
        std::vector<std::string> all;
        for (const auto& option : options)
            if (option.first == name && option.second)
                all.push_back(*option.second);
        return all;
    }
    bool onlyKnown(const std::vector<std::string>& known) const {
        for (const auto& option : options)
            if (std::find(known.begin(), known.end(), option.first) == known.end())
                return false;
        return true;
    }
};

// Text to OUT through the safe write path, or to standard output; see OutputFiles.h.
inline bool writeOutput(const std::optional<std::string>& path, const std::string& text) {
    return writeOutputText(path, text);
}

inline std::optional<std::int64_t> wholeNumberArgument(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A favourite group given by its number (1 to 16) or its name; none when no group is.
inline std::optional<std::int64_t> groupCodeNamed(const TDM_V2x& dm, const std::string& text) {
    const Table& groups = dm.GroupFavTable;
    const std::string name = cp1251FromUtf8(text);
    const std::optional<std::int64_t> number = wholeNumberArgument(text);
    for (int place = 1; place <= groups.totalCount(); ++place)
        if ((number &&
             groups.valueOf(groups.rowIdAtPlace(place), *dm.GroupFavTableN) == Value(*number)) ||
            (!number &&
             groups.valueOf(groups.rowIdAtPlace(place), *dm.GroupFavTableName).asText() == name))
            return groups.valueOf(groups.rowIdAtPlace(place), *dm.GroupFavTableCode).asInteger();
    return std::nullopt;
}

// Writes the database as Save does; the reason on stderr when it cannot.
inline bool saveOutput(TDM_V2x& dm, CFdu& fdu, const std::string& path) {
    const FduSaveResult saved = saveFduFile(dm, fdu, path);
    if (!saved.saved()) {
        printError(saved.error + (saved.errorDetail.empty() ? "" : ": " + saved.errorDetail));
        return false;
    }
    return true;
}

}  // namespace mivora
