#include "settings/StartLayout.h"

#include <gtest/gtest.h>

namespace mivora {
namespace {

TEST(StartLayout, LeftAreasKeepTheirWidthsUntilThePagesWouldGetLessThanHalf) {
    struct Case {
        int window, chrome;
        int first, second;
    };
    const Case cases[] = {
        {1360, 12, 306, 253},  // a first start on 1600x1000
        {1161, 12, 306, 253},  // on 1366x768: 559 + 12 still leaves half
        {1100, 12, 294, 244},  // 538 px for both, in proportion
        {870, 12, 231, 192},   // on 1024x700
        {20, 12, 0, 0},       {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const LeftAreaWidths widths = leftAreaWidths(c.window, c.chrome);
        EXPECT_EQ(widths.first, c.first) << c.window;
        EXPECT_EQ(widths.second, c.second) << c.window;
        EXPECT_LE(widths.first + widths.second + c.chrome, std::max(c.window / 2, c.chrome))
            << c.window;
    }
}

}  // namespace
}  // namespace mivora
