/*
 * Lets the user pick satellites from a transponder list and see what importing them would change
 * before anything is applied. The constructor builds the controls and sets the first ticks; from
 * then on a change to a satellite or an option runs refresh(), which plans the import again and
 * redraws the preview, totals and notes. The plan stays in plan_, so the Apply button passes on
 * the one last shown together with the current options. The dialog itself only reads the database:
 * changes are left to the callback given by the caller.
 */
#include "window/TransponderImportDialog.h"

#include "database/TDM_V2x.h"
#include "settings/Language.h"
#include "textcoding/Cp1251.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mivora {

namespace {

// Item data under this role holds the satellite's index in list_.satellites, which ties a tree row
// back to the list.
constexpr int kIndexRole = Qt::UserRole;

// The state is set before the caller connects toggled, so creating a box never triggers a refresh.
QCheckBox* optionBox(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

QString positionLabel(int tenths) {
    return QString::fromStdString(positionText(tenths));
}

// Only 1 reads as H; every other value shows as V.
QString polarLetter(int polar) {
    return polar == 1 ? QStringLiteral("H") : QStringLiteral("V");
}

}  // namespace

QString TransponderImportDialog::resultText(const TransponderImportResult& result) {
    return QString::fromStdString(transponderImportText(result));
}

// The list is moved in and owned by the dialog, but dm is kept as a reference and must outlive it.
TransponderImportDialog::TransponderImportDialog(const QString& listFile, MappedList list,
                                                 const TDM_V2x& dm, Apply apply, QWidget* parent)
    : QDialog(parent), list_(std::move(list)), dm_(dm), apply_(std::move(apply)) {
    setObjectName(QStringLiteral("TransponderImportDialog"));
    setWindowTitle(uiText(UiText::ImportListTitle).arg(QFileInfo(listFile).fileName()));
    auto* layout = new QVBoxLayout(this);

    satellites_ = new QTreeWidget(this);
    satellites_->setObjectName(QStringLiteral("ImportSatelliteList"));
    satellites_->setRootIsDecorated(false);
    satellites_->setHeaderLabels({uiText(UiText::ImportSatelliteColumn),
                                  uiText(UiText::ImportPositionColumn),
                                  uiText(UiText::ImportNewColumn)});
    preview_ = new QTreeWidget(this);
    preview_->setObjectName(QStringLiteral("ImportPreview"));
    preview_->setHeaderLabels(
        {uiText(UiText::ImportSatelliteColumn), uiText(UiText::ImportMatchColumn),
         uiText(UiText::ImportNewColumn), uiText(UiText::ImportRateColumn),
         uiText(UiText::ImportUnchangedColumn), uiText(UiText::ImportMissingColumn)});

    // Ticked to begin with: the satellites this file has.
    const TransponderImportPlan all = planTransponderImport(dm_, list_);
    // Runs parallel to list_.satellites. One planned satellite can stand for several list entries,
    // and each of them gets the same tick, set when the plan found a satellite code in the
    // database.
    std::vector<bool> present(list_.satellites.size(), false);
    for (const SatelliteImport& sat : all.satellites)
        for (std::size_t index : sat.listSatellites)
            present[index] = sat.code.has_value();
    for (std::size_t i = 0; i < list_.satellites.size(); ++i) {
        const MappedSatellite& sat = list_.satellites[i];
        auto* item = new QTreeWidgetItem(satellites_);
        item->setText(0, fromCp1251(sat.name));
        item->setText(1, positionLabel(sat.position));
        item->setText(2, QString::number(sat.transponders.size()));
        // chosen() reads this index back, so it doesn't rely on the row number matching the list.
        item->setData(0, kIndexRole, static_cast<qulonglong>(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, present[i] ? Qt::Checked : Qt::Unchecked);
    }
    satellites_->resizeColumnToContents(0);
    // Connected only after the rows are filled, because setting text or a tick also emits
    // itemChanged. A refresh at that point would use option boxes that don't exist yet.
    connect(satellites_, &QTreeWidget::itemChanged, this, &TransponderImportDialog::refresh);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(satellites_);
    splitter->addWidget(preview_);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    addSatellites_ =
        optionBox(this, "ImportAddSatellitesBox", uiText(UiText::ImportAddSatellites), false);
    addTransponders_ =
        optionBox(this, "ImportAddTranspondersBox", uiText(UiText::ImportAddTransponders), true);
    updateRates_ = optionBox(this, "ImportUpdateRatesBox", uiText(UiText::ImportUpdateRates), true);
    renameSatellites_ =
        optionBox(this, "ImportRenameSatellitesBox", uiText(UiText::ImportRenameSatellites), false);
    removeMissing_ =
        optionBox(this, "ImportRemoveMissingBox", uiText(UiText::ImportRemoveMissing), false);
    // Created without a caption, since refresh() writes one that includes the number of channels.
    removeWithChannels_ = optionBox(this, "ImportRemoveWithChannelsBox", QString(), false);
    removeWithChannels_->setStyleSheet(QStringLiteral("margin-left: 20px"));
    for (QCheckBox* box : {addSatellites_, addTransponders_, updateRates_, renameSatellites_,
                           removeMissing_, removeWithChannels_}) {
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &TransponderImportDialog::refresh);
    }
    limits_ = new QLabel(this);
    limits_->setObjectName(QStringLiteral("ImportLimitsLabel"));
    layout->addWidget(limits_);
    auto* notesLabel = new QLabel(uiText(UiText::ImportNotes), this);
    layout->addWidget(notesLabel);
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("ImportNotesText"));
    notes_->setReadOnly(true);
    notes_->setMaximumHeight(110);
    layout->addWidget(notes_);

