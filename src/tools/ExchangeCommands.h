#pragma once

#include <string>
#include <vector>

namespace mivora {

// The export, diff and apply-order commands of mivora-fdu. Each takes the
// arguments after its name and returns the exit status; -1 means wrong usage.
int exportCommand(const std::vector<std::string>& args);
int diffCommand(const std::vector<std::string>& args);
int applyOrderCommand(const std::vector<std::string>& args);

extern const char* const kExchangeUsage;

}  // namespace mivora
