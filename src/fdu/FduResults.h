#pragma once

#include "fdu/FduMessage.h"
#include "fdu/FduStatus.h"

#include <functional>
#include <string>
#include <vector>

namespace mivora {

// The message a load or a save ended with, in English for the tool and as keys and
// arguments for a window in another language.
struct FduOutcomeText {
    // The message that ends it: a status text, "Cannot open file ...", "Cannot create
    // file ...", a refusal naming the table and the limit; empty when all went through.
    std::string error;
    // Why, in plain words, when it is known: the system's reason for a file that cannot
    // be opened or written, the section and the damage for one that cannot be read.
    std::string errorDetail;
    FduMessage errorMessage;  // error and errorDetail as keys and arguments
    FduMessage detail;

    void setError(FduMessage message) {
        error = englishText(message);
        errorMessage = std::move(message);
    }
    void setDetail(FduMessage message) {
        errorDetail = englishText(message);
        detail = std::move(message);
    }
};

// What a load ended with, for the window and the command-line tool to show.
struct FduLoadResult : FduOutcomeText {
    FduStatus status = FduStatus::Ok;         // of reading the file's bytes
    bool tablesEmptied = false;               // the file's top chunk could not be read
    std::vector<FduMessage> findingMessages;  // what was skipped or repaired, one line each

    // The findings in English. Made when asked for: most loads are never shown in English.
    std::vector<std::string> findings() const;
    bool loaded() const { return error.empty() && !tablesEmptied; }
    bool clean() const { return loaded() && findingMessages.empty(); }
};

// A status code's text in the window's language.
using FduStatusTexts = std::function<std::string(FduStatus)>;

// The message of an Open that gave no database, as the window and mivora-fdu both show it:
// the status text or what stopped the load as the first line, then the file's name, then
// what is known of the section and the reason. In English without templates.
std::string openFailureMessage(const FduLoadResult& result, const std::string& fileName,
                               const FduTemplates& templates = {},
                               const FduStatusTexts& statusTexts = {});
// The lines after the first, in the language of templates: for a window that shows the
// status text in its language.
std::string openFailureDetails(const FduLoadResult& result, const std::string& fileName,
                               const FduTemplates& templates = {});

struct FduSaveResult : FduOutcomeText {
    FduStatus status = FduStatus::Ok;
    std::size_t bytesWritten = 0;

    bool saved() const { return error.empty(); }
};

}  // namespace mivora
