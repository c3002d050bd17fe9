/*
 * Lets the user set up a rule for changing many names and shows its effect before anything is
 * replaced. Each change in the input fields runs showPreview(), which gathers the fields into a
 * rule, has the callback given to the constructor work out the changes for the chosen scope, and
 * shows them in the table. The model only points at the preview held by the dialog, so it must be
 * detached before that preview is replaced. The Replace button follows the same result and just
 * accepts the dialog; the names themselves are not changed here.
 */
#include "window/ReplaceNamesDialog.h"

#include "settings/Language.h"
#include "textcoding/Cp1251.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace mivora {

// The preview's rows: the name before, after, and what the file makes of it.
class NamePreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The preview is not copied or owned: it must stay alive and unchanged until the next call.
    // The reset around the change makes the view forget its old rows, and null shows an empty
    // table.
    void show(const NamePreview* preview) {
        beginResetModel();
        preview_ = preview;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A table has no rows below its cells, so a valid parent gives 0, as Qt's models expect.
        return parent.isValid() || !preview_ ? 0 : static_cast<int>(preview_->changes.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 3;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return uiText(section == 0   ? UiText::BeforeColumn
                      : section == 1 ? UiText::AfterColumn
                                     : UiText::ReplaceNoteColumn);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!preview_ || !index.isValid() || role != Qt::DisplayRole)
            return {};
        const NameChange& change = preview_->changes[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
            case 0:
                return fromCp1251(change.before);
            case 1:
                return fromCp1251(change.after);
            default:
                return note(change);
        }
    }

private:
    static QString note(const NameChange& change) {
        // For a name that ends up empty the other notes would say nothing useful, so this one
        // stands alone.
        if (change.empty)
            return uiText(UiText::NoteEmpty);
        QStringList notes;
        if (change.tooLong)
            notes << uiText(UiText::NoteTooLong).arg(change.limit);
        // One note for each character that cannot be stored, with the "?" that takes its place. A
        // name that is too long and has two such characters gets three notes, joined by "; ".
        for (const QString& c : change.unstorable)
            notes << uiText(UiText::NoteUnstorable).arg(c, QStringLiteral("?"));
        if (change.sharesName)
            notes << uiText(UiText::NoteSharedName);
        return notes.join(QStringLiteral("; "));
    }

    const NamePreview* preview_ = nullptr;
};

