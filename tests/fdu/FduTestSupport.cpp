/*
 * Builds FDU images byte by byte for the tests and takes saved ones apart again with zlib, so that
 * the reader and writer are checked against an independent layout. Data flows one way: a payload
 * is wrapped into a chunk, chunks into a directory, the directory into a file, which
 * Database::load reads into the tables. Database::save writes those tables out, and savedSections
 * splits the result by the same offsets. Those offsets are repeated as numbers in the builders and
 * in savedSections, so a change of layout must be made in both.
 */
#include "FduTestSupport.h"

#include "textcoding/Cp1251.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mivora::test {

// Low byte first: 0x1234 is stored as 34 12. The access through at() makes a wrong offset throw
// instead of writing past the buffer.
void put16At(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void put32At(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    put16At(bytes, offset, static_cast<std::uint16_t>(value));
    put16At(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t get16At(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

std::uint32_t get32At(const Bytes& bytes, std::size_t offset) {
    return get16At(bytes, offset) | (static_cast<std::uint32_t>(get16At(bytes, offset + 2)) << 16);
}

// Records start out as zeros, so a test sets just the fields it is about.
Bytes sectionPayload(std::uint16_t count, std::size_t recordSize) {
    Bytes payload(16 + recordSize * count, 0);
    put16At(payload, 0, count);
    return payload;
}

// The pointer goes into the payload's own buffer: anything that makes the payload grow can
// invalidate it. The index is not checked.
std::uint8_t* record(Bytes& payload, std::size_t recordSize, std::size_t index) {
    return payload.data() + 16 + recordSize * index;
}

Bytes namesPayload(const std::vector<std::string>& names) {
    Bytes payload = sectionPayload(static_cast<std::uint16_t>(names.size()), 4);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The offset is taken before the name is appended, so it is where the name will start,
        // counted from the start of the payload. For "ab" and "c" the table ends at 16 + 2 * 4 =
        // 24, which gives offsets 24 and 27, as "ab" takes three bytes with its zero.
        put32At(payload, 16 + 4 * i, static_cast<std::uint32_t>(payload.size()));
        payload.insert(payload.end(), names[i].begin(), names[i].end());
        payload.push_back(0);
    }
    return payload;
}

// The header fields are written as given and not compared with the payload, which lets a test
// build a chunk whose header is untrue.
Bytes makeRawChunk(std::uint32_t tag, std::uint32_t dataSize, std::uint32_t check,
                   std::uint8_t method, const Bytes& payload) {
    Bytes chunk(16, 0);
    put32At(chunk, 0, tag);
    put32At(chunk, 4, dataSize);
    put32At(chunk, 8, check);
    chunk[12] = method;
    chunk.insert(chunk.end(), payload.begin(), payload.end());
    return chunk;
}

Bytes makeChunk(std::uint32_t tag, const Bytes& payload, Packing packing) {
    const auto size = static_cast<std::uint32_t>(payload.size());
    // The meaning of the check field depends on the packing: zero or the CRC for stored data, the
    // unpacked size for compressed data. The data size is always the number of bytes that follow
    // the header.
    switch (packing) {
        case Packing::Stored:
            return makeRawChunk(tag, size, 0, 0, payload);
        case Packing::StoredWithCrc:
            return makeRawChunk(tag, size, CFdu::ChunkCrc(payload.data(), payload.size()), 0,
                                payload);
        case Packing::Compressed: {
            // compressBound gives the worst case, needed as room before packing. compress2 then
            // sets length to the bytes really used, and the resize drops the rest.
            uLongf length = compressBound(size);
            Bytes packed(length);
            if (compress2(packed.data(), &length, payload.data(), size, 9) != Z_OK)
                throw std::runtime_error("compress2 failed");
            packed.resize(length);
            return makeRawChunk(tag, static_cast<std::uint32_t>(length), size, 1, packed);
        }
    }
    return {};
}

Bytes makeDirectory(const std::vector<Bytes>& chunks, std::optional<std::uint16_t> count) {
    // Eight header bytes and 64 entries of 92 bytes make 5,896 bytes, and the chunks follow from
    // there. An entry for slot 64 would begin at 5,896 and so fall on the chunk data.
    Bytes directory(8 + 64 * 92, 0xFF);
    std::fill(directory.begin(), directory.begin() + 8, 0);
    // A given count replaces the real one, so the header can claim more or fewer slots than are
    // filled.
    put16At(directory, 0, count.value_or(static_cast<std::uint16_t>(chunks.size())));
    for (std::size_t slot = 0; slot < chunks.size(); ++slot) {
        // The slot keeps its 0xFF bytes but still counts in the default count, so later chunks
        // keep their slot numbers.
        if (chunks[slot].empty())
            continue;
        // Each chunk starts at a multiple of four. After a 45-byte chunk at 5,896 the data ends at
        // 5,941, and the next chunk goes to 5,944.
        while (directory.size() % 4)
            directory.push_back(0);
        put32At(directory, 8 + 92 * slot, get32At(chunks[slot], 0));
        put32At(directory, 8 + 92 * slot + 4, static_cast<std::uint32_t>(directory.size()));
        put32At(directory, 8 + 92 * slot + 8, static_cast<std::uint32_t>(chunks[slot].size()));
        directory.insert(directory.end(), chunks[slot].begin(), chunks[slot].end());
    }
    return makeChunk(0xFD010000, directory);
}

Bytes makeDirectoryWithOffsets(const std::vector<std::uint32_t>& offsets, const Bytes& tail) {
    Bytes directory(8 + 64 * 92, 0xFF);
    std::fill(directory.begin(), directory.begin() + 8, 0);
    put16At(directory, 0, static_cast<std::uint16_t>(offsets.size()));
    // Just the offset of an entry is set; its tag and size stay 0xFF bytes.
    for (std::size_t slot = 0; slot < offsets.size(); ++slot)
        put32At(directory, 8 + 92 * slot + 4, offsets[slot]);
    directory.insert(directory.end(), tail.begin(), tail.end());
    return makeChunk(0xFD010000, directory);
}

Bytes makeFile(const std::vector<Bytes>& chunks, std::optional<std::uint16_t> count) {
    return makeTopChunkFile(makeDirectory(chunks, count));
}

Bytes makeTopChunkFile(const Bytes& chunk) {
    Bytes file(1024, 0);
    file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

std::vector<SavedSection> savedSections(const Bytes& file) {
    std::vector<SavedSection> sections;
    // The top chunk starts at byte 1,024 and its header takes 16 bytes. Slot offsets count from
    // here, not from the start of the file.
    const std::size_t payload = 1040;
    const std::uint16_t count = get16At(file, payload);
    for (std::size_t slot = 0; slot < count; ++slot) {
        SavedSection s;
        const std::size_t entry = payload + 8 + 92 * slot;
        s.tag = get32At(file, entry);
        s.offset = get32At(file, entry + 4);
        s.size = get32At(file, entry + 8);
        const std::size_t at = payload + s.offset;
        s.dataSize = get32At(file, at + 4);
        s.check = get32At(file, at + 8);
        s.method = file.at(at + 12);
        const Bytes stored(file.begin() + static_cast<std::ptrdiff_t>(at + 16),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 16 + s.dataSize));
        if (s.method == 1) {
            // For a compressed section check holds the unpacked size. It sizes the buffer, and a
            // result of any other length is refused just as a zlib error is.
            uLongf length = s.check;
            s.payload.assign(length, 0);
            if (uncompress(s.payload.data(), &length, stored.data(), s.dataSize) != Z_OK ||
                length != s.check)
                throw std::runtime_error("a saved section does not unpack");
        } else {
            s.payload = stored;
        }
        sections.push_back(std::move(s));
    }
    return sections;
}

// Returns the first match as a reference into the caller's vector, so it is valid no longer than
// that vector.
const SavedSection& sectionOf(const std::vector<SavedSection>& sections, std::uint32_t tag) {
    for (const SavedSection& s : sections)
        if (s.tag == tag)
            return s;
    throw std::runtime_error("no saved section with that tag");
}

Database::Database() {
    dm.DataModuleCreate();
    // A fixed clock, noon on 1 January 2025, keeps results from depending on when the tests run.
    dm.setClock([] { return LocalNow{timeOfDay(12, 0), dayNumber(2025, 1, 1)}; });
}

// The message check sits here so that every test loading through this method gets it without
// asking.
FduLoadResult Database::load(const Bytes& file, const std::string& name) {
    FduLoadResult result = loadFduBytes(dm, fdu, file, name);
    expectKeyedMessages(result);
    return result;
}

namespace {

void expectKeyed(const FduMessage& message, const std::string& text) {
    if (text.empty())
        return;
    EXPECT_NE(message.id, FduText::Plain) << text;
    EXPECT_EQ(englishText(message), text);
}

}  // namespace

// For a finding the text compared is the key's own English, so what counts there is that the id is
// not Plain.
void expectKeyedMessages(const FduLoadResult& result) {
    // Findings are kept as keys only: each must be a keyed one, never plain text.
    for (const FduMessage& finding : result.findingMessages)
        expectKeyed(finding, englishText(finding));
    // The status texts have keys of the window's own.
    if (result.error != fduStatusText(result.status))
        expectKeyed(result.errorMessage, result.error);
    expectKeyed(result.detail, result.errorDetail);
}

void expectKeyedMessages(const FduSaveResult& result) {
    if (result.error != fduStatusText(result.status))
        expectKeyed(result.errorMessage, result.error);
    expectKeyed(result.detail, result.errorDetail);
}

Bytes Database::save() {
    Bytes bytes;
    const FduSaveResult result = saveFduBytes(dm, fdu, bytes);
    // A failed save is recorded but does not stop the test, so the caller still gets whatever
    // bytes there are.
    EXPECT_TRUE(result.saved()) << result.error;
    return bytes;
}

Bytes Database::savedPayload(std::uint32_t tag) {
    // The sections are a temporary that lives until the end of this statement; the payload is
    // copied out before it goes.
    return sectionOf(savedSections(save()), tag).payload;
}

std::vector<Value> Database::column(Table& table, const std::string& field) {
    std::vector<Value> values;
    const Field& f = table.field(field);
    for (int row = 0; row < table.recordCount(); ++row)
        values.push_back(table.valueOf(table.rowIdAt(row), f));
    return values;
}

std::string differences(const nlohmann::ordered_json& expected,
                        const nlohmann::ordered_json& actual) {
    // Converting to plain json sorts the keys, so a different key order is no difference. Equal
    // dumps give an empty text.
    const nlohmann::json patch =
        nlohmann::json::diff(nlohmann::json(expected), nlohmann::json(actual));
    std::string text;
    for (std::size_t i = 0; i < patch.size() && i < 5; ++i)
        text += patch[i].dump() + "\n";
    return text;
}

bool mentions(const FduLoadResult& result, const std::string& text) {
    for (const std::string& line : result.findings())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

std::string cp(const char* utf8) {
    return cp1251FromUtf8(utf8);
}

Folder::Folder() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/mivora-target-XXXXXX";
    path_ = ::mkdtemp(pattern);
}

Folder::~Folder() {
    std::error_code ec;
    // Deleting entries needs write permission on the folder that holds them, which a test may have
    // taken away. The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> Folder::names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        found.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so names are sorted to be comparable with a list.
    std::sort(found.begin(), found.end());
    return found;
}

bool Folder::hasTemporaries() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        if (entry.path().filename().string().starts_with(".mivora-"))
            return true;
    return false;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed before the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace mivora::test
