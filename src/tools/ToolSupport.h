#pragma once

#include "OutputFiles.h"
#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <algorithm>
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
        std::string failure = result.error;
        if (!failure.empty() && !result.errorDetail.empty())
            failure += ": " + result.errorDetail;
        if (failure.empty() && result.tablesEmptied)
            failure = "the file's top chunk could not be read; nothing was loaded";
        if (!failure.empty()) {
            printError(path + ": " + failure);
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
