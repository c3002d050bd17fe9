#pragma once

#include "exchange/ChannelSort.h"

#include <QDialog>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace mivora {

// "Sort channels..." and "Sort favourites...": up to three keys, each ascending or
// descending, and which rows: the whole list, the selected rows or the rows shown.
class SortDialog : public QDialog {
    Q_OBJECT

public:
    enum class Scope { WholeList, Selection, Shown };
    struct Options {
        QString title;
        std::vector<std::pair<std::int64_t, QString>> groups;  // Code, name
        bool selection = false;                                // several rows are selected
        bool hidden = false;                                   // a filter or search hides rows
    };
    explicit SortDialog(const Options& options, QWidget* parent = nullptr);

    std::vector<ChannelSortKey> keys() const;
    Scope scope() const;

private:
    std::array<QComboBox*, 3> keys_{};
    std::array<QCheckBox*, 3> descending_{};
    QRadioButton* all_ = nullptr;
    QRadioButton* selection_ = nullptr;
    QRadioButton* shown_ = nullptr;
};

}  // namespace mivora
