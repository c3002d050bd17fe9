#pragma once

#include "database/Table.h"

#include <QRegularExpression>
#include <QString>

#include <string>
#include <vector>

namespace mivora {

class MainEditor;
class TDM_V2x;

// Whose names a replace works on.
enum class NameTarget { Channels, Satellites, Networks, Groups };

// What is done to each name: find and replace (plain text, whole words or a regular
// expression with \1 for its groups), or one of the usual jobs, whose text is `find`.
enum class NamePreset {
    Replace,
    RemovePrefix,
    RemoveSuffix,
    MoveWordToBack,  // "HD Kino" -> "Kino HD" for the word "HD"
    AddPrefix,
    TrimBlanks,  // blanks trimmed, runs of blanks made one
    Upper,
    Title,
};
enum class FindMode { Plain, WholeWord, Regex };

struct NameRule {
    NamePreset preset = NamePreset::Replace;
    QString find = {};
    QString replace = {};
    FindMode mode = FindMode::Plain;
    bool matchCase = false;  // otherwise Latin and Cyrillic letters match either case
};

// A rule made ready for many names.
class NameRewriter {
public:
    explicit NameRewriter(const NameRule& rule);
    // Empty when the rule can be used; otherwise why not (a regular expression in error).
    const QString& error() const { return error_; }
    QString rewrite(const QString& name) const;

private:
    NameRule rule_;
    QRegularExpression pattern_;
    QString replacement_;
    QString error_;
};

// One name the rule changes, with what the file makes of the result.
struct NameChange {
    RowId row = kNoRow;
    std::string before;  // Windows-1251, as held
    std::string after;   // Windows-1251, as it will be held: cut to `limit` bytes
    QString wanted;      // the rule's result
    int limit = 0;
    bool tooLong = false;             // `wanted` does not fit: `after` is cut
    std::vector<QString> unstorable;  // characters that become "?"
    bool empty = false;               // refused: the name stays as it is
    bool sharesName = false;          // another channel of its transponder has this name then
};

struct NamePreview {
    NameTarget target = NameTarget::Channels;
    QString error;  // the rule's, when it cannot be used
    std::vector<NameChange> changes;
    // The changes that will be made (an empty result is refused).
    int applicable() const;
};

// The table whose names the target names, and its name field.
Table& nameTable(TDM_V2x& dm, NameTarget target);
const Field& nameField(const TDM_V2x& dm, NameTarget target);

// What the rule makes of the names of these rows (of the target's table), in their order;
// only names that change are listed. A leading code-page selector byte is kept as it is.
NamePreview previewNames(const TDM_V2x& dm, NameTarget target, const std::vector<RowId>& rows,
                         const NameRule& rule);

// Writes the preview's names (all but the refused ones) as one undo step; the names changed.
int applyNames(MainEditor& editor, const NamePreview& preview);

}  // namespace mivora
