/*
 * Shows another file's satellites, transponders and channels as a tree of check boxes and turns
 * the user's choices into MergeOptions. setTree fills the tree and keeps the callback; the button
 * then collects the ticked channel codes and the options and hands them to it. The panel changes
 * no database itself. The positions in the option boxes carry meaning, so the lists built in the
 * constructor and the tests in applyOnce must agree.
 */
#include "window/MergePanel.h"

#include "settings/Language.h"
#include "textcoding/Cp1251.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mivora {

namespace {

// Both roles are set on channel items only. A satellite or transponder yields an invalid variant
// for kChannelRole, which reads as false.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kChannelRole = Qt::UserRole + 1;

// The items keep the order given, and applyOnce reads the choice by position, so reordering a list
// here changes what the import does.
QComboBox* comboBox(QWidget* parent, const char* name, std::initializer_list<UiText> items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (UiText item : items)
        box->addItem(uiText(item));
    return box;
}

// A present row shows so in the second column, greyed.
void markPresent(QTreeWidgetItem* item, bool present) {
    // An absent row is left untouched, which is enough because setTree builds new items each time.
    if (!present)
        return;
    item->setText(1, uiText(UiText::MergePresent));
    item->setForeground(0, QBrush(Qt::gray));
}

}  // namespace

MergePanel::MergePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MergeView"));
    auto* layout = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("MergeTree"));
    tree_->setHeaderLabels({uiText(UiText::MergeTreeColumn), uiText(UiText::ImportMatchColumn)});
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Stretching the last section is turned off so that the spare width goes to the name column
    // and not to the match column.
    tree_->header()->setStretchLastSection(false);
    layout->addWidget(tree_, 1);

    auto* form = new QFormLayout;
    scope_ =
        comboBox(this, "MergeScopeBox", {UiText::BothTypes, UiText::TvOnly, UiText::RadioOnly});
    existing_ = comboBox(this, "MergeExistingBox",
                         {UiText::MergeSkip, UiText::MergeUpdate, UiText::MergeAddAll});
    insert_ = comboBox(this, "MergeInsertBox", {UiText::MergeAtEnd, UiText::MergeAfterCurrent});
    form->addRow(uiText(UiText::MergeTake), scope_);
    form->addRow(uiText(UiText::MergeExisting), existing_);
    form->addRow(uiText(UiText::MergeInsert), insert_);
    layout->addLayout(form);
    groups_ = new QCheckBox(uiText(UiText::MergeGroups), this);
    groups_->setObjectName(QStringLiteral("MergeGroupsBox"));
    layout->addWidget(groups_);
    ambiguous_ = new QLabel(this);
    ambiguous_->setObjectName(QStringLiteral("MergeAmbiguousLabel"));
    ambiguous_->setWordWrap(true);
    ambiguous_->hide();
    layout->addWidget(ambiguous_);
    applyButton_ = new QPushButton(uiText(UiText::ApplyButton), this);
    applyButton_->setObjectName(QStringLiteral("MergeApplyButton"));
    layout->addWidget(applyButton_);
    connect(applyButton_, &QPushButton::clicked, this, &MergePanel::applyOnce);
}

