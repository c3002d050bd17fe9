#pragma once

#include "fdu/FduStatus.h"

#include <string>
#include <vector>

namespace mivora {

// What a load ended with, for the window and the command-line tool to show.
struct FduLoadResult {
    FduStatus status = FduStatus::Ok;  // of reading the file's bytes
    // The message that ends the load: a status text, "Cannot open file ...",
    // "error" for a corrupt compressed section. Empty when the load ran through.
    std::string error;
    std::string errorDetail;            // the system's reason, when there is one
    bool tablesEmptied = false;         // the file's top chunk could not be read
    std::vector<std::string> findings;  // what was skipped or repaired, one line each

    bool loaded() const { return error.empty() && !tablesEmptied; }
    bool clean() const { return loaded() && findings.empty(); }
};

struct FduSaveResult {
    FduStatus status = FduStatus::Ok;
    // "Cannot create file ...", a refusal naming the table and the limit, or
    // the status text; empty when the file was written.
    std::string error;
    std::string errorDetail;
    std::size_t bytesWritten = 0;

    bool saved() const { return error.empty(); }
};

}  // namespace mivora
