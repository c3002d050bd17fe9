/*
 * Reads a transponder list from a file or memory and converts it to the units and names the
 * receiver's records hold. parseTransponderList picks the XML or the CSV reader. Both fill the
 * same TransponderList and stop at the first error, and a refused list comes back with a message
 * and no satellites. mapTransponderList then rounds, folds and renames a parsed list, collecting
 * notes that refer to satellites by index. mappingNoteText therefore needs the same MappedList the
 * note came from.
 */
#include "exchange/TransponderList.h"

#include "exchange/ImportTexts.h"
#include "exchange/TextFile.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace mivora {

namespace {

// 1800 is 180.0 degrees, to either side; the XML reader and parsePosition share this limit.
constexpr int kLargestPosition = 1800;  // tenths of a degree
// The root counts as 1, so a seventeenth nested element is refused.
constexpr int kDeepestElement = 16;

// A decimal number with a point or a comma; none when it is not one.
std::optional<double> decimalNumber(std::string_view text) {
    // Works on a copy because from_chars knows only the point as decimal sign. "19,2" gives 19.2,
    // while "1,234.5" becomes "1.234.5", where parsing stops at the second point and the text is
    // refused.
    std::string copy(trimmed(text));
    std::replace(copy.begin(), copy.end(), ',', '.');
    if (copy.empty() || copy.size() > 32)
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    // The whole text must be consumed, so "27500x" is no number. from_chars also accepts "inf" and
    // "nan", which the last test turns away.
    if (ec != std::errc() || end != copy.data() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// --- XML satellite list

class XmlListReader {
public:
    // QByteArray copies the bytes, so the caller's buffer need not outlive the constructor.
    explicit XmlListReader(std::string_view bytes)
        : xml_(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) {}

    // Runs the token loop until the document ends or fail() has set an error. The list is moved
    // out at the end, so a reader serves one call only.
    TransponderList read() {
        while (!xml_.atEnd() && list_.ok()) {
            switch (xml_.readNext()) {
                case QXmlStreamReader::DTD:
                    // Declared entities could expand without bound: only the five of XML itself.
                    fail(importText(UiText::ImportDtd));
                    break;
                case QXmlStreamReader::EntityReference:
                    fail(importText(UiText::ImportEntity, {xml_.name().toString().toStdString()}));
                    break;
                case QXmlStreamReader::StartElement:
                    startElement();
                    break;
                case QXmlStreamReader::EndElement:
                    // Balances the increment in startElement, which also counts elements that are
                    // passed over.
                    --depth_;
                    if (xml_.name() == u"sat")
                        inSatellite_ = false;
                    break;
                default:
                    break;
            }
        }
        // atEnd() is also true after a syntax error, so malformed XML leaves the loop and is
        // reported here. A message set by fail() takes precedence.
        if (list_.ok() && xml_.hasError())
            list_.error = lineText(static_cast<int>(xml_.lineNumber())) + ": " +
                          xml_.errorString().toStdString();
        if (list_.ok() && !sawRoot_)
            list_.error = importText(UiText::ImportNoRoot);
        // Satellites read before the error are dropped, so a caller cannot import half a list.
        if (!list_.ok())
            list_.satellites.clear();
        return std::move(list_);
    }

private:
    int line() const { return static_cast<int>(xml_.lineNumber()); }

    // Keeps the first message and only records it: the loop in read() ends on it, but the calling
    // method must return by itself.
    void fail(const std::string& message) {
        if (list_.ok())
            list_.error = lineText(line()) + ": " + message;
    }
    // Quotes at most 40 characters of the value, so a huge attribute does not fill the message.
    void failAttribute(const char* element, const char* attribute, const QString& value,
                       UiText expected) {
        fail(importText(UiText::ImportBadAttribute,
                        {element, attribute, value.left(40).toStdString(), importText(expected)}));
    }

    // Acts by depth as well as by name: a transponder counts only at depth 3 while a satellite is
    // open, so elements of the same name elsewhere are ignored.
    void startElement() {
        if (++depth_ > kDeepestElement) {
            fail(importText(UiText::ImportTooDeep));
            return;
        }
        const QStringView name = xml_.name();
        if (depth_ == 1) {
            if (name != u"satellites")
                fail(importText(UiText::ImportWrongRoot, {name.toString().toStdString()}));
            sawRoot_ = true;
        } else if (depth_ == 2 && name == u"sat") {
            satellite();
        } else if (depth_ == 3 && inSatellite_ && name == u"transponder") {
            transponder();
        }
        // Anything else is another tool's addition and is passed over.
    }

    void satellite() {
        const QXmlStreamAttributes attributes = xml_.attributes();
        ListSatellite sat;
        sat.line = line();
        sat.name = attributes.value(QLatin1String("name")).toString().trimmed().toStdString();
        const QString position = attributes.value(QLatin1String("position")).toString();
        // The attribute is in whole tenths of a degree, west negative: 192 is 19.2E and -50 is
        // 5.0W.
        const std::optional<std::int64_t> tenths = wholeNumberIn(position.toStdString());
        if (!tenths || std::llabs(*tenths) > kLargestPosition) {
            failAttribute("sat", "position", position, UiText::ImportXmlPosition);
            return;
        }
        sat.position = static_cast<int>(*tenths);
        list_.satellites.push_back(std::move(sat));
        // Set only after the satellite is stored, because transponder() appends to the last one in
        // the list.
        inSatellite_ = true;
    }

    void transponder() {
        const QXmlStreamAttributes attributes = xml_.attributes();
        ListTransponder tp;
        tp.line = line();
        const QString frequency = attributes.value(QLatin1String("frequency")).toString();
        const std::optional<std::int64_t> kHz = wholeNumberIn(frequency.toStdString());
        // Tests the value as mapTransponderList will round it, so that it fits the record.
        // 65535499 kHz still gives 65535 MHz, 65535500 would give 65536 and is refused; at the low
        // end 500 kHz passes as 1 MHz and 499 does not.
        if (!kHz || *kHz <= 0 || (*kHz + 500) / 1000 > kLargestFrequency || (*kHz + 500) < 1000) {
            failAttribute("transponder", "frequency", frequency, UiText::ImportXmlFrequency);
            return;
        }
        tp.frequencyKHz = *kHz;
        const QString symbolRate = attributes.value(QLatin1String("symbol_rate")).toString();
        const std::optional<std::int64_t> sr = wholeNumberIn(symbolRate.toStdString());
        // The attribute is in S/s and the limit in kS/s, again after rounding: 27500000 counts as
        // 27500. Zero is accepted.
        if (!sr || *sr < 0 || (*sr + 500) / 1000 > kLargestSymbolRate) {
            failAttribute("transponder", "symbol_rate", symbolRate, UiText::ImportXmlSymbolRate);
            return;
        }
        tp.symbolRate = *sr;
        const QString polarisation = attributes.value(QLatin1String("polarization")).toString();
        const std::optional<std::int64_t> polar = wholeNumberIn(polarisation.toStdString());
        // The range must be checked before the cast below, since the codes 0 to 3 are the values
        // of ListPolarisation.
        if (!polar || *polar < 0 || *polar > 3) {
            failAttribute("transponder", "polarization", polarisation,
                          UiText::ImportXmlPolarisation);
            return;
        }
        tp.polarisation = static_cast<ListPolarisation>(*polar);
        list_.satellites.back().transponders.push_back(tp);
    }

    QXmlStreamReader xml_;
    TransponderList list_;
    // Elements open now, the root included.
    int depth_ = 0;
    bool sawRoot_ = false;
    bool inSatellite_ = false;
};

// --- CSV list

std::optional<ListPolarisation> parsePolarisation(std::string_view text) {
    text = trimmed(text);
    if (text.size() != 1)
        return std::nullopt;
    switch (text[0]) {
        case 'H':
        case 'h':
        case '0':
            return ListPolarisation::Horizontal;
        case 'V':
        case 'v':
        case '1':
            return ListPolarisation::Vertical;
        case 'L':
        case 'l':
        case '2':
            return ListPolarisation::CircularLeft;
        case 'R':
        case 'r':
        case '3':
            return ListPolarisation::CircularRight;
        default:
            return std::nullopt;
    }
}

// Reads rows of five fields and groups them by satellite. The first bad row ends the reading and
// refuses the whole list.
TransponderList parseCsvList(std::string_view text) {
    TransponderList list;
    if (const int bad = firstLineNotUtf8(text)) {
        list.error = lineText(bad) + ": " + importText(UiText::ImportNotUtf8);
        return list;
    }
    text = withoutBom(text);
    const std::size_t firstEnd = text.find('\n');
    // Decided by the first line alone. One semicolon there makes it the separator, which leaves
    // commas free as decimal signs, as in "19,2E;Astra;11727,5;H;27500".
    const char separator = text.substr(0, firstEnd).find(';') != std::string_view::npos ? ';' : ',';
    std::string error;
    const std::vector<CsvRecord> records = csvRecords(text, separator, error);
    if (!error.empty()) {
        list.error = error;
        return list;
    }
    // Place in list.satellites by position and name, so the rows of a satellite need not be
    // adjacent. Indexes stay valid when the vector grows, pointers would not.
    std::map<std::pair<int, std::string>, std::size_t> satelliteOf;
    for (const CsvRecord& record : records) {
        const int line = record.line;
        // Views into record.fields, valid for this row only; what is kept must be copied.
        std::vector<std::string_view> fields;
        for (const std::string& field : record.fields)
            fields.push_back(trimmed(field));
        // A blank line arrives as a single empty field.
        if (fields.size() == 1 && fields[0].empty())
            continue;
        // Only sets the error; the break after each call ends the loop.
        auto fail = [&](const std::string& message) {
            list.error = lineText(line) + ": " + message;
        };
        if (fields.size() != 5) {
            fail(importCountedText(UiText::ImportCsvFields,
                                   static_cast<std::int64_t>(fields.size())));
            break;
        }
        const std::optional<double> mhz = decimalNumber(fields[2]);
        // Must come before the position check, which would refuse the header's first field. The
        // header needs five fields too, as the count is tested earlier.
        if (line == 1 && !mhz)
            continue;  // a header
        const std::optional<int> position = parsePosition(fields[0]);
        if (!position) {
            fail(importText(UiText::ImportCsvPosition, {std::string(fields[0].substr(0, 40))}));
            break;
        }
        // The rounded value must be at least 1 MHz: 0.4 is refused, 0.5 passes.
        if (!mhz || *mhz <= 0 || std::lround(*mhz) < 1 || std::lround(*mhz) > kLargestFrequency) {
            fail(importText(UiText::ImportCsvFrequency, {std::string(fields[2].substr(0, 40))}));
            break;
        }
        const std::optional<ListPolarisation> polar = parsePolarisation(fields[3]);
        if (!polar) {
            fail(importText(UiText::ImportCsvPolarisation, {std::string(fields[3].substr(0, 40))}));
            break;
        }
        const std::optional<double> sr = decimalNumber(fields[4]);
        if (!sr || *sr < 0 || std::lround(*sr) > kLargestSymbolRate) {
            fail(importText(UiText::ImportCsvSymbolRate, {std::string(fields[4].substr(0, 40))}));
            break;
        }
        const std::string name(fields[1]);
        // The current size is the index the new satellite gets when it is pushed below; for a
        // known key the stored index stays.
        auto [it, added] = satelliteOf.try_emplace({*position, name}, list.satellites.size());
        if (added) {
            ListSatellite sat;
            sat.name = name;
            sat.position = *position;
            sat.line = line;
            list.satellites.push_back(std::move(sat));
        }
        ListTransponder tp;
        // To the XML format's units, kHz here and S/s below: 11727.5 MHz becomes 11727500.
        // Rounding absorbs the binary error of the decimal fraction.
        tp.frequencyKHz = std::llround(*mhz * 1000);
        tp.polarisation = *polar;
        tp.symbolRate = std::llround(*sr * 1000);
        tp.line = line;
        list.satellites[it->second].transponders.push_back(tp);
    }
    // A CSV of headers and blank lines only is refused as well, whereas an XML list without
    // satellites passes as an empty one.
    if (!list.ok())
        list.satellites.clear();
    else if (list.satellites.empty())
        list.error = importText(UiText::ImportNoTransponders);
    return list;
}

std::string frequencyText(std::int64_t kHz) {
    std::string text = std::to_string(kHz / 1000);
    if (const std::int64_t rest = kHz % 1000) {
        // Adding 1000 keeps the leading zeros: for 11727050 kHz the rest 50 becomes "1050", then
        // "050", then "05", giving "11727.05 MHz". The rest is not zero here, so the trimming
        // stops at a digit.
        std::string decimals = std::to_string(1000 + rest).substr(1);
        while (decimals.back() == '0')
            decimals.pop_back();
        text += "." + decimals;
    }
    return text + " MHz";
}

}  // namespace

// The byte order mark and blanks are skipped only to find the first character; the chosen reader
// gets the bytes unchanged.
TransponderList parseTransponderList(std::string_view bytes) {
    const std::string_view text = withoutBom(bytes);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '<')
        return XmlListReader(bytes).read();
    return parseCsvList(bytes);
}

// A file that cannot be read becomes a refused list, so callers have only ok() to check.
TransponderList readTransponderList(const QString& path) {
    TextFileRead file = readImportFile(path);
    if (!file.ok()) {
        TransponderList refused;
        refused.error = file.error;
        return refused;
    }
    return parseTransponderList(file.bytes);
}

// The letter sets the sign and the number the size: "19.2E" gives 192, "5W" and "-5.0" both give
// -50.
std::optional<int> parsePosition(std::string_view text) {
    text = trimmed(text);
    int sign = 1;
    if (!text.empty() && (text.back() == 'E' || text.back() == 'e')) {
        text.remove_suffix(1);
    } else if (!text.empty() && (text.back() == 'W' || text.back() == 'w')) {
        text.remove_suffix(1);
        sign = -1;
    }
    const std::optional<double> degrees = decimalNumber(text);
    if (!degrees)
        return std::nullopt;
    const long tenths = std::lround(*degrees * 10) * sign;
    // A minus together with W is refused; otherwise the two signs would cancel and "-5W" would end
    // up in the east.
    if (std::labs(tenths) > kLargestPosition || (sign < 0 && *degrees < 0))
        return std::nullopt;
    return static_cast<int>(tenths);
}

std::string positionText(int tenths) {
    // The sign is taken off first because -5 / 10 is 0 and would lose it: -5 gives "0.5W". Zero
    // gets no letter.
    const int whole = std::abs(tenths);
    std::string text = std::to_string(whole / 10) + "." + std::to_string(whole % 10);
    if (tenths > 0)
        text += "E";
    else if (tenths < 0)
        text += "W";
    return text;
}

std::size_t MappedList::transponders() const {
    std::size_t count = 0;
    for (const MappedSatellite& sat : satellites)
        count += sat.transponders.size();
    return count;
}

// Gives one mapped satellite per source satellite, in the same order, so an index in a note fits
// both lists.
MappedList mapTransponderList(const TransponderList& list) {
    MappedList mapped;
    mapped.satellites.reserve(list.satellites.size());
    for (const ListSatellite& source : list.satellites) {
        const std::size_t index = mapped.satellites.size();
        MappedSatellite sat;
        sat.position = source.position;
        // A satellite without a name is named by its position, such as "19.2E".
        const std::string utf8 = source.name.empty() ? positionText(source.position) : source.name;
        sat.name = cp1251FromUtf8(utf8);
        const auto questionMarks = [](std::string_view s) {
            return static_cast<int>(std::count(s.begin(), s.end(), '?'));
        };
        // Counts the question marks the conversion added; those already in the name are on both
        // sides and cancel out.
        if (const int lacking = questionMarks(sat.name) - questionMarks(utf8); lacking > 0)
            mapped.notes.push_back({MappingNote::Kind::NameCharacters, index, lacking, utf8});
        // Windows-1251 has one byte per character, so the cut cannot split one and the count is in
        // characters: a name of 35 loses 3. The note takes the lost part before resize drops it.
        if (sat.name.size() > kSatelliteNameSize) {
            mapped.notes.push_back({MappingNote::Kind::NameCut, index,
                                    static_cast<int>(sat.name.size() - kSatelliteNameSize),
                                    utf8FromCp1251(sat.name.substr(kSatelliteNameSize))});
            sat.name.resize(kSatelliteNameSize);
        }

        // Collected over all transponders of this satellite and added to the notes only when
        // something was counted.
        MappingNote rounded{MappingNote::Kind::Rounded, index, 0, {}};
        MappingNote circular{MappingNote::Kind::Circular, index, 0, {}};
        MappingNote folded{MappingNote::Kind::Folded, index, 0, {}};
        // Holds rounded frequencies and mapped polarisations, so entries that differ in the list
        // can meet here.
        std::set<std::pair<int, int>> seen;
        for (const ListTransponder& tp : source.transponders) {
            MappedTransponder out;
            out.freq = static_cast<int>((tp.frequencyKHz + 500) / 1000);
            out.symbolRate = static_cast<int>((tp.symbolRate + 500) / 1000);
            const bool horizontal = tp.polarisation == ListPolarisation::Horizontal ||
                                    tp.polarisation == ListPolarisation::CircularLeft;
            out.polar = horizontal ? 1 : 0;
            const char* letter = horizontal ? " H" : " V";
            // The count goes up for each rounded entry, but only the first becomes the example.
            // Entries folded away further down are counted too.
            if (tp.frequencyKHz % 1000 != 0 && rounded.count++ == 0)
                rounded.example = frequencyText(tp.frequencyKHz);
            if (tp.polarisation == ListPolarisation::CircularLeft ||
                tp.polarisation == ListPolarisation::CircularRight) {
                if (circular.count++ == 0)
                    circular.example =
                        std::to_string(out.freq) + (horizontal ? " L as H" : " R as V");
            }
            // The first entry wins, even when symbol rates differ: 11727500 and 11728000 kHz, both
            // H, become one 11728 H with the first one's symbol rate.
            if (!seen.insert({out.freq, out.polar}).second) {
                if (folded.count++ == 0)
                    folded.example = std::to_string(out.freq) + letter;
                continue;
            }
            sat.transponders.push_back(out);
        }
        for (MappingNote* note : {&rounded, &circular, &folded})
            if (note->count > 0)
                mapped.notes.push_back(std::move(*note));
        mapped.satellites.push_back(std::move(sat));
    }
    return mapped;
}

// Fills in one pass, so a "%1" inside an inserted value, say a satellite name, is not replaced
// again.
std::string filledText(std::string text, const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // 9 stands for no placeholder at the end of the text. A character below "1" wraps to a
        // huge number and fails the test below, so "%0" and a "%" without a matching value stay as
        // written.
        const std::size_t k = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : 9;
        if (text[i] == '%' && k < values.size() && k < 9) {
            out += values[k];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The index in the note is not checked, so the list must be the one it was made with. Names are
// held in Windows-1251 and go back to UTF-8 for display; a cut name appears in its cut form.
std::string mappingNoteText(const MappedList& list, const MappingNote& note) {
    const MappedSatellite& sat = list.satellites[note.satellite];
    const std::string satellite = utf8FromCp1251(sat.name) + " " + positionText(sat.position);
    UiText text = UiText::NoteRounded;
    switch (note.kind) {
        case MappingNote::Kind::Rounded:
            text = UiText::NoteRounded;
            break;
        case MappingNote::Kind::Circular:
            text = UiText::NoteCircular;
            break;
        case MappingNote::Kind::Folded:
            text = UiText::NoteFolded;
            break;
        case MappingNote::Kind::NameCharacters:
            text = UiText::NoteNameCharacters;
            break;
        case MappingNote::Kind::NameCut:
            text = UiText::NoteNameCut;
            break;
    }
    return importText(text, {satellite, currentLanguageTexts().number(note.count), note.example});
}

}  // namespace mivora
