// Choosing column widths, orientation and font scale for a printed table.
#include "exchange/PageFit.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace mivora;

namespace {

// The column widths in the cases use the same unit as these page widths and are measured at scale
// 1. The expected results follow a fixed preference: portrait at full size, then landscape at full
// size, then landscape at a smaller scale down to kMinimumScale, and only then cutting columns.
constexpr double kPortrait = 100;
constexpr double kLandscape = 150;
constexpr double kMinimumScale = 0.7;

// The start value has to be 0.0: std::accumulate adds in the type of that value, so a plain 0
// would drop the fractions.
double sum(const std::vector<double>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

// texts holds the widths the columns ask for at scale 1, and widths what they should get after
// scaling and cutting. The test body does not read what; it only describes the case in the table.
struct FitCase {
    const char* what;
    std::vector<double> texts;
    PageOrientation orientation;
    double scale;
    std::vector<double> widths;
    bool cut;
};

class PageFitCases : public testing::TestWithParam<FitCase> {};

TEST_P(PageFitCases, ChoosesOrientationScaleAndWidths) {
    const FitCase& c = GetParam();
    const PageFit fit = fitColumnsToPage(c.texts, kPortrait, kLandscape, kMinimumScale);
    EXPECT_EQ(fit.orientation, c.orientation);
    EXPECT_DOUBLE_EQ(fit.scale, c.scale);
    // The sizes must match before the loop below indexes both lists.
    ASSERT_EQ(fit.widths.size(), c.widths.size());
    for (std::size_t i = 0; i < c.widths.size(); ++i)
        EXPECT_NEAR(fit.widths[i], c.widths[i], 1e-9) << "column " << i;
    EXPECT_EQ(fit.cut, c.cut);
    // Whatever was chosen, the columns must fit the page of that orientation; the small allowance
    // is for rounding.
    EXPECT_LE(sum(fit.widths),
              (fit.orientation == PageOrientation::Landscape ? kLandscape : kPortrait) + 1e-9);
}

// {50, 100, 50} needs 200, so landscape scales it by 150 / 200 = 0.75. {20, 300, 20} would need
// about 0.44, so the scale stops at 0.7: the narrow columns take 14 each and the wide one gets 150
// - 28 = 122. In {10, 200, 180} the narrow column takes 7 and the other two share 143, which is
// 71.5 each.
INSTANTIATE_TEST_SUITE_P(
    Tables, PageFitCases,
    testing::Values(FitCase{"narrow content stays portrait at full size, each column its own width",
                            {10, 40, 5},
                            PageOrientation::Portrait,
                            1.0,
                            {10, 40, 5},
                            false},
                    FitCase{"exactly the portrait width",
                            {50, 50},
                            PageOrientation::Portrait,
                            1.0,
                            {50, 50},
                            false},
                    FitCase{"too wide for portrait turns landscape at full size",
                            {10, 100, 20},
                            PageOrientation::Landscape,
                            1.0,
                            {10, 100, 20},
                            false},
                    FitCase{"too wide for landscape scales every column alike",
                            {50, 100, 50},
                            PageOrientation::Landscape,
                            0.75,
                            {37.5, 75, 37.5},
                            false},
                    FitCase{"at the smallest font the widest column alone is cut",
                            {20, 300, 20},
                            PageOrientation::Landscape,
                            0.7,
                            {14, 122, 14},
                            true},
                    FitCase{"two wide columns share what the narrow ones leave",
                            {10, 200, 180},
                            PageOrientation::Landscape,
                            0.7,
                            {7, 71.5, 71.5},
                            true},
                    FitCase{"no columns", {}, PageOrientation::Portrait, 1.0, {}, false}),
    [](const testing::TestParamInfo<FitCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so the index is
        // used instead of the descriptive text.
        return "Case" + std::to_string(info.index);
    });

TEST(PageFit, AFixedPageOnlyScalesAndNeverCutsAColumnThatFits) {
    // The user turned the page back to portrait in the preview: the same columns
    // now scale down instead, and below the smallest font only the widest loses.
    const PageFit scaled = fitColumnsToWidth({10, 100, 20}, kPortrait, 0.5);
    EXPECT_EQ(scaled.orientation, PageOrientation::Portrait);
    EXPECT_NEAR(scaled.scale, 100.0 / 130, 1e-12);
    EXPECT_FALSE(scaled.cut);

    // The columns need 485, so the scale stops at 0.5. The three narrow ones take 15 + 15 + 12.5 =
    // 42.5, and the column of 400 gets the remaining 57.5 instead of 200.
    const PageFit cut = fitColumnsToWidth({30, 400, 30, 25}, kPortrait, 0.5);
    EXPECT_TRUE(cut.cut);
    EXPECT_DOUBLE_EQ(cut.scale, 0.5);
    EXPECT_DOUBLE_EQ(cut.widths[0], 15);
    EXPECT_DOUBLE_EQ(cut.widths[2], 15);
    EXPECT_DOUBLE_EQ(cut.widths[3], 12.5);
    EXPECT_NEAR(sum(cut.widths), kPortrait, 1e-9);
}

}  // namespace
