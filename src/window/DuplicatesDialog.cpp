/*
 * Shows the groups of duplicates found by a scan, one tree per kind, lets the user pick the row to
 * keep in a group, and passes chosen groups to a callback that resolves them. The dialog owns the
 * scan in scan_; tree items hold indexes into it, so items and scan are replaced together by
 * showScan. Choosing a keeper writes straight into scan_, and the groups handed out are copied
 * from there with that choice. When the callback returns a new scan, the whole display is rebuilt
 * from it.
 */
#include "window/DuplicatesDialog.h"

#include "settings/Language.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mivora {

namespace {

constexpr int kGroupRole = Qt::UserRole + 1;  // index into the scan's groups
constexpr int kRowRole = Qt::UserRole + 2;    // index into the group's rows
// Set on service rows alone; its absence is what makes a double click on other rows do nothing.
constexpr int kCodeRole = Qt::UserRole + 3;   // a service's Code

struct Tab {
    DuplicateKind kind;
    const char* objectName;
    UiText title;
};

// The position in this table ties things together: entry t belongs to trees_[t] and to tab t. The
// order also decides which tab is opened first, and a kind without an entry here would not be
// shown.
const Tab kTabs[] = {
    {DuplicateKind::SameChannel, "SameChannelTab", UiText::SameChannelTab},
    {DuplicateKind::SameBroadcast, "SameBroadcastTab", UiText::SameBroadcastTab},
    {DuplicateKind::SameName, "SameNameTab", UiText::SameNameTab},
    {DuplicateKind::Transponders, "DuplicateTranspondersTab", UiText::DuplicateTranspondersTab},
    {DuplicateKind::Satellites, "DuplicateSatellitesTab", UiText::DuplicateSatellitesTab},
    {DuplicateKind::TvAndRadio, "TvAndRadioTab", UiText::TvAndRadioTab},
};

// The order and number of these titles must match the list that cells returns, since both are
// assigned to columns by position.
const UiText kColumns[] = {
    UiText::SatelliteColumn,  UiText::FrequencyColumn, UiText::PolarisationColumn,
    UiText::SymbolRateColumn, UiText::SidColumn,       UiText::NetworkColumn,
    UiText::NameColumn,       UiText::CasColumn,       UiText::TypeColumn,
    UiText::GroupsColumn,     UiText::TimersColumn,    UiText::ChannelsColumn,
    UiText::PlaceColumn};

QString number(std::int64_t n) {
    return QString::number(n);
}

// Builds the texts of one row, leaving blank what does not apply to its subject: a satellite has
// no frequency, symbol rate or network, and just services have a SID, name, type and timers.
// Channels are counted for the other subjects. The network shows two numbers, so onid 1 and tsid
// 1100 read 1/1100. A typCh other than 0 or 1 leaves the type blank.
QStringList cells(const DuplicateRow& row) {
    const bool service = row.subject == DuplicateSubject::Service;
    const bool satellite = row.subject == DuplicateSubject::Satellite;
    QStringList groups;
    for (int g : row.groups)
        groups << number(g);
    return {QString::fromStdString(row.satellite),
            satellite ? QString() : number(row.freq),
            QString::fromStdString(row.polar),
            satellite ? QString() : number(row.sr),
            service ? number(row.sid) : QString(),
            satellite ? QString() : number(row.onid) + QLatin1Char('/') + number(row.tsid),
            service ? QString::fromStdString(row.name) : QString(),
            QString::fromStdString(row.cas),
            !service         ? QString()
            : row.typCh == 1 ? uiText(UiText::ChannelTypeTv)
            : row.typCh == 0 ? uiText(UiText::ChannelTypeRadio)
                             : QString(),
            groups.join(QStringLiteral(", ")),
            service ? number(row.timers) : QString(),
            service ? QString() : number(row.channels),
            number(row.place)};
}

}  // namespace

