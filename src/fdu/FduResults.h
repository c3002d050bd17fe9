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
    // Why, in plain words, when it is known: the system's reason for a file that
    // cannot be opened, the section and the damage for one that cannot be read.
    std::string errorDetail;
    bool tablesEmptied = false;         // the file's top chunk could not be read
    std::vector<std::string> findings;  // what was skipped or repaired, one line each

    bool loaded() const { return error.empty() && !tablesEmptied; }
    bool clean() const { return loaded() && findings.empty(); }
};

// The message of an Open that gave no database: the status text as the first line,
// then the file's name, then what is known of the section and the reason.
std::string openFailureMessage(const FduLoadResult& result, const std::string& fileName);
// The lines after the first: for a window that shows the status text in its language.
std::string openFailureDetails(const FduLoadResult& result, const std::string& fileName);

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