    auto* buttons = new QDialogButtonBox(this);
    applyButton_ = buttons->addButton(uiText(UiText::ApplyButton), QDialogButtonBox::AcceptRole);
    applyButton_->setObjectName(QStringLiteral("ApplyButton"));
    QPushButton* close =
        buttons->addButton(uiText(UiText::CloseButton), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(applyButton_, &QPushButton::clicked, this, &TransponderImportDialog::applyOnce);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(980, 640);
    // Must come last: it reads the boxes and writes to the preview, label, notes and Apply button,
    // all of which have to exist. It also sets the first caption and enabled states.
    refresh();
}

// Collects the list indexes of the ticked satellites, the form that planTransponderImport and the
// notes filter work with. The result is empty when nothing is ticked.
std::vector<std::size_t> TransponderImportDialog::chosen() const {
    std::vector<std::size_t> indexes;
    for (int row = 0; row < satellites_->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = satellites_->topLevelItem(row);
        if (item->checkState(0) == Qt::Checked)
            indexes.push_back(item->data(0, kIndexRole).toULongLong());
    }
    return indexes;
}

TransponderImportOptions TransponderImportDialog::options() const {
    TransponderImportOptions options;
    options.addSatellites = addSatellites_->isChecked();
    options.addTransponders = addTransponders_->isChecked();
    options.updateSymbolRates = updateRates_->isChecked();
    options.renameSatellites = renameSatellites_->isChecked();
    options.removeMissing = removeMissing_->isChecked();
    // The second box can stay ticked while disabled, so it counts only together with
    // removeMissing_. Without this, unticking the first box would leave the second in force.
    options.removeWithChannels = removeMissing_->isChecked() && removeWithChannels_->isChecked();
    return options;
}

// Rebuilds everything that depends on the ticks. The plan comes first, as the preview, the channel
// count, the limits and the Apply button are all derived from it.
void TransponderImportDialog::refresh() {
    const std::vector<std::size_t> indexes = chosen();
    // With nothing ticked no plan is requested. The empty one lacks the database totals, so they
    // are filled in below to let the limits line still show what the database holds.
    plan_ = indexes.empty() ? TransponderImportPlan{} : planTransponderImport(dm_, list_, indexes);
    if (indexes.empty()) {
        plan_.satellitesBefore = dm_.SatelliteTable.totalCount();
        plan_.transpondersBefore = dm_.TrTable.totalCount();
    }

    preview_->clear();
    int channelsOnMissing = 0;
    for (const SatelliteImport& sat : plan_.satellites) {
        auto* item = new QTreeWidgetItem(preview_);
        item->setText(0, fromCp1251(sat.name) + QStringLiteral("  ") + positionLabel(sat.position));
        item->setText(1,
                      sat.code ? fromCp1251(sat.currentName) : uiText(UiText::ImportNewSatellite));
        item->setText(2, QString::number(sat.count(TransponderChange::New)));
        item->setText(3, QString::number(sat.count(TransponderChange::SymbolRate)));
        item->setText(4, QString::number(sat.count(TransponderChange::Unchanged)));
        item->setText(5, QString::number(sat.onlyInDatabase.size()));
        // Unchanged transponders appear only in the count above; a child row is added just for
        // those that would be new or differ.
        for (const PlannedTransponder& tp : sat.transponders) {
            if (tp.change == TransponderChange::Unchanged)
                continue;
            auto* child = new QTreeWidgetItem(item);
            child->setText(0, QStringLiteral("%1 %2 %3")
                                  .arg(tp.listed.freq)
                                  .arg(polarLetter(tp.listed.polar))
                                  .arg(tp.listed.symbolRate));
            // New ones get a plus in the third column. The rest show both rates, the plan's own
            // first and the listed one second: 27500 and 27530 give "27500 -> 27530".
            if (tp.change == TransponderChange::New)
                child->setText(2, QStringLiteral("+"));
            else
                child->setText(
                    3, QStringLiteral("%1 -> %2").arg(tp.symbolRate).arg(tp.listed.symbolRate));
        }
        // Transponders the database has but the list lacks are shown whether or not their removal
        // is ticked, so the user can see them before choosing.
        for (const MissingTransponder& tp : sat.onlyInDatabase) {
            auto* child = new QTreeWidgetItem(item);
            child->setText(0, QStringLiteral("%1 %2 %3")
                                  .arg(tp.freq)
                                  .arg(polarLetter(tp.polar))
                                  .arg(tp.symbolRate));
            child->setText(5, tp.channels > 0 ? countedText(UiText::ImportChannelsOn, tp.channels)
                                              : QStringLiteral("-"));
            // Summed over all ticked satellites, as the caption and enabled state of the box below
            // cover the whole import.
            channelsOnMissing += tp.channels;
        }
    }
    preview_->resizeColumnToContents(0);

    removeWithChannels_->setText(countedText(UiText::ImportRemoveWithChannels, channelsOnMissing));
    // Offered only when missing transponders are to be removed and at least one channel sits on
    // them. Disabling keeps the tick, which options() allows for.
    removeWithChannels_->setEnabled(removeMissing_->isChecked() && channelsOnMissing > 0);
    // The totals depend on the options as well as the plan, which is why toggling an option has to
    // come through here too.
    const ImportTotals totals = importTotals(plan_, options());
    QString limits =
        uiText(UiText::ImportLimits)
            .arg(formattedNumber(totals.satellites), formattedNumber(totals.transponders));
    if (!totals.withinLimits())
        limits += QStringLiteral("  ") + uiText(UiText::ImportPastLimits);
    limits_->setText(limits);
    limits_->setStyleSheet(totals.withinLimits() ? QString() : QStringLiteral("color: #b00000"));
    // Both conditions are needed: an empty plan can be within the limits and yet leave nothing to
    // import.
    applyButton_->setEnabled(totals.withinLimits() && !plan_.satellites.empty());

    QStringList notes;
    // A note names its satellite by index in the list, the same numbering chosen() returns, so
    // only notes on ticked satellites are shown.
    for (const MappingNote& note : list_.notes)
        if (std::find(indexes.begin(), indexes.end(), note.satellite) != indexes.end())
            notes << QString::fromStdString(mappingNoteText(list_, note));
    notes_->setPlainText(notes.join(QLatin1Char('\n')));
}

// Runs the import through the callback and closes the dialog only if it was applied. Otherwise the
// dialog stays open with the ticks and options as they were.
void TransponderImportDialog::applyOnce() {
    const TransponderImportResult result = apply_(plan_, options());
    if (result.applied())
        accept();
}

}  // namespace mivora
