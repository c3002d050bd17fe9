#pragma once

#include "window/UserDialogs.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace mivora {

// "Add channels...": the channels a favourite group lacks, a search over them, and the
// ones chosen (several with Shift and Ctrl, or a double click on one).
class ChannelPickerDialog : public QDialog {
    Q_OBJECT

public:
    explicit ChannelPickerDialog(const UserDialogs::ChannelChoice& choice,
                                 QWidget* parent = nullptr);
    // The chosen lines as indexes into the choice's lines, in list order.
    std::vector<int> chosen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSearch(const QString& search);

    const UserDialogs::ChannelChoice& choice_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace mivora
