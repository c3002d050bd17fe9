/*
 * Loads a text for an import and offers the steps that take it apart: dropping a byte order mark,
 * finding the first line that is not UTF-8, splitting CSV into records and reading whole numbers.
 * The functions share no state and hand failures back as values: a message, a line number or an
 * empty optional. The views returned by withoutBom and trimmed point into the caller's text, which
 * has to outlive them, while csvRecords copies its fields into strings.
 */
#include "exchange/TextFile.h"

#include "exchange/ImportTexts.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>

namespace mivora {

TextFileRead readImportFile(const QString& path) {
    TextFileRead read;
    const std::string name = QFileInfo(path).fileName().toStdString();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        read.error = name + ": " + importText(UiText::ImportFileNotOpened);
        return read;
    }
    if (file.size() > kLargestImportFile) {
        read.error = name + ": " + importText(UiText::ImportFileTooLarge);
        return read;
    }
    // One byte more than the limit is asked for, so a file that grew after the size check is
    // noticed as too large instead of being cut off silently.
    const QByteArray bytes = file.read(kLargestImportFile + 1);
    if (file.error() != QFileDevice::NoError) {
        read.error = name + ": " + importText(UiText::ImportFileNotRead);
        return read;
    }
    if (bytes.size() > kLargestImportFile) {
        read.error = name + ": " + importText(UiText::ImportFileTooLarge);
        return read;
    }
    read.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return read;
}

std::string_view withoutBom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return text;
}

int firstLineNotUtf8(std::string_view text) {
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The line is counted before the byte is judged; a line break itself passes, so a bad byte
        // gets the number of the line it stands in.
        if (c == '\n')
            ++line;
        if (c == 0)
            return line;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else {
            return line;
        }
        if (i + length > text.size())
            return line;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return line;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return line;
        i += length;
    }
    return 0;
}

std::string lineText(int line) {
    return importText(UiText::ImportLine, {std::to_string(line)});
}

std::optional<std::int64_t> wholeNumberIn(std::string_view text) {
    text = trimmed(text);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to reach the end of the text: 12 passes, 12.5 stops at the point and gives
    // none, as does a value beyond 64 bits.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<CsvRecord> csvRecords(std::string_view text, char separator, std::string& error) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    int line = 1;
    record.line = 1;
    std::size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        const char c = text[i];
        // A quote opens a quoted part only while the field is still empty; in ab"c it is kept as
        // an ordinary character.
        if (c == '"' && field.empty()) {
            const int opened = line;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    error = lineText(opened) + ": " + importText(UiText::ImportQuoteOpen);
                    return {};
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n')
                    ++line;
                field += text[i++];
            }
            any = true;
            continue;
        }
        if (c == separator) {
            record.fields.push_back(std::move(field));
            field.clear();
            any = true;
            ++i;
            continue;
        }
        // Only the CR is skipped; the LF is left for the next round, which ends the record. A CR
        // without LF stays in the field.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == '\n') {
            record.fields.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record = CsvRecord{};
            record.line = ++line;
            any = false;
            ++i;
            continue;
        }
        field += c;
        any = true;
        ++i;
    }
    // A last line without a line break still counts: with ; as the separator, a; gives the field a
    // and an empty one. After a final LF nothing is pending, so no extra record appears.
    if (any || !field.empty()) {
        record.fields.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace mivora
