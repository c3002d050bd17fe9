/*
 * Carries the messages and results of the commands to stderr, to files and to standard output.
 * Text meant for the terminal passes through printableText, by line where a message has several.
 * Standard output gets its own stream buffer, which remembers the first write error, so
 * checkStandardOutput has to run before any output and finishStandardOutput after the last.
 */
#include "OutputFiles.h"

#include "exchange/ShownText.h"
#include "fdu/FduResults.h"
#include "fdu/ReplaceFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace mivora {

void printError(std::string_view message) {
    std::cerr << "mivora-fdu: " << printableText(message) << "\n";
}

std::string printableLines(std::string_view message) {
    std::string out;
    // The <= gives the text after a final line break a pass of its own: "a\n" becomes "a" and an
    // empty line, so the break is kept. An empty message also takes one pass.
    for (std::size_t start = 0; start <= message.size();) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        out += (start == 0 ? "" : "\n") + printableText(message.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void printErrorLines(std::string_view message) {
    std::cerr << "mivora-fdu: " << printableLines(message) << "\n";
}

std::string loadFailure(const FduLoadResult& result, const std::string& path) {
    if (result.loaded())
        return {};
    std::string message = openFailureMessage(result, path);
    // The name escaped here, so that a line break in it cannot pass for a line of the message.
    const std::string shown = printableText(path);
    // The search goes on behind the inserted text, so a path that occurs again within its escaped
    // form is not replaced twice. An empty path is left out because find would match it at every
    // position.
    if (shown != path && !path.empty())
        for (std::size_t at = message.find(path); at != std::string::npos;
             at = message.find(path, at + shown.size()))
            message.replace(at, path.size(), shown);
    return message;
}

bool writeOutputText(const std::optional<std::string>& path, std::string_view text) {
    if (!path) {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        std::cout.flush();
        return static_cast<bool>(std::cout);
    }
    ReplaceOptions options;
    options.streamsInPlace = true;
    const ReplaceResult written = replaceFile(*path, text, options);
    if (!written.written)
        printError(englishText(replaceFailure(*path, written)));
    return written.written;
}

bool outputIsAnInput(const std::string& output, std::initializer_list<std::string> inputs) {
    for (const std::string& input : inputs)
        if (isSameFile(output, input)) {
            printError(englishText(outputIsInputMessage(output, input)));
            return true;
        }
    return false;
}

namespace {

// Writes to descriptor 1 in large blocks; after the first failure it drops the rest and
// keeps the system's reason.
class CheckedOutput : public std::streambuf {
public:
    CheckedOutput() { setp(buffer_, buffer_ + sizeof buffer_); }
    int error() const { return error_; }

protected:
    // Called when the buffer is full. Once drain has emptied it there is room for c, which is
    // stored as the first character of the next block; an eof argument only drains.
    int_type overflow(int_type c) override {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    // Repeats until the whole block is out, since write may take only part of it: 65536 bytes of
    // which 4096 are taken leave 61440 for the next turn. A call broken off by a signal is simply
    // repeated.
    bool drain() {
        const char* from = pbase();
        std::size_t left = static_cast<std::size_t>(pptr() - pbase());
        while (left > 0 && error_ == 0) {
            const ssize_t n = ::write(1, from, left);
            if (n < 0 && errno == EINTR)
                continue;
            // A result of 0 counts as EIO; otherwise the loop would turn forever without progress.
            if (n <= 0)
                error_ = n < 0 ? errno : EIO;
            else {
                from += n;
                left -= static_cast<std::size_t>(n);
            }
        }
        // Also emptied after a failure, which is how the rest of the output gets dropped.
        setp(buffer_, buffer_ + sizeof buffer_);
        return error_ == 0;
    }

    char buffer_[64 * 1024];
    int error_ = 0;
};

// Never destroyed: the streams flush once more at exit, after every static is gone.
CheckedOutput& checkedOutput() {
    static CheckedOutput* const output = new CheckedOutput;
    return *output;
}

}  // namespace

void checkStandardOutput() {
    // With the signal ignored, writing to a closed pipe returns EPIPE, which drain can keep as the
    // error.
    std::signal(SIGPIPE, SIG_IGN);
    std::cout.rdbuf(&checkedOutput());
}

bool finishStandardOutput() {
    std::cout.flush();
    int code = 0;
    // The kept error says something about std::cout only while the checked buffer is installed.
    if (std::cout.rdbuf() == &checkedOutput())
        code = checkedOutput().error();
    // C stdio has a buffer of its own, so it is flushed too; its error is used only if no earlier
    // one was kept.
    if (std::fflush(stdout) != 0 && code == 0)
        code = errno;
    if (code == 0 && std::cout)
        return true;
    std::cerr << "mivora-fdu: cannot write to standard output: " << std::strerror(code ? code : EIO)
              << "\n";
    return false;
}

}  // namespace mivora
