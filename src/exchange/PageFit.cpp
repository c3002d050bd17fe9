/*
 * Works out column widths and font scale for a table on a page. fitColumnsToPage picks the
 * orientation and leaves the rest to fitColumnsToWidth, which scales first and calls commonCap
 * only if the smallest scale is still too wide.
 */
#include "exchange/PageFit.h"

#include <algorithm>
#include <numeric>

namespace mivora {

namespace {

double total(const std::vector<double>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

// The largest width `cap` with sum(min(width, cap)) <= available: only the
// columns wider than the cap lose anything.
double commonCap(std::vector<double> widths, double available) {
    // Sorted, so columns below the cap are settled first. Widths 10, 50, 100 with 100 available:
    // 10 stays, then (100 - 10) / 2 = 45 caps the other two.
    std::sort(widths.begin(), widths.end());
    double narrower = 0.0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const double remaining = static_cast<double>(widths.size() - i);
        const double cap = (available - narrower) / remaining;
        if (cap <= widths[i])
            return std::max(0.0, cap);
        narrower += widths[i];
    }
    return widths.empty() ? available : widths.back();
}

}  // namespace

PageFit fitColumnsToWidth(const std::vector<double>& textWidths, double pageWidth,
                          double minimumScale) {
    PageFit fit;
    fit.widths = textWidths;
    const double needed = total(textWidths);
    // An empty or zero-width table leaves here, before the division by `needed`.
    if (needed <= pageWidth || needed <= 0.0)
        return fit;
    minimumScale = std::clamp(minimumScale, 0.01, 1.0);
    fit.scale = std::max(minimumScale, pageWidth / needed);
    for (double& width : fit.widths)
        width *= fit.scale;
    // The margin keeps rounding in the scaled sum from counting as overflow.
    if (total(fit.widths) > pageWidth * (1.0 + 1e-9)) {
        const double cap = commonCap(fit.widths, pageWidth);
        for (double& width : fit.widths)
            width = std::min(width, cap);
        fit.cut = true;
    }
    return fit;
}

PageFit fitColumnsToPage(const std::vector<double>& textWidths, double portraitWidth,
                         double landscapeWidth, double minimumScale) {
    // Landscape that is no wider gains nothing.
    if (total(textWidths) <= portraitWidth || landscapeWidth <= portraitWidth)
        return fitColumnsToWidth(textWidths, portraitWidth, minimumScale);
    PageFit fit = fitColumnsToWidth(textWidths, landscapeWidth, minimumScale);
    fit.orientation = PageOrientation::Landscape;
    return fit;
}

}  // namespace mivora
