#pragma once

#include "database/Table.h"

#include <QComboBox>

namespace mivora {

class TableModel;

// A drop-down of a lookup list: each entry stands for a key. The list is either a
// constant list (its names shown, its codes the keys) or a table shown with several
// columns and titles.
class LookupComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void setConstantList(const Table& list);
    // Shows the constant list's names again, after a language change renamed them.
    void reloadConstantList();
    // The box shows displayColumn of the model; the open list shows every column.
    void setTableList(TableModel* model, int displayColumn, const Field& keyField, int popupWidth);

    Value keyAt(int index) const;
    int indexOfKey(const Value& key) const;
    void showPopup() override;

private:
    const Table* constantList_ = nullptr;
    TableModel* tableModel_ = nullptr;
    const Field* keyField_ = nullptr;
    int popupWidth_ = 0;
};

}  // namespace mivora
