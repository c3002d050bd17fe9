/*
 * Reads an order of channels from text into a ReferenceList. parseReferenceList checks the
 * encoding, then lets the first line decide: a title that ColumnTitles resolves to the channel's
 * name field sends the text to csvReference, otherwise plainReference takes it. Both readers stop
 * at the first bad line, set an error that names it and drop the entries read so far, so a refused
 * list is empty. Names are converted from UTF-8 to Windows-1251 on the way in.
 */
#include "exchange/ReferenceOrder.h"

#include "database/TDM_V2x.h"
#include "exchange/EnglishTexts.h"
#include "exchange/ImportTexts.h"
#include "exchange/Matcher.h"
#include "exchange/TextFile.h"
#include "textcoding/Cp1251.h"

#include <QFileInfo>

#include <charconv>
#include <map>

namespace mivora {

namespace {

// A line of nothing but separators and blanks counts as blank too, as spreadsheets may leave such
// lines at the end.
bool blankRecord(const CsvRecord& record) {
    for (const std::string& field : record.fields)
        if (!trimmed(field).empty())
            return false;
    return true;
}

// Titles of the channel columns a reference may carry, as name keys.
struct ColumnTitles {
    std::map<std::string, const Field*> fieldOfTitle;

    // Each field is entered under its name, its English title and its current label. emplace keeps
    // the first entry, so when two fields share a title the one earlier in the list wins.
    explicit ColumnTitles(const TDM_V2x& dm) {
        const EnglishTexts english = englishTexts();
        for (const Field* field : {dm.ServiceTableN, dm.ServiceTableName, dm.ServiceTableSvcId,
                                   dm.ServiceTableSatName, dm.ServiceTableTpName}) {
            fieldOfTitle.emplace(nameKey(field->name()), field);
            fieldOfTitle.emplace(nameKey(cp1251FromUtf8(english.titleOf(*field))), field);
            fieldOfTitle.emplace(nameKey(field->label()), field);
        }
    }
    // The keys were made from Windows-1251 text, so the title has to be converted before nameKey
    // or the two would not compare.
    const Field* fieldOf(const std::string& utf8) const {
        auto it = fieldOfTitle.find(nameKey(cp1251FromUtf8(utf8)));
        return it == fieldOfTitle.end() ? nullptr : it->second;
    }
};

// The record at headerIndex must have the name column, because nameColumn is dereferenced without
// a test; the caller looks for that title first. The other columns may be missing, and their
// values then stay unset.
ReferenceList csvReference(const std::vector<CsvRecord>& records, const TDM_V2x& dm,
                           const ColumnTitles& titles, std::size_t headerIndex) {
    ReferenceList list;
    list.form = ReferenceList::Form::Csv;
    const CsvRecord& header = records[headerIndex];
    // When a title occurs twice, the leftmost column is used, since emplace ignores the second.
    std::map<const Field*, std::size_t> columnOf;
    for (std::size_t c = 0; c < header.fields.size(); ++c)
        if (const Field* field = titles.fieldOf(std::string(trimmed(header.fields[c]))))
            columnOf.emplace(field, c);
    auto column = [&](const Field* field) -> std::optional<std::size_t> {
        auto it = columnOf.find(field);
        return it == columnOf.end() ? std::nullopt : std::optional(it->second);
    };
    const auto nameColumn = column(dm.ServiceTableName);
    const auto numberColumn = column(dm.ServiceTableN);
    const auto sidColumn = column(dm.ServiceTableSvcId);
    const auto satelliteColumn = column(dm.ServiceTableSatName);
    const auto frequencyColumn = column(dm.ServiceTableTpName);
    for (std::size_t r = headerIndex + 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (blankRecord(record))
            continue;
        // An equal field count is also what keeps the column indexes below within record.fields.
        if (record.fields.size() != header.fields.size()) {
            list.error = lineText(record.line) + ": " +
                         importCountedText(UiText::ImportTitleFields,
                                           static_cast<std::int64_t>(record.fields.size()),
                                           {std::to_string(header.fields.size())});
            list.entries.clear();
            return list;
        }
        ReferenceEntry entry;
        entry.line = record.line;
        entry.name = cp1251FromUtf8(trimmed(record.fields[*nameColumn]));
        // Returns false just for text that is not a number, after setting list.error. A missing
        // column or a blank cell returns true and leaves `out` without a value.
        auto number = [&](const std::optional<std::size_t>& c, UiText what,
                          std::optional<std::int64_t>& out) {
            if (!c || trimmed(record.fields[*c]).empty())
                return true;
            std::string_view text = trimmed(record.fields[*c]);
            // The export writes the transponder as its frequency and polarisation ("11494 H").
            if (c == frequencyColumn)
                text = text.substr(0, text.find(' '));
            out = wholeNumberIn(text);
            if (!out)
                list.error = lineText(record.line) + ": " +
                             importText(what, {record.fields[*c].substr(0, 40)});
            return out.has_value();
        };
        // The tests stop at the first failure, so the error describes the leftmost bad value in
        // this order and is not overwritten by a later one.
        if (!number(numberColumn, UiText::ImportBadNumber, entry.number) ||
            !number(sidColumn, UiText::ImportBadSid, entry.svcId) ||
            !number(frequencyColumn, UiText::ImportBadFrequency, entry.frequency)) {
            list.entries.clear();
            return list;
        }
        if (satelliteColumn)
            entry.satellite = cp1251FromUtf8(trimmed(record.fields[*satelliteColumn]));
        list.entries.push_back(std::move(entry));
    }
    return list;
}

// Splits ONID-TSID-SID: "1-1070-8204" gives {1, 1070, 8204}. The first two parts must end at a
// dash, the third takes everything left, and each has to fit in 16 bits.
std::optional<std::array<std::int64_t, 3>> identity(std::string_view text) {
    std::array<std::int64_t, 3> parts{};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t dash = k < 2 ? text.find('-') : std::string_view::npos;
        if (k < 2 && dash == std::string_view::npos)
            return std::nullopt;
        const std::optional<std::int64_t> value = wholeNumberIn(text.substr(0, dash));
        if (!value || *value < 0 || *value > 65535)
            return std::nullopt;
        parts[k] = *value;
        text = k < 2 ? text.substr(dash + 1) : std::string_view();
    }
    return parts;
}

// The callback returns true to go past a line, whether it was used or skipped, and false once it
// has set an error.
ReferenceList plainReference(std::string_view text) {
    ReferenceList list;
    list.form = ReferenceList::Form::Plain;
    forEachLine(text, [&](int line, std::string_view current) {
        if (trimmed(current).empty())
            return true;
        std::vector<std::string_view> fields;
        // Empty fields are kept, so "5;Kino;" yields three fields with a blank identity, while
        // "5;Kino" yields two and is refused.
        for (std::size_t begin = 0;;) {
            const std::size_t end = current.find(';', begin);
            fields.push_back(trimmed(current.substr(begin, end - begin)));
            if (end == std::string_view::npos)
                break;
            begin = end + 1;
        }
        if (fields.size() != 3) {
            list.error = lineText(line) + ": " +
                         importCountedText(UiText::ImportOrderFields,
                                           static_cast<std::int64_t>(fields.size()));
            return false;
        }
        ReferenceEntry entry;
        entry.line = line;
        entry.number = wholeNumberIn(fields[0]);
        if (!entry.number) {
            if (list.entries.empty() && line == 1)
                return true;  // a title line
            list.error =
                lineText(line) + ": " +
                importText(UiText::ImportBadNumber, {std::string(fields[0].substr(0, 40))});
            return false;
        }
        entry.name = cp1251FromUtf8(fields[1]);
        // The identity may be left blank; onid, tsid and svcId then stay unset, and the entry has
        // its number and name to go by.
        if (!fields[2].empty()) {
            const auto id = identity(fields[2]);
            if (!id) {
                list.error =
                    lineText(line) + ": " +
                    importText(UiText::ImportBadIdentity, {std::string(fields[2].substr(0, 40))});
                return false;
            }
            entry.onid = (*id)[0];
            entry.tsid = (*id)[1];
            entry.svcId = (*id)[2];
        }
        list.entries.push_back(std::move(entry));
        return true;
    });
    // Entries read before the bad line are dropped, so a caller cannot take part of an order for
    // the whole.
    if (!list.ok())
        list.entries.clear();
    return list;
}

}  // namespace

