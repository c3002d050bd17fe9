#pragma once

#include "exchange/ChannelMerge.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivora {

// The other file's satellites, transponders and channels with check boxes, the
// channels the open database already has marked, and the options of the import.
class MergePanel : public QWidget {
    Q_OBJECT

public:
    using Apply = std::function<MergeResult(const MergeOptions&)>;
    explicit MergePanel(QWidget* parent = nullptr);

    // Shows the tree; the channels not yet present are ticked.
    void setTree(const MergeTree& tree, Apply apply);

    static QString resultText(const MergeResult& result);

private:
    void applyOnce();
    std::vector<std::int64_t> tickedChannels() const;

    Apply apply_;
    QTreeWidget* tree_ = nullptr;
    QComboBox* scope_ = nullptr;
    QComboBox* existing_ = nullptr;
    QComboBox* insert_ = nullptr;
    QCheckBox* groups_ = nullptr;
    QLabel* ambiguous_ = nullptr;
    QPushButton* applyButton_ = nullptr;
};

}  // namespace mivora
