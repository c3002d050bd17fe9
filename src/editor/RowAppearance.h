#pragma once

#include "editor/EditorGrid.h"

namespace mivora {

class TDM_V2x;

// Whether a grid draws a row bold. Reads the row without moving the cursor.
class RowAppearance {
public:
    explicit RowAppearance(const TDM_V2x& dm) : dm_(dm) {}

    bool isRowBold(Grid grid, int visibleRow) const;

private:
    const TDM_V2x& dm_;
};

}  // namespace mivora