ReferenceList parseReferenceList(std::string_view bytes, const TDM_V2x& dm) {
    // Checked before anything is converted; a result of 0 means that no bad line was found.
    if (const int bad = firstLineNotUtf8(bytes)) {
        ReferenceList refused;
        refused.error = lineText(bad) + ": " + importText(UiText::ImportNotUtf8);
        return refused;
    }
    const std::string_view text = withoutBom(bytes);
    // A title line naming the channel's Name column makes it a CSV export.
    const std::string_view first = text.substr(0, text.find('\n'));
    const auto commas = std::count(first.begin(), first.end(), ',');
    const auto semicolons = std::count(first.begin(), first.end(), ';');
    // On a tie, as in a first line with neither sign, the comma is taken.
    const char separator = semicolons > commas ? ';' : ',';
    const ColumnTitles titles(dm);
    std::string error;
    // Just the first line is split here, to choose the form. The whole text is parsed as CSV only
    // after the name column has been found, so a plain list never meets the CSV rules for its
    // later lines.
    for (const CsvRecord& title : csvRecords(first, separator, error))
        for (const std::string& field : title.fields)
            if (titles.fieldOf(std::string(trimmed(field))) == dm.ServiceTableName) {
                const std::vector<CsvRecord> records = csvRecords(text, separator, error);
                if (!error.empty()) {
                    ReferenceList refused;
                    refused.error = error;
                    return refused;
                }
                return csvReference(records, dm, titles, 0);
            }
    ReferenceList list = plainReference(text);
    // Text with blank lines or a lone title would otherwise pass as a valid order of no channels.
    if (list.ok() && list.entries.empty())
        list.error = importText(UiText::ImportNoChannels);
    return list;
}

// Errors from parsing get the file's name in front, since they speak of a line alone; an error
// from reading the file is passed on as it came.
ReferenceList readReferenceList(const QString& path, const TDM_V2x& dm) {
    TextFileRead file = readImportFile(path);
    if (!file.ok()) {
        ReferenceList refused;
        refused.error = file.error;
        return refused;
    }
    ReferenceList list = parseReferenceList(file.bytes, dm);
    if (!list.ok())
        list.error = QFileInfo(path).fileName().toStdString() + ": " + list.error;
    return list;
}

// Goes by the last suffix, in either case: "a.FDU" is not text, "a.fdu.csv" is, and so is a name
// without a suffix. The content is not looked at.
bool isTextReference(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("fdu"), Qt::CaseInsensitive) != 0;
}

}  // namespace mivora
