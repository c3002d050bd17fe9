#pragma once

#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduDocument.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mivora::test {

using Bytes = std::vector<std::uint8_t>;

void put16At(Bytes& bytes, std::size_t offset, std::uint16_t value);
void put32At(Bytes& bytes, std::size_t offset, std::uint32_t value);
std::uint16_t get16At(const Bytes& bytes, std::size_t offset);
std::uint32_t get32At(const Bytes& bytes, std::size_t offset);

// A section payload: the 16-byte header with the count, then count records.
Bytes sectionPayload(std::uint16_t count, std::size_t recordSize);
std::uint8_t* record(Bytes& payload, std::size_t recordSize, std::size_t index);
// A service-name or network-name section as the writer lays it out.
Bytes namesPayload(const std::vector<std::string>& names);

enum class Packing { Stored, StoredWithCrc, Compressed };

// A chunk: header and payload, packed as asked.
Bytes makeChunk(std::uint32_t tag, const Bytes& payload, Packing packing = Packing::Stored);
Bytes makeRawChunk(std::uint32_t tag, std::uint32_t dataSize, std::uint32_t check,
                   std::uint8_t method, const Bytes& payload);

// A directory chunk listing the chunks in slot order; a slot holding an empty
// chunk is left unused.
Bytes makeDirectory(const std::vector<Bytes>& chunks,
                    std::optional<std::uint16_t> count = std::nullopt);
// A directory whose slots point at the given payload offsets, with tail
// placed at the first sub-chunk offset (5896).
Bytes makeDirectoryWithOffsets(const std::vector<std::uint32_t>& offsets, const Bytes& tail);
// A file whose top chunk is a directory of the chunks.
Bytes makeFile(const std::vector<Bytes>& chunks, std::optional<std::uint16_t> count = std::nullopt);
// A file whose top chunk is the given chunk.
Bytes makeTopChunkFile(const Bytes& chunk);

// The sections of a saved file: each slot's header and unpacked payload,
// unpacked with zlib itself.
struct SavedSection {
    std::uint32_t tag = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t check = 0;
    std::uint8_t method = 0;
    Bytes payload;
};
std::vector<SavedSection> savedSections(const Bytes& file);
const SavedSection& sectionOf(const std::vector<SavedSection>& sections, std::uint32_t tag);

// One database with its file object, as the window holds them.
struct Database {
    Database();
    TDM_V2x dm;
    CFdu fdu;

    FduLoadResult load(const Bytes& file, const std::string& name = "test.fdu");
    Bytes save();
    // The section payload written for tag by a save of the tables.
    Bytes savedPayload(std::uint32_t tag);

    // Values of one field over all rows of a table, in row order.
    std::vector<Value> column(Table& table, const std::string& field);
};

std::string cp(const char* utf8);

// Every message of a result is kept as a key and its arguments as well, and the key's
// English is the text given: the window can show each in the user's language.
void expectKeyedMessages(const FduLoadResult& result);
void expectKeyedMessages(const FduSaveResult& result);

// Whether a finding of the load contains text.
bool mentions(const FduLoadResult& result, const std::string& text);

// A folder of its own under /tmp, removed with all it holds (read-only parts too).
class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // The names of what it holds, sorted.
    std::vector<std::string> names() const;
    // Whether a write left one of its temporary files behind.
    bool hasTemporaries() const;

private:
    std::filesystem::path path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string contents(const std::string& path);
void writeText(const std::string& path, const std::string& text);

// The first few differences between two dumps, for a readable failure.
std::string differences(
    const nlohmann::ordered_json& expected,
    const nlohmann::ordered_json& actual);  // Windows-1251 bytes of a UTF-8 text

}  // namespace mivora::test
