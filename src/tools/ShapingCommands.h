#pragma once

#include <string>
#include <vector>

namespace mivora {

// The sort and rename commands of mivora-fdu. Each takes the arguments after its name and
// returns the exit status; -1 means wrong usage.
int sortCommand(const std::vector<std::string>& args);
int renameCommand(const std::vector<std::string>& args);

extern const char* const kSortUsage;
extern const char* const kRenameUsage;

}  // namespace mivora
