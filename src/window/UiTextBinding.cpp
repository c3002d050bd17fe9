/*
 * Ties text ids to Qt objects so that their captions and hints can be looked up again later. The
 * id is stored on the object as a dynamic property, and the text is shown at once;
 * showBoundUiTexts() later walks an object tree and fetches every bound text anew. No separate
 * register is kept, so a binding disappears with its object.
 */
#include "window/UiTextBinding.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>

namespace mivora {

namespace {

constexpr const char* kCaptionProperty = "mivoraCaptionText";
constexpr const char* kHintProperty = "mivoraHintText";

// The tab widget that shows page as one of its tabs.
QTabWidget* tabsOf(QWidget* page) {
    // A page's direct parent is a container inside the tab widget, hence the climb. The nearest
    // tab widget decides: a widget nested deeper in a page is not a tab, and gives null.
    for (QWidget* up = page->parentWidget(); up; up = up->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(up))
            return tabs->indexOf(page) >= 0 ? tabs : nullptr;
    return nullptr;
}

void showCaption(QObject* target, const QString& text) {
    // The specific types must be tried before the plain QWidget branch, which would otherwise
    // catch menus, labels and buttons and set their window title.
    if (auto* action = qobject_cast<QAction*>(target)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(target)) {
        menu->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(text);
    } else if (qobject_cast<QDockWidget*>(target) || qobject_cast<QToolBar*>(target)) {
        static_cast<QWidget*>(target)->setWindowTitle(text);
    } else if (auto* widget = qobject_cast<QWidget*>(target)) {
        if (QTabWidget* tabs = tabsOf(widget))
            tabs->setTabText(tabs->indexOf(widget), text);
        else
            widget->setWindowTitle(text);
    }
}

void showHint(QObject* target, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(target))
        action->setToolTip(text);
    else if (auto* tray = qobject_cast<QSystemTrayIcon*>(target))
        tray->setToolTip(text);
    else if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setToolTip(text);
}

void showBound(QObject* target) {
    // An invalid value means the property was never set, so unbound objects are left untouched.
    const QVariant caption = target->property(kCaptionProperty);
    if (caption.isValid())
        showCaption(target, uiText(static_cast<UiText>(caption.toULongLong())));
    const QVariant hint = target->property(kHintProperty);
    if (hint.isValid())
        showHint(target, uiText(static_cast<UiText>(hint.toULongLong())));
}

}  // namespace

void bindUiText(QObject* target, UiText id, UiTextRole role) {
    if (!target)
        return;
    const auto value = QVariant::fromValue(static_cast<qulonglong>(id));
    // Caption and hint use separate properties, so an object can have both; binding the same role
    // again replaces the earlier id.
    target->setProperty(role == UiTextRole::Caption ? kCaptionProperty : kHintProperty, value);
    showBound(target);
}

QAction* boundAction(QObject* parent, const char* objectName, UiText caption,
                     std::optional<UiText> hint) {
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(objectName));
    bindUiText(action, caption);
    if (hint)
        bindUiText(action, *hint, UiTextRole::Hint);
    return action;
}

void showBoundUiTexts(QObject* root) {
    if (!root)
        return;
    // findChildren covers all descendants but not the root, which is therefore shown separately.
    showBound(root);
    for (QObject* child : root->findChildren<QObject*>())
        showBound(child);
}

}  // namespace mivora
