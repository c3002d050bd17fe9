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

TEST(StartLayout, ARememberedWindowIsFittedIntoTheScreen) {
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        QRect window, fitted;
    };
    const Case cases[] = {
        {{100, 120, 800, 600}, {100, 120, 800, 600}},
        // Remembered at 1.5x: larger than the screen, and its bottom below it.
        {{50, 80, 2040, 1400}, {0, 0, 1600, 1000}},
        {{900, 600, 800, 600}, {800, 400, 800, 600}},
        {{-300, -20, 800, 600}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedInto(c.window, screen), c.fitted) << c.window.x() << "," << c.window.y();
    // A second screen to the right keeps the window on it.
    EXPECT_EQ(fittedInto({1700, 100, 900, 700}, {1600, 0, 1024, 768}), QRect(1700, 68, 900, 700));
}

}  // namespace
}  // namespace mivora
