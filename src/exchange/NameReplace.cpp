/*
 * Turns a rule into new names and writes them to the tables. previewNames decodes each row's
 * stored bytes, passes the text through one NameRewriter, encodes the result again and records a
 * NameChange where the stored bytes would differ. applyNames later writes the `after` bytes of
 * that preview without running the rule again, so what was shown is what is written. nameTable and
 * nameField give both steps the same table and field for a target.
 */
#include "exchange/NameReplace.h"

#include "database/TDM_V2x.h"
#include "editor/MainEditor.h"
#include "editor/StoredNames.h"
#include "fdu/FduDocument.h"
#include "textcoding/Cp1251.h"
#include "textcoding/NameKey.h"

#include <unordered_map>

namespace mivora {

namespace {

Qt::CaseSensitivity sensitivity(const NameRule& rule) {
    return rule.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Lower-cases the whole name first, so capitals inside a word are lost: "HD-KINO (TEST)" becomes
// "Hd-Kino (Test)". A digit counts as the start of a word, so "1TV" becomes "1tv".
QString titleCase(const QString& name) {
    QString out = name.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            // Punctuation outside this list clears the flag, which keeps the letter after an
            // apostrophe small: "DON'T" gives "Don't".
            wordStart = c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('(') ||
                        c == QLatin1Char('[') || c == QLatin1Char('/') || c == QLatin1Char('.');
        }
    }
    return out;
}

// The bytes before the name proper: a DVB code-page selector (01h-1Fh).
std::size_t selectorLength(std::string_view name) {
    // Takes the whole run of such bytes, not just the first, and stops at a zero byte or at 20h
    // and above. An ordinary name gives 0, so substr(0, n) is then an empty prefix.
    std::size_t n = 0;
    while (n < name.size() && static_cast<unsigned char>(name[n]) >= 0x01 &&
           static_cast<unsigned char>(name[n]) < 0x20)
        ++n;
    return n;
}

}  // namespace

// The pattern is built once here and reused for each name. The other presets need neither pattern
// nor check, so they leave the error empty, even with an empty `find`.
NameRewriter::NameRewriter(const NameRule& rule) : rule_(rule) {
    if (rule.preset != NamePreset::Replace)
        return;
    if (rule.find.isEmpty()) {
        error_ = QStringLiteral("nothing to find");
        return;
    }
    // Without this option \w knows ASCII letters alone, and a Cyrillic letter beside the text
    // found would pass for a word boundary.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!rule.matchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    switch (rule.mode) {
        case FindMode::Plain:
            return;  // QString::replace does it without a pattern
        case FindMode::WholeWord:
            // Lookarounds are used instead of \b because the text may begin or end with a sign:
            // "TV+" followed by a blank still matches, where \b after the plus would demand a
            // letter.
            pattern_ = QRegularExpression(QStringLiteral("(?<!\\w)") +
                                              QRegularExpression::escape(rule.find) +
                                              QStringLiteral("(?!\\w)"),
                                          options);
            // The replacement is taken as it stands.
            replacement_ = QString(rule.replace).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            break;
        case FindMode::Regex:
            // Pattern and replacement both go in unescaped, so \1 in the replacement stands for
            // the first group.
            pattern_ = QRegularExpression(rule.find, options);
            replacement_ = rule.replace;
            break;
    }
    if (!pattern_.isValid())
        error_ = pattern_.errorString();
    else
        pattern_.optimize();
}

QString NameRewriter::rewrite(const QString& name) const {
    // A rule in error changes nothing; callers have to look at error() to tell that from a rule
    // that found nothing.
    if (!error_.isEmpty())
        return name;
    const Qt::CaseSensitivity cs = sensitivity(rule_);
    switch (rule_.preset) {
        case NamePreset::Replace:
            if (rule_.mode == FindMode::Plain)
                return QString(name).replace(rule_.find, rule_.replace, cs);
            return QString(name).replace(pattern_, replacement_);
        case NamePreset::RemovePrefix:
            return !rule_.find.isEmpty() && name.startsWith(rule_.find, cs)
                       ? name.mid(rule_.find.size())
                       : name;
        case NamePreset::RemoveSuffix:
            return !rule_.find.isEmpty() && name.endsWith(rule_.find, cs)
                       ? name.left(name.size() - rule_.find.size())
                       : name;
        case NamePreset::MoveWordToBack: {
            const QString word = rule_.find.trimmed();
            // The word must be followed by a blank, so "HD" leaves "HDTV Kino" alone. The size
            // test comes before at(), which needs an index inside the name.
            if (word.isEmpty() || !name.startsWith(word, cs) || name.size() <= word.size() ||
                !name.at(word.size()).isSpace())
                return name;
            const QString rest = name.mid(word.size()).trimmed();
            // The word is taken from the name, not from the rule, to keep its spelling: "hd"
            // without matchCase still turns "HD Kino" into "Kino HD".
            return rest.isEmpty() ? name : rest + QLatin1Char(' ') + name.left(word.size());
        }
        case NamePreset::AddPrefix:
            // A name that already starts with the prefix is left alone, so applying the rule twice
            // does not double it.
            return name.startsWith(rule_.find, cs) ? name : rule_.find + name;
        case NamePreset::TrimBlanks:
            return name.simplified();
        case NamePreset::Upper:
            return name.toUpper();
        case NamePreset::Title:
            return titleCase(name);
    }
    return name;
}

// Names that are cut or hold unstorable characters still count; the refused ones are the empty
// results.
int NamePreview::applicable() const {
    int count = 0;
    for (const NameChange& change : changes)
        count += change.empty ? 0 : 1;
    return count;
}

