#pragma once

#include "exchange/DatabaseDiff.h"

#include <QDialog>

class QTabWidget;

namespace mivora {

// The differences between another file and the open list, one tab per kind,
// each a table sorted by a click on a column title. A double click on a
// service of the open list asks the window to make it current.
class CompareDialog : public QDialog {
    Q_OBJECT

public:
    CompareDialog(const DatabaseDiff& diff, const QString& otherFile, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }

signals:
    void serviceChosen(qint64 code);

private:
    void addAmbiguousNamesTab(const DatabaseDiff& diff);

    QTabWidget* tabs_ = nullptr;
};

}  // namespace mivora
