#pragma once

#include "exchange/DuplicateFinder.h"
#include "exchange/DuplicateResolve.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivora {

// "Find duplicates...": a tab per kind, each group a row with its copies below it. A
// group that may be merged has a check box (checked when pre-selected) and its keeper is
// the copy checked inside it; the user may choose another. The window resolves what it is
// given and hands back a new scan.
class DuplicatesDialog : public QDialog {
    Q_OBJECT

public:
    // Asks, resolves and reports; returns the scan of the list as it is afterwards.
    using Resolve = std::function<std::optional<DuplicateScan>(const std::vector<DuplicateGroup>&)>;

    DuplicatesDialog(DuplicateScan scan, const QString& fileName, Resolve resolve,
                     QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    // The groups checked, each with the keeper checked in it.
    std::vector<DuplicateGroup> checkedGroups() const;
    void showScan(DuplicateScan scan);

signals:
    void serviceChosen(qint64 code);

private:
    void fillTab(QTreeWidget* tree, DuplicateKind kind);
    void keeperChanged(QTreeWidgetItem* item);
    void resolveCurrentGroup();
    void resolveChecked();
    void resolveGroups(const std::vector<DuplicateGroup>& groups);

    DuplicateScan scan_;
    Resolve resolve_;
    QTabWidget* tabs_ = nullptr;
    QLabel* summary_ = nullptr;
    std::vector<QTreeWidget*> trees_;  // by kind
    bool filling_ = false;
};

}  // namespace mivora
