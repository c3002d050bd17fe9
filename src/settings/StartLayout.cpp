/*
 * Works out window geometry in plain integer arithmetic, without touching any widget.
 */
#include "settings/StartLayout.h"

#include <algorithm>

namespace mivora {

LeftAreaWidths leftAreaWidths(int windowWidth, int chrome) {
    const int designed = kDesignLeftAreas.first + kDesignLeftAreas.second;
    // An 800 pixel window with 20 of chrome allows 380 of the designed 559, giving 306 * 380 / 559
    // = 208 and 172. The second width is the remainder, so rounding loses no pixel.
    const int allowed = std::max(windowWidth / 2 - std::max(chrome, 0), 0);
    if (designed <= allowed)
        return kDesignLeftAreas;
    const int first = kDesignLeftAreas.first * allowed / designed;
    return {first, allowed - first};
}

QRect fittedInto(const QRect& window, const QRect& available) {
    if (!available.isValid())
        return window;
    // Shrinking comes first; only then can the moves below bring every edge inside.
    QRect fitted(window.topLeft(), window.size().boundedTo(available.size()));
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

}  // namespace mivora
