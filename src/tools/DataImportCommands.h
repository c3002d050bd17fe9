#pragma once

#include <string>
#include <vector>

namespace mivora {

// The import-transponders and merge commands of mivora-fdu. Each takes the
// arguments after its name and returns the exit status; -1 means wrong usage.
int importTranspondersCommand(const std::vector<std::string>& args);
int mergeCommand(const std::vector<std::string>& args);

extern const char* const kDataImportUsage;

}  // namespace mivora
