/*
 * Shows a finished comparison as a row of tables. tabsOfDialog() describes each tab by a filter,
 * its columns and a function that makes the cells; the constructor runs the entries through each
 * description and builds a model, a sorting proxy and a view from it. The ambiguous names get a
 * plain table at the end, and the first tab with rows is opened. The comparison is read only
 * during construction, so it need not outlive the dialog. A double click finds the service code
 * stored in the row and emits serviceChosen().
 */
#include "window/CompareDialog.h"

#include "settings/Language.h"
#include "textcoding/Cp1251.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <functional>

namespace mivora {

namespace {

// Holds the service's code on the first cell of a row. Rows without it do nothing on a double
// click.
constexpr int kCodeRole = Qt::UserRole + 1;

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A number sorts as a number, a text as a text.
QStandardItem* cell(const std::string& text) {
    auto* item = new QStandardItem;
    bool isNumber = false;
    // Stored as a number, 9 sorts before 10, where text would put 10 first. Empty text does not
    // parse and stays text.
    const qlonglong number = utf8(text).toLongLong(&isNumber);
    if (isNumber)
        item->setData(number, Qt::DisplayRole);
    else
        item->setText(utf8(text));
    item->setEditable(false);
    return item;
}

// Joins one side of the changes, old values or new, into the text of a single cell.
std::string joined(const std::vector<DiffEntry::Field>& fields, bool before) {
    std::string text;
    for (const DiffEntry::Field& f : fields) {
        const std::string& value = before ? f.before : f.after;
        if (value.empty())
            continue;
        if (!text.empty())
            text += "; ";
        // The field name is added when the entry has more than one field, even if only one value
        // is shown. With a going from 1 to 2 and b from empty to 5, the old side reads "a 1" and
        // the new side "a 2; b 5". A single field shows its bare value.
        text += fields.size() == 1 ? value : f.name + " " + value;
    }
    return text;
}

// A service's list ("TV", "Radio" as the comparison gives it) in the language shown.
std::string listText(const std::string& list) {
    if (list == "TV")
        return uiText(UiText::ChannelTypeTv).toStdString();
    if (list == "Radio")
        return uiText(UiText::ChannelTypeRadio).toStdString();
    return list;
}

// 1 is TV and 0 is radio; other values give an empty cell.
std::string listText(int typCh) {
    return listText(std::string(typCh == 1 ? "TV" : typCh == 0 ? "Radio" : ""));
}

// Used for satellites and transponders, which share one tab for all kinds of change. Whatever is
// neither added nor removed reads as changed.
std::string kindText(DiffKind kind) {
    switch (kind) {
        case DiffKind::Added:
            return uiText(UiText::AddedTab).toStdString();
        case DiffKind::Removed:
            return uiText(UiText::RemovedTab).toStdString();
        default:
            return uiText(UiText::ChangedTab).toStdString();
    }
}

// The description of one tab. The strings from cells must come in the order of columns, since both
// are matched by position only.
struct Tab {
    const char* objectName;
    UiText title;
    std::function<bool(const DiffEntry&)> holds;
    std::vector<UiText> columns;
    std::function<std::vector<std::string>(const DiffEntry&)> cells;
};

// The lambdas capture their kind, subject or flag by value, so they stay valid after this function
// returns.
std::vector<Tab> tabsOfDialog() {
    auto service = [](DiffKind kind) {
        return [kind](const DiffEntry& e) {
            return e.subject == DiffSubject::Service && e.kind == kind;
        };
    };
    // These five titles go with the five strings that serviceCells() starts with; the two added to
    // the copy go with its old and new values. Change them together.
    const std::vector<UiText> listed = {UiText::ListColumn, UiText::PlaceColumn, UiText::NameColumn,
                                        UiText::SatelliteColumn, UiText::TransponderColumn};
    std::vector<UiText> changed = listed;
    changed.push_back(UiText::BeforeColumn);
    changed.push_back(UiText::AfterColumn);
    auto serviceCells = [](bool withChange) {
        return [withChange](const DiffEntry& e) {
            // A removed service shows its place from the old list, the others their place in the
            // new one.
            std::vector<std::string> row = {
                listText(e.list),
                std::to_string(e.kind == DiffKind::Removed ? e.oldPlace : e.newPlace), e.name,
                e.satellite, e.transponder};
            if (withChange) {
                row.push_back(joined(e.fields, true));
                row.push_back(joined(e.fields, false));
            }
            return row;
        };
    };
    auto other = [](DiffSubject subject) {
        return [subject](const DiffEntry& e) {
            return e.subject == subject;
        };
    };
    auto otherCells = [](const DiffEntry& e) {
        // A transponder is shown by its transponder text in the name column, a satellite by its
        // name.
        return std::vector<std::string>{
            kindText(e.kind), e.satellite,
            e.subject == DiffSubject::Satellite ? e.name : e.transponder, joined(e.fields, true),
            joined(e.fields, false)};
    };
    const std::vector<UiText> otherColumns = {UiText::ChangeColumn, UiText::SatelliteColumn,
                                              UiText::NameColumn, UiText::BeforeColumn,
                                              UiText::AfterColumn};
    // The order here is the order on screen and also decides which tab opens first. The filters do
    // not overlap, so an entry lands in one tab at most.
    return {
        {"AddedTab", UiText::AddedTab, service(DiffKind::Added), listed, serviceCells(false)},
        {"RemovedTab", UiText::RemovedTab, service(DiffKind::Removed), listed, serviceCells(false)},
        {"RenamedTab", UiText::RenamedTab, service(DiffKind::Renamed), changed, serviceCells(true)},
        {"MovedTab", UiText::MovedTab, service(DiffKind::Moved), changed, serviceCells(true)},
        {"FlagsTab", UiText::FlagsTab, service(DiffKind::Flags), changed, serviceCells(true)},
        {"GroupsTab", UiText::GroupsTab, service(DiffKind::Groups), changed, serviceCells(true)},
        {"ChangedTab", UiText::ChangedTab, service(DiffKind::Changed), changed, serviceCells(true)},
        {"SatellitesTab", UiText::SatellitesTab, other(DiffSubject::Satellite), otherColumns,
         otherCells},
        {"TranspondersTab", UiText::TranspondersTab, other(DiffSubject::Transponder), otherColumns,
         otherCells},
    };
}

}  // namespace

// The names that stopped the matching: the services are among the added and removed.
void CompareDialog::addAmbiguousNamesTab(const DatabaseDiff& diff) {
    // Needs tabs_ to exist already. The view sits directly on the model without a sorting proxy,
    // so the rows keep the order of the comparison.
    auto* model = new QStandardItemModel(this);
    model->setHorizontalHeaderLabels({uiText(UiText::ListColumn), uiText(UiText::NameColumn),
                                      uiText(UiText::BeforeColumn), uiText(UiText::AfterColumn)});
    for (const AmbiguousName& name : diff.ambiguousNames) {
        // These names come in Windows-1251 and are converted here, as cell() expects UTF-8. The
        // last two columns are the counts on the old and new side.
        model->appendRow({cell(listText(name.typCh)), cell(utf8FromCp1251(name.name)),
                          cell(std::to_string(name.inOld)), cell(std::to_string(name.inNew))});
    }
    auto* view = new QTableView(tabs_);
    view->setObjectName(QStringLiteral("AmbiguousTab"));
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->hide();
    view->resizeColumnsToContents();
    tabs_->addTab(
        view, QStringLiteral("%1 (%2)").arg(uiText(UiText::AmbiguousTab)).arg(model->rowCount()));
}

CompareDialog::CompareDialog(const DatabaseDiff& diff, const QString& otherFile, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(uiText(UiText::CompareTitle).arg(QFileInfo(otherFile).fileName()));
    auto* layout = new QVBoxLayout(this);
    if (diff.isEqual()) {
        auto* label = new QLabel(uiText(UiText::NoDifferences), this);
        label->setObjectName(QStringLiteral("NoDifferencesLabel"));
        layout->addWidget(label);
    }
    // The tabs are built for equal lists too, with no service rows to show below the label.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("CompareTabs"));
    layout->addWidget(tabs_, 1);

    for (const Tab& tab : tabsOfDialog()) {
        auto* model = new QStandardItemModel(this);
        QStringList titles;
        for (UiText column : tab.columns)
            titles << uiText(column);
        model->setHorizontalHeaderLabels(titles);
        for (const DiffEntry& entry : diff.entries) {
            if (!tab.holds(entry))
                continue;
            QList<QStandardItem*> items;
            for (const std::string& text : tab.cells(entry))
                items << cell(text);
            // An entry without a new code, such as a service the open list does not hold, leaves
            // the role unset.
            if (entry.subject == DiffSubject::Service && entry.newCode)
                items.front()->setData(static_cast<qlonglong>(*entry.newCode), kCodeRole);
            model->appendRow(items);
        }
        // Sorting happens in the proxy, so the model keeps the order of the comparison and can be
        // returned to it. Numbers stored by cell() compare as numbers.
        auto* sorted = new QSortFilterProxyModel(this);
        sorted->setSourceModel(model);
        auto* view = new QTableView(tabs_);
        view->setObjectName(QLatin1String(tab.objectName));
        view->setModel(sorted);
        // Turning sorting on sorts at once by the header's current marker, so the reset in the
        // next call has to come after it.
        view->setSortingEnabled(true);
        view->sortByColumn(-1, Qt::AscendingOrder);  // the order of the comparison until a click
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->horizontalHeader()->setStretchLastSection(true);
        view->verticalHeader()->hide();
        view->resizeColumnsToContents();
        // The clicked row is a row of the proxy and may differ from the model's after sorting, so
        // the code is read through the proxy. Column 0 is used whichever cell was clicked, because
        // the code is stored there.
        connect(view, &QTableView::doubleClicked, this, [this, sorted](const QModelIndex& index) {
            const QVariant code = sorted->index(index.row(), 0).data(kCodeRole);
            if (code.isValid())
                emit serviceChosen(code.toLongLong());
        });
        tabs_->addTab(view,
                      QStringLiteral("%1 (%2)").arg(uiText(tab.title)).arg(model->rowCount()));
    }
    addAmbiguousNamesTab(diff);
    // The cast holds because each page added above is a table view. If only ambiguous names were
    // found, the last tab opens; if all tables are empty, the first tab stays.
    for (int tab = 0; tab < tabs_->count(); ++tab)
        if (static_cast<QAbstractItemView*>(tabs_->widget(tab))->model()->rowCount() > 0) {
            tabs_->setCurrentIndex(tab);
            break;
        }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(uiText(UiText::CloseButton));
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(820, 480);
}

}  // namespace mivora