void MergePanel::setTree(const MergeTree& tree, Apply apply) {
    // Replaced together with the tree, so the ticked codes and the callback belong to the same
    // file.
    apply_ = std::move(apply);
    tree_->clear();
    auto channelItem = [](QTreeWidgetItem* parent, const MergeTree::Channel& channel) {
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, fromCp1251(channel.name) +
                             (channel.typCh == 0 ? QStringLiteral("  (R)") : QString()));
        item->setData(0, kCodeRole, static_cast<qlonglong>(channel.code));
        item->setData(0, kChannelRole, true);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // presentAs holds a value when the channel was found in the open database; such a channel
        // starts unticked, so by default only new ones are taken.
        item->setCheckState(0, channel.presentAs ? Qt::Unchecked : Qt::Checked);
        markPresent(item, channel.presentAs.has_value());
    };
    for (const MergeTree::Satellite& sat : tree.satellites) {
        auto* satItem = new QTreeWidgetItem(tree_);
        satItem->setText(0, fromCp1251(sat.name));
        // With ItemIsAutoTristate the box follows the children: one of two channels ticked shows
        // the transponder, and the satellite above it, as partly checked. Ticking the parent ticks
        // its children.
        satItem->setFlags(satItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        markPresent(satItem, sat.presentAs.has_value());
        for (const MergeTree::Transponder& tp : sat.transponders) {
            auto* tpItem = new QTreeWidgetItem(satItem);
            // A frequency of 11938, polar 1 and a symbol rate of 27500 read "11938 H 27500"; any
            // polar other than 1 shows V.
            tpItem->setText(0, QStringLiteral("%1 %2 %3")
                                   .arg(tp.freq)
                                   .arg(tp.polar == 1 ? QStringLiteral("H") : QStringLiteral("V"))
                                   .arg(tp.symbolRate));
            tpItem->setFlags(tpItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            markPresent(tpItem, tp.presentAs.has_value());
            for (const MergeTree::Channel& channel : tp.channels)
                channelItem(tpItem, channel);
            // Without children there is no state to derive, and Qt draws no check box until a
            // state is set.
            if (tp.channels.empty())
                tpItem->setCheckState(0, Qt::Unchecked);
        }
        if (sat.transponders.empty())
            satItem->setCheckState(0, Qt::Unchecked);
    }
    QStringList names;
    for (const std::string& name : tree.ambiguousNames)
        names << fromCp1251(name);
    ambiguous_->setText(uiText(UiText::MergeAmbiguous).arg(names.join(QStringLiteral(", "))));
    // The label takes room only when there are ambiguous names to list.
    ambiguous_->setVisible(!names.isEmpty());
    applyButton_->setEnabled(true);
}

std::vector<std::int64_t> MergePanel::tickedChannels() const {
    std::vector<std::int64_t> codes;
    std::vector<QTreeWidgetItem*> pending;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        pending.push_back(tree_->topLevelItem(i));
    // Walks the tree with a stack instead of recursion. The last item pushed is visited first, so
    // ticked channels 10, 11 and 12 of one transponder come back as 12, 11, 10; callers must not
    // take the result for the tree's order.
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        // Only channels yield codes. A partly checked parent needs no handling, since its children
        // are visited one by one.
        if (item->data(0, kChannelRole).toBool()) {
            if (item->checkState(0) == Qt::Checked)
                codes.push_back(item->data(0, kCodeRole).toLongLong());
            continue;
        }
        for (int c = 0; c < item->childCount(); ++c)
            pending.push_back(item->child(c));
    }
    return codes;
}

QString MergePanel::resultText(const MergeResult& result) {
    return QString::fromStdString(mergeResultText(result));
}

void MergePanel::applyOnce() {
    // Empty until setTree has supplied a callback, and calling an empty std::function would throw.
    if (!apply_)
        return;
    MergeOptions options;
    // Position 0 leaves typCh at its default. Position 1 stands for TV and sets 1, position 2 for
    // radio and sets 0, the same value that earns a channel its "(R)" in the tree.
    if (scope_->currentIndex() == 1)
        options.typCh = 1;
    else if (scope_->currentIndex() == 2)
        options.typCh = 0;
    // The codes are not filtered by the scope box; the callback receives both and has to combine
    // them.
    options.chosen = tickedChannels();
    // Position 0, and also -1 for no selection, falls through to Skip, which leaves channels
    // already present alone.
    options.existing = existing_->currentIndex() == 1   ? ExistingChannels::Update
                       : existing_->currentIndex() == 2 ? ExistingChannels::AddAll
                                                        : ExistingChannels::Skip;
    options.afterCurrent = insert_->currentIndex() == 1;
    options.groups = groups_->isChecked();
    apply_(options);
}

}  // namespace mivora
