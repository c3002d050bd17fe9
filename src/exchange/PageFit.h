#pragma once

#include <vector>

namespace mivora {

enum class PageOrientation { Portrait, Landscape };

// How a table's columns sit on a page: each column's width (in the units of
// the widths given), the orientation, and the factor the font is scaled by.
struct PageFit {
    PageOrientation orientation = PageOrientation::Portrait;
    double scale = 1.0;
    std::vector<double> widths;
    bool cut = false;  // true when even the smallest font leaves a column narrower than its text
};

// Fits columns whose widest texts (padding included, at the full font size)
// are `textWidths` onto a page `pageWidth` wide: full size when they fit, else
// the font scaled down to no less than `minimumScale`, and if that is still too
// wide, the widest columns cut to a common width so the narrow ones stay whole.
PageFit fitColumnsToWidth(const std::vector<double>& textWidths, double pageWidth,
                          double minimumScale);

// As above, choosing the orientation: portrait at full size when the columns
// fit, otherwise landscape (scaled down there only if they still do not fit).
PageFit fitColumnsToPage(const std::vector<double>& textWidths, double portraitWidth,
                         double landscapeWidth, double minimumScale);

}  // namespace mivora
