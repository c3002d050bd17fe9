#pragma once

#include <QRect>

namespace mivora {

// The widths of the two docking areas on the left (satellites and LNBs; transponders)
// on a first start and after "Default layout".
struct LeftAreaWidths {
    int first = 0;
    int second = 0;
};

inline constexpr LeftAreaWidths kDesignLeftAreas{306, 253};

// The designed widths where they leave the pages at least half of a window windowWidth
// pixels wide, else both narrowed in proportion until they do. chrome: the pixels the
// window's splitters and frames take beside the areas and the pages.
LeftAreaWidths leftAreaWidths(int windowWidth, int chrome = 0);

// A remembered window rectangle made to fit the screen's available area: no larger than
// it, and moved inside it (a size kept at another scale would run off the screen).
QRect fittedInto(const QRect& window, const QRect& available);

}  // namespace mivora
