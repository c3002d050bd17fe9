#include "window/SearchBox.h"

#include <QKeyEvent>

namespace mivora {

SearchBox::SearchBox(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(objectName);
    setClearButtonEnabled(true);
}

// The hint of the language file is also what the empty box shows.
bool SearchBox::event(QEvent* event) {
    if (event->type() == QEvent::ToolTipChange)
        setPlaceholderText(toolTip());
    return QLineEdit::event(event);
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        clear();
        emit left();
        event->accept();
        return;
    }
    // Down goes on into the list, as from a combo box's edit.
    if (event->key() == Qt::Key_Down) {
        emit left();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace mivora
