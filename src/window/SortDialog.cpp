/*
 * Lays out a form for sorting by up to three keys and turns the state of its widgets into a key
 * list and a scope. The constructor builds every widget and keeps pointers to the combos, check
 * boxes and radio buttons; keys() and scope() read those widgets when called, so no separate copy
 * of the choice can fall out of step. Each combo entry carries its meaning as item data, so the
 * translated texts play no part in the result.
 */
#include "window/SortDialog.h"

#include "settings/Language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mivora {

namespace {

// The key of a combo entry: its kind in the data, and the group's Code for a group.
constexpr int kKindRole = Qt::UserRole;
// Every group entry has the same kind, so a second role is needed to tell one group from another.
constexpr int kGroupRole = Qt::UserRole + 1;
// Stored in the same role as the kinds, so it must differ from every SortKeyKind value.
constexpr int kNoKey = -1;

}  // namespace

SortDialog::SortDialog(const Options& options, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SortDialog"));
    setWindowTitle(options.title);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The order here is the order in the combos, and a combo starts on its first entry: the first
    // key therefore starts as Name.
    const std::pair<SortKeyKind, UiText> kinds[] = {
        {SortKeyKind::Name, UiText::SortKeyName},
        {SortKeyKind::Satellite, UiText::SortKeySatellite},
        {SortKeyKind::SatelliteList, UiText::SortKeySatelliteList},
        {SortKeyKind::Frequency, UiText::SortKeyFrequency},
        {SortKeyKind::Sid, UiText::SortKeySid},
        {SortKeyKind::Number, UiText::SortKeyNumber},
        {SortKeyKind::FreeToAir, UiText::SortKeyFreeToAir},
        {SortKeyKind::Network, UiText::SortKeyNetwork},
    };
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        auto* label =
            new QLabel(uiText(k == 0 ? UiText::SortByLabel : UiText::SortThenByLabel), this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("SortKey%1").arg(k + 1));
        // Only the second and third keys can be left out, and they start that way, so an untouched
        // dialog gives one key.
        if (k > 0)
            combo->addItem(uiText(UiText::SortKeyNone), kNoKey);
        for (const auto& [kind, text] : kinds)
            combo->addItem(uiText(text), static_cast<int>(kind));
        for (const auto& [code, name] : options.groups) {
            combo->addItem(uiText(UiText::SortKeyGroup).arg(name),
                           static_cast<int>(SortKeyKind::Group));
            // The entry just added is the last one, hence count() - 1; addItem() itself has filled
            // only the kind role.
            combo->setItemData(combo->count() - 1, QVariant::fromValue<qlonglong>(code),
                               kGroupRole);
        }
        auto* descending = new QCheckBox(uiText(UiText::SortDescending), this);
        descending->setObjectName(QStringLiteral("SortDescending%1").arg(k + 1));
        grid->addWidget(label, static_cast<int>(k), 0);
        grid->addWidget(combo, static_cast<int>(k), 1);
        grid->addWidget(descending, static_cast<int>(k), 2);
        keys_[k] = combo;
        descending_[k] = descending;
    }
    layout->addLayout(grid);

    auto* rows = new QGroupBox(uiText(UiText::SortScopeLabel), this);
    auto* rowsLayout = new QVBoxLayout(rows);
    all_ = new QRadioButton(uiText(UiText::SortScopeAll), rows);
    all_->setObjectName(QStringLiteral("SortScopeAll"));
    selection_ = new QRadioButton(uiText(UiText::SortScopeSelection), rows);
    selection_->setObjectName(QStringLiteral("SortScopeSelection"));
    selection_->setEnabled(options.selection);
    shown_ = new QRadioButton(uiText(UiText::SortScopeShown), rows);
    shown_->setObjectName(QStringLiteral("SortScopeShown"));
    shown_->setEnabled(options.hidden);
    // The buttons share one parent, which makes them exclusive; one is checked from the start, the
    // selection if there is one.
    for (QRadioButton* button : {all_, selection_, shown_})
        rowsLayout->addWidget(button);
    (options.selection ? selection_ : all_)->setChecked(true);
    layout->addWidget(rows);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* sort =
        buttons->addButton(uiText(UiText::ButtonSort), QDialogButtonBox::AcceptRole);
    sort->setObjectName(QStringLiteral("SortButton"));
    sort->setDefault(true);
    buttons->addButton(uiText(UiText::ButtonCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Keys come back in combo order with the empty ones skipped: Satellite, none, Name gives two keys,
// Satellite and then Name. A key chosen twice is returned twice.
std::vector<ChannelSortKey> SortDialog::keys() const {
    std::vector<ChannelSortKey> keys;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const int kind = keys_[k]->currentData(kKindRole).toInt();
        if (kind == kNoKey)
            continue;
        ChannelSortKey key;
        key.kind = static_cast<SortKeyKind>(kind);
        key.descending = descending_[k]->isChecked();
        if (key.kind == SortKeyKind::Group)
            key.groupCode = keys_[k]->currentData(kGroupRole).toLongLong();
        keys.push_back(key);
    }
    return keys;
}

// The whole list is the fallback when neither of the narrower choices is checked.
SortDialog::Scope SortDialog::scope() const {
    if (selection_->isChecked())
        return Scope::Selection;
    if (shown_->isChecked())
        return Scope::Shown;
    return Scope::WholeList;
}

}  // namespace mivora