ReplaceNamesDialog::ReplaceNamesDialog(std::vector<Scope> scopes, Preview preview, QWidget* parent)
    : QDialog(parent), scopes_(std::move(scopes)), makePreview_(std::move(preview)) {
    setObjectName(QStringLiteral("ReplaceNamesDialog"));
    setWindowTitle(uiText(UiText::ReplaceTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    preset_ = new QComboBox(this);
    preset_->setObjectName(QStringLiteral("ReplacePreset"));
    const std::pair<NamePreset, UiText> presets[] = {
        {NamePreset::Replace, UiText::PresetReplace},
        {NamePreset::RemovePrefix, UiText::PresetRemovePrefix},
        {NamePreset::RemoveSuffix, UiText::PresetRemoveSuffix},
        {NamePreset::MoveWordToBack, UiText::PresetMoveWord},
        {NamePreset::AddPrefix, UiText::PresetAddPrefix},
        {NamePreset::TrimBlanks, UiText::PresetTrim},
        {NamePreset::Upper, UiText::PresetUpper},
        {NamePreset::Title, UiText::PresetTitle},
    };
    // The preset is stored as the item's data and rule() reads it from there, so the order of the
    // list can change without touching the rule.
    for (const auto& [preset, text] : presets)
        preset_->addItem(uiText(text), static_cast<int>(preset));
    form->addRow(uiText(UiText::ReplacePresetLabel), preset_);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("ReplaceFind"));
    form->addRow(uiText(UiText::ReplaceFindLabel), find_);
    replace_ = new QLineEdit(this);
    replace_->setObjectName(QStringLiteral("ReplaceWith"));
    form->addRow(uiText(UiText::ReplaceWithLabel), replace_);
    auto* options = new QHBoxLayout;
    regex_ = new QCheckBox(uiText(UiText::ReplaceRegex), this);
    regex_->setObjectName(QStringLiteral("ReplaceRegex"));
    wholeWord_ = new QCheckBox(uiText(UiText::ReplaceWholeWord), this);
    wholeWord_->setObjectName(QStringLiteral("ReplaceWholeWord"));
    matchCase_ = new QCheckBox(uiText(UiText::ReplaceMatchCase), this);
    matchCase_->setObjectName(QStringLiteral("ReplaceMatchCase"));
    for (QCheckBox* box : {regex_, wholeWord_, matchCase_})
        options->addWidget(box);
    options->addStretch();
    form->addRow(QString(), options);
    scope_ = new QComboBox(this);
    scope_->setObjectName(QStringLiteral("ReplaceScope"));
    // The items keep the order of scopes_, because showPreview() uses the combo's index to pick
    // the scope.
    for (const Scope& scope : scopes_)
        scope_->addItem(scope.caption);
    form->addRow(uiText(UiText::ReplaceNamesLabel), scope_);
    layout->addLayout(form);

    model_ = new NamePreviewModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("ReplacePreview"));
    table_->setModel(model_);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(table_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("ReplaceCount"));
    layout->addWidget(count_);

    auto* buttons = new QDialogButtonBox(this);
    apply_ = buttons->addButton(uiText(UiText::ButtonReplace), QDialogButtonBox::AcceptRole);
    apply_->setObjectName(QStringLiteral("ReplaceButton"));
    buttons->addButton(uiText(UiText::ButtonCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected only now: filling an empty combo box moves its index from -1 to 0 and emits
    // currentIndexChanged, which would run showPreview() before the widgets it uses exist.
    for (QLineEdit* edit : {find_, replace_})
        connect(edit, &QLineEdit::textChanged, this, &ReplaceNamesDialog::showPreview);
    for (QCheckBox* box : {regex_, wholeWord_, matchCase_})
        connect(box, &QCheckBox::toggled, this, &ReplaceNamesDialog::showPreview);
    for (QComboBox* combo : {preset_, scope_})
        connect(combo, &QComboBox::currentIndexChanged, this, &ReplaceNamesDialog::showPreview);
    resize(640, 480);
    // The first call sets which fields are enabled. With the first preset and an empty find field
    // it also leaves the table empty and the Replace button off.
    showPreview();
    find_->setFocus();
}

ReplaceNamesDialog::~ReplaceNamesDialog() = default;

NameRule ReplaceNamesDialog::rule() const {
    NameRule rule;
    rule.preset = static_cast<NamePreset>(preset_->currentData().toInt());
    rule.find = find_->text();
    rule.replace = replace_->text();
    // If both boxes were checked, the regular expression would win; showPreview() keeps the user
    // from checking both.
    rule.mode = regex_->isChecked()       ? FindMode::Regex
                : wholeWord_->isChecked() ? FindMode::WholeWord
                                          : FindMode::Plain;
    rule.matchCase = matchCase_->isChecked();
    return rule;
}

void ReplaceNamesDialog::showPreview() {
    const NameRule current = rule();
    const bool replacing = current.preset == NamePreset::Replace;
    // These three presets work on the name alone. The others take their text from the find field,
    // the prefix to add included, since the second field is enabled only for Replace.
    const bool needsText = current.preset != NamePreset::TrimBlanks &&
                           current.preset != NamePreset::Upper &&
                           current.preset != NamePreset::Title;
    find_->setEnabled(needsText);
    replace_->setEnabled(replacing);
    // Each box disables the other while it is checked, so the user has to clear one before
    // choosing the other.
    regex_->setEnabled(replacing && !wholeWord_->isChecked());
    wholeWord_->setEnabled(replacing && !regex_->isChecked());
    const int scope = scope_->currentIndex();
    // The model reads preview_ through a pointer, so it lets go before the assignments below and
    // gets the finished preview afterwards. Otherwise the view could ask for rows that are gone.
    model_->show(nullptr);
    preview_ = {};
    // The index is -1 when there are no scopes. An empty find text gives no preview for a preset
    // that needs it, while TrimBlanks goes ahead without one.
    if (scope >= 0 && (!needsText || !current.find.isEmpty())) {
        const Scope& chosen = scopes_[static_cast<std::size_t>(scope)];
        // rows() is called anew for each preview, so a scope can answer with the rows it covers at
        // that moment.
        preview_ = makePreview_(chosen.target, chosen.rows(), current);
    }
    model_->show(&preview_);
    if (!preview_.error.isEmpty())
        count_->setText(uiText(UiText::ReplaceBadPattern).arg(preview_.error));
    else
        count_->setText(countedText(UiText::ReplaceCount, preview_.applicable()));
    // Off after a pattern error and when no change can be applied, so the dialog cannot be
    // accepted with this button for a rule that does nothing.
    apply_->setEnabled(preview_.error.isEmpty() && preview_.applicable() > 0);
}

}  // namespace mivora
