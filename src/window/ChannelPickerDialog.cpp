/*
 * Offers a list of channels with a search that hides the lines it does not match, and returns the
 * chosen ones as indexes. The rows stay in the order of the choice's lines and are hidden, not
 * removed, so a row number serves as the index throughout. The selection drives the Add button,
 * and the caller reads chosen() after the dialog is accepted.
 */
#include "window/ChannelPickerDialog.h"

#include "settings/Language.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mivora {

// The choice is kept by reference, not copied, so it must outlive the dialog: each search calls
// its shownFor.
ChannelPickerDialog::ChannelPickerDialog(const UserDialogs::ChannelChoice& choice, QWidget* parent)
    : QDialog(parent), choice_(choice) {
    setObjectName(QStringLiteral("ChannelPickerDialog"));
    setWindowTitle(choice.title);
    auto* layout = new QVBoxLayout(this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("ChannelPickerSearch"));
    search_->setPlaceholderText(uiText(UiText::SearchPlaceholder));
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ChannelPickerList"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setUniformItemSizes(true);
    list_->addItems(choice.lines);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(this);
    add_ = buttons->addButton(uiText(UiText::ButtonAdd), QDialogButtonBox::AcceptRole);
    add_->setObjectName(QStringLiteral("ChannelPickerAdd"));
    add_->setEnabled(false);
    buttons->addButton(uiText(UiText::ButtonCancel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { add_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(search_, &QLineEdit::textChanged, this, &ChannelPickerDialog::showSearch);
    // Down from the search goes into the list.
    search_->installEventFilter(this);
    resize(420, 520);
    search_->setFocus();
}

void ChannelPickerDialog::showSearch(const QString& search) {
    const QString text = search.trimmed();
    // An empty search starts with every row shown, any other with none. With four lines and
    // shownFor returning {2}, only row 2 stays visible; indexes outside the list are ignored.
    std::vector<bool> shown(static_cast<std::size_t>(list_->count()), text.isEmpty());
    if (!text.isEmpty() && choice_.shownFor)
        for (int index : choice_.shownFor(text))
            if (index >= 0 && index < list_->count())
                shown[static_cast<std::size_t>(index)] = true;
    list_->setUpdatesEnabled(false);
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const bool hide = !shown[static_cast<std::size_t>(row)];
        item->setHidden(hide);
        // A hidden row loses its selection, so Add cannot stay enabled for channels out of sight.
        // Showing the row again does not select it again.
        if (hide)
            item->setSelected(false);
    }
    list_->setUpdatesEnabled(true);
}

bool ChannelPickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        list_->setFocus();
        for (int row = 0; row < list_->count(); ++row)
            if (!list_->item(row)->isHidden()) {
                list_->setCurrentRow(row);
                break;
            }
        // The key is used up here, so the search field does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::vector<int> ChannelPickerDialog::chosen() const {
    std::vector<int> rows;
    // Walking the rows gives ascending indexes whatever order they were clicked in: picking row 5
    // and then row 2 returns {2, 5}.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected() && !list_->item(row)->isHidden())
            rows.push_back(row);
    return rows;
}

}  // namespace mivora