Table& nameTable(TDM_V2x& dm, NameTarget target) {
    switch (target) {
        case NameTarget::Satellites:
            return dm.SatelliteTable;
        case NameTarget::Networks:
            return dm.TrTable;
        case NameTarget::Groups:
            return dm.GroupFavTable;
        case NameTarget::Channels:
            break;
    }
    return dm.ServiceTable;
}

const Field& nameField(const TDM_V2x& dm, NameTarget target) {
    switch (target) {
        case NameTarget::Satellites:
            return *dm.SatelliteTableName;
        case NameTarget::Networks:
            return dm.TrTable.field("NetName");
        case NameTarget::Groups:
            return *dm.GroupFavTableName;
        case NameTarget::Channels:
            break;
    }
    return *dm.ServiceTableName;
}

NamePreview previewNames(const TDM_V2x& dm, NameTarget target, const std::vector<RowId>& rows,
                         const NameRule& rule) {
    NamePreview preview;
    preview.target = target;
    const NameRewriter rewriter(rule);
    if (!rewriter.error().isEmpty()) {
        preview.error = rewriter.error();
        return preview;
    }
    const Table& table = nameTable(const_cast<TDM_V2x&>(dm), target);
    const Field& field = nameField(dm, target);
    for (RowId id : rows) {
        const std::string_view held = table.storedText(id, field);
        // The rule sees the name without its selector; otherwise a prefix or first word would not
        // be found at the start of the text.
        const std::size_t selector = selectorLength(held);
        const QString name = fromCp1251(held.substr(selector));
        const QString wanted = rewriter.rewrite(name);
        if (wanted == name)
            continue;
        NameChange change;
        change.row = id;
        change.before = std::string(held);
        change.wanted = wanted;
        change.limit = storedNameLimit(dm, table, id, field);
        const std::string prefix(held.substr(0, selector));
        // The selector counts towards the limit. With a one-byte selector, 20 Latin letters and a
        // limit of 20, `stored` has 21 bytes and the last letter is cut.
        const std::string stored = prefix + toCp1251(wanted);
        change.tooLong = stored.size() > static_cast<std::size_t>(change.limit);
        change.after =
            change.tooLong ? stored.substr(0, static_cast<std::size_t>(change.limit)) : stored;
        change.unstorable = unstorableCharacters(wanted);
        change.empty = wanted.trimmed().isEmpty();
        // Compared after encoding and cutting, since a change beyond the limit can vanish there.
        if (change.after == change.before)
            continue;  // what the file keeps is the same
        preview.changes.push_back(std::move(change));
    }
    if (target != NameTarget::Channels || preview.changes.empty())
        return preview;

    // Two channels of one transponder and type that come to share a name key.
    std::unordered_map<RowId, const NameChange*> changed;
    // The map points into preview.changes, so that vector must not grow or shrink while the map is
    // in use.
    for (const NameChange& change : preview.changes)
        if (!change.empty)
            changed.emplace(change.row, &change);
    std::unordered_map<std::string, int> count;  // transponder, type and name key
    auto keyOf = [&](RowId id, std::string_view name) {
        // The slashes keep the numbers apart: 1 and 23 must not give the same key as 12 and 3.
        return std::to_string(table.valueOf(id, *dm.ServiceTableTpIdx).asInteger()) + '/' +
               std::to_string(table.valueOf(id, *dm.ServiceTableTypCh).asInteger()) + '/' +
               nameKey(name);
    };
    // Goes through the whole table, not just the rows asked for, and takes the new name where
    // there is one. Clashes with untouched channels and between two changed ones are both counted.
    for (RowId id : table.rows()) {
        const auto it = changed.find(id);
        ++count[keyOf(id, it == changed.end() ? table.storedText(id, field) : it->second->after)];
    }
    // The channel itself accounts for one in the count, hence more than 1. A change that leaves
    // the name key as it was, and so brings no new clash, is not marked.
    for (NameChange& change : preview.changes)
        if (!change.empty && nameKey(change.after) != nameKey(change.before))
            change.sharesName = count[keyOf(change.row, change.after)] > 1;
    return preview;
}

int applyNames(MainEditor& editor, const NamePreview& preview) {
    TDM_V2x& dm = editor.dm();
    // Comes before the test for an empty preview, so pending edits are posted even when no name is
    // written.
    postPendingEdits(dm);
    if (preview.applicable() == 0)
        return 0;
    Table& table = nameTable(dm, preview.target);
    const Field& field = nameField(dm, preview.target);
    CommandScope command(dm.journal(), "Replace in names");
    int written = 0;
    {
        DetachedViews detached(dm);
        // The satellite branch moves the current row with makeCurrent; the row is remembered here
        // and made current again after the loop.
        const RowId current = table.currentRowId();
        for (const NameChange& change : preview.changes) {
            // The table may have changed since the preview was made, so a row that is gone is
            // passed over.
            if (change.empty || !table.containsRow(change.row))
                continue;
            if (&table == &dm.SatelliteTable) {
                // Through the record, so that the rule keeps the satellite names shown elsewhere.
                if (!table.makeCurrent(change.row) || !table.edit())
                    continue;
                table.fields()[static_cast<std::size_t>(field.index())]->setValue(
                    Value(change.after));
                table.post();
            } else {
                // The row is looked up again through its Code for the write; a row whose Code is
                // null is skipped and not counted.
                const Value code = table.valueOf(change.row, *table.codeField());
                if (code.isNull() ||
                    !table.setValueOf(table.rowIdByCode(code.asInteger()), field, change.after))
                    continue;
            }
            ++written;
        }
        if (current != kNoRow)
            table.makeCurrent(current);
    }
    return written;
}

}  // namespace mivora
