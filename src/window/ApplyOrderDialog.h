#pragma once

#include "exchange/ApplyOrder.h"

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace mivora {

// Asks how the order of a reference file is applied, runs it once through
// the given function and shows the report.
class ApplyOrderDialog : public QDialog {
    Q_OBJECT

public:
    using Apply = std::function<ApplyOrderReport(const ApplyOrderOptions&)>;
    using Preview = std::function<ApplyOrderPreview(const ApplyOrderOptions&)>;
    // groups: the favourite groups the order may go into, by Code, with their names.
    // A text reference holds no favourite groups to take.
    ApplyOrderDialog(const QString& referenceFile, Apply apply,
                     const std::vector<std::pair<qint64, QString>>& groups = {},
                     bool textReference = false, QWidget* parent = nullptr);

    // What Apply will change is told in one sentence that follows the options.
    void setPreview(Preview preview);

    // The report as the dialog shows it.
    static QString reportText(const ApplyOrderReport& report);
    // The sentence; groupName: the group chosen, if any.
    static QString previewText(const ApplyOrderPreview& preview, const ApplyOrderOptions& options,
                               const QString& groupName);

private:
    ApplyOrderOptions options() const;
    void applyOnce();
    void targetChanged();
    void updateSummary();

    Apply apply_;
    Preview preview_;
    QLabel* summary_ = nullptr;
    QCheckBox* favourites_ = nullptr;
    QCheckBox* names_ = nullptr;
    QComboBox* scope_ = nullptr;
    QComboBox* target_ = nullptr;
    QSpinBox* startAt_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    bool textReference_ = false;
};

}  // namespace mivora
