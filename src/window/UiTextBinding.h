#pragma once

#include "settings/Language.h"

#include <optional>

class QAction;
class QObject;

namespace mivora {

enum class UiTextRole { Caption, Hint };

// Shows the text of id on target now and again after every language change: the text
// of an action, label or button, the title of a menu, panel or toolbar, the tab of a
// page; the hint is the tooltip.
void bindUiText(QObject* target, UiText id, UiTextRole role = UiTextRole::Caption);

// A new action named objectName whose text is bound to caption (and its tooltip to hint).
QAction* boundAction(QObject* parent, const char* objectName, UiText caption,
                     std::optional<UiText> hint = std::nullopt);

// Shows the current language's texts on root and on every bound object under it.
void showBoundUiTexts(QObject* root);

}  // namespace mivora
