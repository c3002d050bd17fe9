/*
 * Puts a database into JSON by two routes that have to agree. databaseJson and tableJson build a
 * tree through valueJson, while writeDatabaseJson lays out the text itself and sends it through a
 * JsonWriter. Both walk the rows with a RowReader and the fields in table order, so a new field
 * type or a changed layout has to be handled on both routes. Floating-point values return from the
 * writer to valueJson.
 */
#include "fdu/FduJson.h"

#include "database/TDM_V2x.h"
#include "fdu/CFdu.h"
#include "fdu/FduRowReader.h"
#include "textcoding/Cp1251.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <string_view>
#include <vector>

namespace mivora {

namespace {

using Json = nlohmann::ordered_json;

Json valueJson(const Field& field, const Value& value) {
    if (value.isNull())
        return nullptr;
    switch (field.type()) {
        case FieldType::Integer:
        case FieldType::AutoIncrement:
            return value.asInteger();
        case FieldType::Float: {
            const double d = value.asFloat();
            // JSON has no spelling for infinity or NaN, so these become null.
            return std::isfinite(d) ? Json(d) : Json(nullptr);
        }
        case FieldType::Boolean:
            return value.asBoolean();
        case FieldType::Text:
            return utf8FromCp1251(value.asText());
        case FieldType::Time:
            return formatTime(value.asInteger());
        case FieldType::Date:
            return formatDate(value.asInteger());
    }
    return nullptr;
}

std::string dumped(const Json& json) {
    // Indent -1 puts everything on one line, and false leaves non-ASCII characters as UTF-8. The
    // replace handler writes U+FFFD for bytes that are not valid UTF-8, where the default one
    // would throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A JSON string as the tree's dump spells it; texts without characters to escape,
// which are nearly all of them, skip the tree.
void appendJsonString(std::string& out, std::string_view utf8) {
    // The cast matters where char is signed: the bytes of a Cyrillic letter would be negative
    // there and pass for control characters. On the short way they are copied unchecked, so the
    // text must already be valid UTF-8.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') {
            out += dumped(Json(std::string(utf8)));
            return;
        }
    out += '"';
    out += utf8;
    out += '"';
}

// Text collected in a buffer and handed on in large pieces: a dump is mostly short
// tokens, and the stream's cost per call is what a dump of a large file would spend.
class JsonWriter {
public:
    // Text is added first and the size tested after, so the buffer can pass kFlushAt by almost one
    // piece; the extra 4096 bytes take pieces up to that size without growing.
    explicit JsonWriter(std::ostream& out) : out_(out) { buffer_.reserve(kFlushAt + 4096); }
    // Hands on the rest that never reached kFlushAt; without it the end of the dump would be lost.
    ~JsonWriter() { flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void raw(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= kFlushAt)
            flush();
    }
    void integer(std::int64_t n) {
        // The longest value, -9223372036854775808, has 20 characters, so to_chars cannot run out
        // of room.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        raw({digits, static_cast<std::size_t>(end - digits)});
    }
    void string(std::string_view utf8) {
        appendJsonString(buffer_, utf8);
        if (buffer_.size() >= kFlushAt)
            flush();
    }
    void value(const Field& field, const Value& value) {
        if (value.isNull()) {
            raw("null");
            return;
        }
        switch (field.type()) {
            case FieldType::Integer:
            case FieldType::AutoIncrement:
                integer(value.asInteger());
                return;
            case FieldType::Boolean:
                raw(value.asBoolean() ? "true" : "false");
                return;
            case FieldType::Text:
                text_.clear();
                appendUtf8FromCp1251(text_, value.asText());
                string(text_);
                return;
            case FieldType::Time:
                string(formatTime(value.asInteger()));
                return;
            case FieldType::Date:
                string(formatDate(value.asInteger()));
                return;
            case FieldType::Float:
                break;
        }
        // The library spells the number here, so its digits match the tree's.
        raw(dumped(valueJson(field, value)));
    }
    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
    std::string text_;
};

// The rows as the tree dumps them with an indent of 2, the array at the second level.
void writeTable(JsonWriter& out, const Table& table) {
    RowReader row(table);
    if (row.rows() == 0) {
        out.raw("[]");
        return;
    }
    // What precedes each value, the same in every row.
    std::vector<std::string> keys;
    for (const auto& field : table.fields()) {
        // The comma leads every key but the first, so no value has to know whether it is the last
        // of its row.
        std::string& key = keys.emplace_back(keys.empty() ? "      " : ",\n      ");
        appendJsonString(key, field->name());
        key += ": ";
    }
    out.raw("[\n");
    for (int place = 1; place <= row.rows(); ++place) {
        row.moveTo(place);
        out.raw("    {\n");
        std::size_t k = 0;
        for (const auto& field : table.fields()) {
            out.raw(keys[k++]);
            out.value(*field, row[*field]);
        }
        out.raw(place < row.rows() ? "\n    },\n" : "\n    }\n");
    }
    out.raw("  ]");
}

}  // namespace

Json fieldValueJson(const Field& field, const Value& value) {
    return valueJson(field, value);
}

Json tableJson(const Table& table) {
    // A default Json is null; starting from an array lets a table without rows give [], as
    // writeTable does.
    Json rows = Json::array();
    RowReader row(table);
    for (int place = 1; place <= row.rows(); ++place) {
        row.moveTo(place);
        Json object = Json::object();
        for (const auto& field : table.fields())
            object[field->name()] = valueJson(*field, row[*field]);
        rows.push_back(std::move(object));
    }
    return rows;
}

Json databaseJson(TDM_V2x& dm, const CFdu& fdu) {
    Json json = Json::object();
    json["FileName"] = fdu.FileName;
    json["FileLength"] = fdu.FileLength;
    json["VersionText"] = utf8FromCp1251(fdu.VersionText);
    for (const Table* table : dm.tables())
        json[table->name()] = tableJson(*table);
    return json;
}

void writeDatabaseJson(std::ostream& stream, TDM_V2x& dm, const CFdu& fdu) {
    JsonWriter out(stream);
    out.raw("{\n  \"FileName\": ");
    // A file name need not be valid UTF-8, so it goes through dumped, which replaces bad bytes;
    // string() could copy them as they are.
    out.raw(dumped(Json(fdu.FileName)));
    out.raw(",\n  \"FileLength\": ");
    out.integer(fdu.FileLength);
    out.raw(",\n  \"VersionText\": ");
    out.string(utf8FromCp1251(fdu.VersionText));
    for (const Table* table : dm.tables()) {
        out.raw(",\n  ");
        out.string(table->name());
        out.raw(": ");
        writeTable(out, *table);
    }
    out.raw("\n}");
}

}  // namespace mivora