DuplicatesDialog::DuplicatesDialog(DuplicateScan scan, const QString& fileName, Resolve resolve,
                                   QWidget* parent)
    : QDialog(parent), resolve_(std::move(resolve)) {
    setObjectName(QStringLiteral("DuplicatesDialog"));
    setWindowTitle(uiText(UiText::DuplicatesTitle).arg(QFileInfo(fileName).fileName()));
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("DuplicatesSummary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("DuplicatesTabs"));
    layout->addWidget(tabs_, 1);

    QStringList titles;
    for (UiText column : kColumns)
        titles << uiText(column);
    for (const Tab& tab : kTabs) {
        auto* tree = new QTreeWidget(tabs_);
        tree->setObjectName(QLatin1String(tab.objectName));
        tree->setHeaderLabels(titles);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setUniformRowHeights(true);
        // Connected before the trees are filled, so filling also triggers it; filling_ makes
        // keeperChanged ignore those changes.
        connect(tree, &QTreeWidget::itemChanged, this,
                [this](QTreeWidgetItem* item) { keeperChanged(item); });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
            const QVariant code = item->data(0, kCodeRole);
            if (code.isValid())
                emit serviceChosen(code.toLongLong());
        });
        trees_.push_back(tree);
        tabs_->addTab(tree, uiText(tab.title));
    }

    auto* hint = new QLabel(uiText(UiText::DuplicatesHint), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(this);
    auto* resolveGroup =
        buttons->addButton(uiText(UiText::ResolveGroupButton), QDialogButtonBox::ActionRole);
    resolveGroup->setObjectName(QStringLiteral("ResolveGroupButton"));
    auto* resolveChecked =
        buttons->addButton(uiText(UiText::ResolveCheckedButton), QDialogButtonBox::ActionRole);
    resolveChecked->setObjectName(QStringLiteral("ResolveCheckedButton"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(uiText(UiText::CloseButton));
    // Enter never merges anything.
    resolveGroup->setAutoDefault(false);
    // Push buttons in a QDialog are auto-default unless told otherwise, and would then take Enter
    // while they have the focus.
    resolveChecked->setAutoDefault(false);
    close->setDefault(true);
    connect(resolveGroup, &QPushButton::clicked, this, &DuplicatesDialog::resolveCurrentGroup);
    connect(resolveChecked, &QPushButton::clicked, this, &DuplicatesDialog::resolveChecked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // This has to follow the loop above, because showScan uses trees_ by index. The parameter is
    // moved from here on, so the search for the first filled tab reads scan_. If all tabs are
    // empty, the first stays open.
    showScan(std::move(scan));
    // The first tab with something in it.
    for (std::size_t t = 0; t < std::size(kTabs); ++t)
        if (scan_.count(kTabs[t].kind)) {
            tabs_->setCurrentIndex(static_cast<int>(t));
            break;
        }
    resize(1000, 560);
}

// Used for the first scan and again after a resolve. scan_ is replaced first because fillTab and
// the counts read it. Ticks and keepers the user had set are lost; they start again from the new
// scan's values.
void DuplicatesDialog::showScan(DuplicateScan scan) {
    scan_ = std::move(scan);
    QString summary =
        uiText(UiText::DuplicatesScanned).arg(scan_.channelsScanned).arg(scan_.hiddenChannels);
    if (scan_.channelsWithoutTransponder)
        summary += QLatin1Char(' ') +
                   uiText(UiText::DuplicatesNoTransponder).arg(scan_.channelsWithoutTransponder);
    summary_->setText(summary);
    for (std::size_t t = 0; t < std::size(kTabs); ++t) {
        fillTab(trees_[t], kTabs[t].kind);
        tabs_->setTabText(
            static_cast<int>(t),
            QStringLiteral("%1 (%2)").arg(uiText(kTabs[t].title)).arg(scan_.count(kTabs[t].kind)));
    }
}

void DuplicatesDialog::fillTab(QTreeWidget* tree, DuplicateKind kind) {
    // Creating checkable items sends itemChanged, which keeperChanged would take for a choice by
    // the user.
    filling_ = true;
    tree->clear();
    int shown = 0;
    for (std::size_t g = 0; g < scan_.groups.size(); ++g) {
        const DuplicateGroup& group = scan_.groups[g];
        if (group.kind != kind)
            continue;
        auto* top = new QTreeWidgetItem(tree);
        // The visible number runs within the tab, while the stored index runs over all groups. If
        // the first and third groups are of this kind, they are shown as 1 and 2 but carry the
        // indexes 0 and 2.
        top->setText(0, uiText(UiText::DuplicateGroupRow).arg(++shown).arg(group.rows.size()));
        top->setFirstColumnSpanned(true);
        top->setData(0, kGroupRole, static_cast<qulonglong>(g));
        top->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Groups that cannot be resolved get no check box, neither on the heading nor on the rows.
        // checkedGroups relies on this flag to pass over them.
        if (group.resolvable()) {
            top->setFlags(top->flags() | Qt::ItemIsUserCheckable);
            top->setCheckState(0, group.preselected ? Qt::Checked : Qt::Unchecked);
        }
        for (std::size_t r = 0; r < group.rows.size(); ++r) {
            auto* child = new QTreeWidgetItem(top, cells(group.rows[r]));
            child->setData(0, kGroupRole, static_cast<qulonglong>(g));
            child->setData(0, kRowRole, static_cast<qulonglong>(r));
            if (group.rows[r].subject == DuplicateSubject::Service)
                child->setData(0, kCodeRole, static_cast<qlonglong>(group.rows[r].code));
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (group.resolvable()) {
                child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
                child->setCheckState(0, r == group.keeper ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    // Expanded before the columns are sized, because the rows of a collapsed group do not count
    // towards the width.
    tree->expandAll();
    for (int c = 0; c < tree->columnCount(); ++c)
        tree->resizeColumnToContents(c);
    filling_ = false;
}

// One keeper per group: checking a copy makes it the keeper; the keeper stays checked.
void DuplicatesDialog::keeperChanged(QTreeWidgetItem* item) {
    // An item without a parent is a group heading. Its tick has no effect on the keeper and is
    // read later by checkedGroups.
    if (filling_ || !item->parent())
        return;
    // The check states set below send itemChanged again; the flag keeps those calls from coming
    // back into this method.
    filling_ = true;
    QTreeWidgetItem* top = item->parent();
    const std::size_t g = top->data(0, kGroupRole).toULongLong();
    // With row 0 as keeper, checking row 2 stores 2 and unchecks the others. Unchecking row 2
    // afterwards finds it to be the keeper and checks it again, so the group is not left without
    // one.
    if (item->checkState(0) == Qt::Checked) {
        scan_.groups[g].keeper = item->data(0, kRowRole).toULongLong();
        for (int i = 0; i < top->childCount(); ++i)
            if (top->child(i) != item)
                top->child(i)->setCheckState(0, Qt::Unchecked);
    } else if (item->data(0, kRowRole).toULongLong() == scan_.groups[g].keeper) {
        item->setCheckState(0, Qt::Checked);
    }
    filling_ = false;
}

// Collects ticked groups from all tabs, not just the open one, as copies that include the keeper
// chosen so far.
std::vector<DuplicateGroup> DuplicatesDialog::checkedGroups() const {
    std::vector<DuplicateGroup> groups;
    for (QTreeWidget* tree : trees_)
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree->topLevelItem(i);
            if ((top->flags() & Qt::ItemIsUserCheckable) && top->checkState(0) == Qt::Checked)
                groups.push_back(scan_.groups[top->data(0, kGroupRole).toULongLong()]);
        }
    return groups;
}

// Works from a heading or from one of its rows, as both carry the group index. The tick on the
// heading plays no part.
void DuplicatesDialog::resolveCurrentGroup() {
    auto* tree = qobject_cast<QTreeWidget*>(tabs_->currentWidget());
    QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    if (!item)
        return;
    const DuplicateGroup& group = scan_.groups[item->data(0, kGroupRole).toULongLong()];
    // The braces copy the group into a vector of its own, so it stays valid when showScan replaces
    // scan_ during the call.
    if (group.resolvable())
        resolveGroups({group});
}

void DuplicatesDialog::resolveChecked() {
    resolveGroups(checkedGroups());
}

void DuplicatesDialog::resolveGroups(const std::vector<DuplicateGroup>& groups) {
    if (groups.empty() || !resolve_)
        return;
    // Without a new scan the dialog stays as it is, with the user's ticks and keepers in place.
    if (std::optional<DuplicateScan> rescanned = resolve_(groups))
        showScan(std::move(*rescanned));
}

}  // namespace mivora
