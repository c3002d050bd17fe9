/*
 * Finds command names and the help for one command by reading the usage text itself. The text is
 * cut into lines, and commandOf decides whether a line starts a command or explains the one
 * before; both public lookups rest on that decision. The views point into the caller's text, while
 * the results are copies.
 */
#include "ToolHelp.h"

#include <algorithm>

namespace mivora {

namespace {

// The trailing blank is part of the match, so the program name has to be a whole word followed by
// something.
constexpr std::string_view kProgram = "mivora-fdu ";

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    // A final line break adds no empty line, but empty lines in the middle are kept.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The command a line starts, or empty for a line that explains the one before.
std::string_view commandOf(std::string_view line) {
    if (line.starts_with("usage:"))
        line.remove_prefix(6);
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos || line.substr(start, kProgram.size()) != kProgram)
        return {};
    line.remove_prefix(start + kProgram.size());
    return line.substr(0, line.find(' '));
}

}  // namespace

std::vector<std::string> toolCommandNames(std::string_view usage) {
    std::vector<std::string> names;
    for (const std::string_view line : linesOf(usage)) {
        const std::string_view name = commandOf(line);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    }
    return names;
}

std::string toolCommandUsage(std::string_view usage, std::string_view command) {
    std::string out;
    // Carries the decision from a command's line to the explaining lines below it. Lines before
    // the first command belong to none, and a command listed more than once gets all its parts.
    bool inCommand = false;
    for (const std::string_view line : linesOf(usage)) {
        const std::string_view name = commandOf(line);
        if (!name.empty())
            inCommand = name == command;
        if (!inCommand)
            continue;
        if (!name.empty()) {
            // Every line that names the command reads as a line of usage.
            const std::size_t at = line.find(kProgram);
            // Seven blanks are as wide as "usage: ", so further forms of the command line up under
            // the first, wherever they stood in the full text.
            out += (out.empty() ? "usage: " : "       ") + std::string(line.substr(at)) + "\n";
        } else {
            out += std::string(line) + "\n";
        }
    }
    return out;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

}  // namespace mivora
