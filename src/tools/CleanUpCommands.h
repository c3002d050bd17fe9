#pragma once

#include <string>
#include <vector>

namespace mivora {

// The duplicates and prune commands of mivora-fdu. Each takes the arguments after its
// name and returns the exit status; -1 means wrong usage.
int duplicatesCommand(const std::vector<std::string>& args);
int pruneCommand(const std::vector<std::string>& args);

extern const char* const kCleanUpUsage;

}  // namespace mivora
