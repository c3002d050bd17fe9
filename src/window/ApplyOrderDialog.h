#pragma once

#include "exchange/ApplyOrder.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace mivora {

// Asks how the order of a reference file is applied, runs it once through
// the given function and shows the report.
class ApplyOrderDialog : public QDialog {
    Q_OBJECT

public:
    using Apply = std::function<ApplyOrderReport(const ApplyOrderOptions&)>;
    ApplyOrderDialog(const QString& referenceFile, Apply apply, QWidget* parent = nullptr);

    // The report as the dialog shows it.
    static QString reportText(const ApplyOrderReport& report);

private:
    void applyOnce();

    Apply apply_;
    QCheckBox* favourites_ = nullptr;
    QCheckBox* names_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
};

}  // namespace mivora
