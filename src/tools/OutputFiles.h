#pragma once

// How every mivora-fdu command writes what it makes: a file through the safe write path,
// standard output checked at the end.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace mivora {

struct FduLoadResult;

// Writes text to path through the safe write path (a FIFO, a character device or
// /dev/stdout named as path is written in place), or to standard output when there is
// no path. False, with the reason on stderr, when it could not be written.
bool writeOutputText(const std::optional<std::string>& path, std::string_view text);

// True, with the reason on stderr, when output names the same file as one of inputs
// (through symbolic and hard links). A command then writes nothing and fails.
bool outputIsAnInput(const std::string& output, std::initializer_list<std::string> inputs);

// "mivora-fdu: MESSAGE" on stderr, one line whatever the message holds: control
// characters and terminal escapes shown escaped (printableText).
void printError(std::string_view message);
// A message of several lines: the first after "mivora-fdu: ", each line made printable.
void printErrorLines(std::string_view message);
std::string printableLines(std::string_view message);

// The message the window shows for a file that gave no database (in English), or empty.
std::string loadFailure(const FduLoadResult& result, const std::string& path);

// Sends std::cout through a buffer of its own that keeps the first write error, and makes
// a broken pipe a write error rather than a silent end by signal. Called once at start.
void checkStandardOutput();

// Flushes standard output; false, with the system's reason on stderr, when anything
// written to it was lost (a full disk, a closed pipe). Called once before exit.
bool finishStandardOutput();

}  // namespace mivora
