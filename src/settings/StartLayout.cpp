#include "settings/StartLayout.h"

#include <algorithm>

namespace mivora {

LeftAreaWidths leftAreaWidths(int windowWidth, int chrome) {
    const int designed = kDesignLeftAreas.first + kDesignLeftAreas.second;
    const int allowed = std::max(windowWidth / 2 - std::max(chrome, 0), 0);
    if (designed <= allowed)
        return kDesignLeftAreas;
    const int first = kDesignLeftAreas.first * allowed / designed;
    return {first, allowed - first};
}

}  // namespace mivora
