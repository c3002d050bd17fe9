#pragma once

#include "exchange/NameReplace.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace mivora {

class NamePreviewModel;

// "Replace in names...": a rule (find and replace, or a preset), whose names (a scope),
// and a preview of every name that changes, updated as the user types.
class ReplaceNamesDialog : public QDialog {
    Q_OBJECT

public:
    // One entry of the "Names of" list.
    struct Scope {
        QString caption;
        NameTarget target;
        std::function<std::vector<RowId>()> rows;
    };
    // preview: what the rule makes of the rows of a target.
    using Preview =
        std::function<NamePreview(NameTarget, const std::vector<RowId>&, const NameRule&)>;
    ReplaceNamesDialog(std::vector<Scope> scopes, Preview preview, QWidget* parent = nullptr);
    ~ReplaceNamesDialog() override;

    // The preview shown when the user chose Replace.
    const NamePreview& preview() const { return preview_; }

private:
    NameRule rule() const;
    void showPreview();

    std::vector<Scope> scopes_;
    Preview makePreview_;
    NamePreview preview_;
    QComboBox* preset_ = nullptr;
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QComboBox* scope_ = nullptr;
    QTableView* table_ = nullptr;
    NamePreviewModel* model_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace mivora
