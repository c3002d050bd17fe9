#include "window/CompareDialog.h"

#include "window/ExchangeTexts.h"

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

constexpr int kCodeRole = Qt::UserRole + 1;

QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A number sorts as a number, a text as a text.
QStandardItem* cell(const std::string& text) {
    auto* item = new QStandardItem;
    bool isNumber = false;
    const qlonglong number = utf8(text).toLongLong(&isNumber);
    if (isNumber)
        item->setData(number, Qt::DisplayRole);
    else
        item->setText(utf8(text));
    item->setEditable(false);
    return item;
}

std::string joined(const std::vector<DiffEntry::Field>& fields, bool before) {
    std::string text;
    for (const DiffEntry::Field& f : fields) {
        const std::string& value = before ? f.before : f.after;
        if (value.empty())
            continue;
        if (!text.empty())
            text += "; ";
        text += fields.size() == 1 ? value : f.name + " " + value;
    }
    return text;
}

std::string kindText(DiffKind kind) {
    switch (kind) {
        case DiffKind::Added:
            return exchangeText(ExchangeText::AddedTab).toStdString();
        case DiffKind::Removed:
            return exchangeText(ExchangeText::RemovedTab).toStdString();
        default:
            return exchangeText(ExchangeText::ChangedTab).toStdString();
    }
}

struct Tab {
    const char* objectName;
    ExchangeText title;
    std::function<bool(const DiffEntry&)> holds;
    std::vector<ExchangeText> columns;
    std::function<std::vector<std::string>(const DiffEntry&)> cells;
};

std::vector<Tab> tabsOfDialog() {
    auto service = [](DiffKind kind) {
        return [kind](const DiffEntry& e) {
            return e.subject == DiffSubject::Service && e.kind == kind;
        };
    };
    const std::vector<ExchangeText> listed = {
        ExchangeText::ListColumn, ExchangeText::PlaceColumn, ExchangeText::NameColumn,
        ExchangeText::SatelliteColumn, ExchangeText::TransponderColumn};
    std::vector<ExchangeText> changed = listed;
    changed.push_back(ExchangeText::BeforeColumn);
    changed.push_back(ExchangeText::AfterColumn);
    auto serviceCells = [](bool withChange) {
        return [withChange](const DiffEntry& e) {
            std::vector<std::string> row = {
                e.list, std::to_string(e.kind == DiffKind::Removed ? e.oldPlace : e.newPlace),
                e.name, e.satellite, e.transponder};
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
        return std::vector<std::string>{
            kindText(e.kind), e.satellite,
            e.subject == DiffSubject::Satellite ? e.name : e.transponder, joined(e.fields, true),
            joined(e.fields, false)};
    };
    const std::vector<ExchangeText> otherColumns = {
        ExchangeText::ChangeColumn, ExchangeText::SatelliteColumn, ExchangeText::NameColumn,
        ExchangeText::BeforeColumn, ExchangeText::AfterColumn};
    return {
        {"AddedTab", ExchangeText::AddedTab, service(DiffKind::Added), listed, serviceCells(false)},
        {"RemovedTab", ExchangeText::RemovedTab, service(DiffKind::Removed), listed,
         serviceCells(false)},
        {"RenamedTab", ExchangeText::RenamedTab, service(DiffKind::Renamed), changed,
         serviceCells(true)},
        {"MovedTab", ExchangeText::MovedTab, service(DiffKind::Moved), changed, serviceCells(true)},
        {"FlagsTab", ExchangeText::FlagsTab, service(DiffKind::Flags), changed, serviceCells(true)},
        {"ChangedTab", ExchangeText::ChangedTab, service(DiffKind::Changed), changed,
         serviceCells(true)},
        {"SatellitesTab", ExchangeText::SatellitesTab, other(DiffSubject::Satellite), otherColumns,
         otherCells},
        {"TranspondersTab", ExchangeText::TranspondersTab, other(DiffSubject::Transponder),
         otherColumns, otherCells},
    };
}

}  // namespace

CompareDialog::CompareDialog(const DatabaseDiff& diff, const QString& otherFile, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(exchangeText(ExchangeText::CompareTitle).arg(QFileInfo(otherFile).fileName()));
    auto* layout = new QVBoxLayout(this);
    if (diff.isEqual()) {
        auto* label = new QLabel(exchangeText(ExchangeText::NoDifferences), this);
        label->setObjectName(QStringLiteral("NoDifferencesLabel"));
        layout->addWidget(label);
    }
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("CompareTabs"));
    layout->addWidget(tabs_, 1);

    for (const Tab& tab : tabsOfDialog()) {
        auto* model = new QStandardItemModel(this);
        QStringList titles;
        for (ExchangeText column : tab.columns)
            titles << exchangeText(column);
        model->setHorizontalHeaderLabels(titles);
        for (const DiffEntry& entry : diff.entries) {
            if (!tab.holds(entry))
                continue;
            QList<QStandardItem*> items;
            for (const std::string& text : tab.cells(entry))
                items << cell(text);
            if (entry.subject == DiffSubject::Service && entry.newCode)
                items.front()->setData(static_cast<qlonglong>(*entry.newCode), kCodeRole);
            model->appendRow(items);
        }
        auto* sorted = new QSortFilterProxyModel(this);
        sorted->setSourceModel(model);
        auto* view = new QTableView(tabs_);
        view->setObjectName(QLatin1String(tab.objectName));
        view->setModel(sorted);
        view->setSortingEnabled(true);
        view->sortByColumn(-1, Qt::AscendingOrder);  // the order of the comparison until a click
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->horizontalHeader()->setStretchLastSection(true);
        view->verticalHeader()->hide();
        view->resizeColumnsToContents();
        connect(view, &QTableView::doubleClicked, this, [this, sorted](const QModelIndex& index) {
            const QVariant code = sorted->index(index.row(), 0).data(kCodeRole);
            if (code.isValid())
                emit serviceChosen(code.toLongLong());
        });
        tabs_->addTab(
            view, QStringLiteral("%1 (%2)").arg(exchangeText(tab.title)).arg(model->rowCount()));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(exchangeText(ExchangeText::CloseButton));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(820, 480);
}

}  // namespace mivora
