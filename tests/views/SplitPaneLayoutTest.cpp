/*
 * Checks how a width is shared between two panes and the divider between them, and how a drag
 * becomes a new split fraction. The first test compares placed rectangles with a table; the second
 * calls a static function whose empty result means that the move is ignored. No widget is created,
 * so both are plain arithmetic.
 */
#include "panes/PaneDivider.h"
#include "panes/SplitPaneLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

TEST(SplitPaneLayout, KeepsEachPaneAtLeastItsMinimumAndFillsTheWidthExactly)
{
    struct Case {
        int width;
        double fraction;
        int primary;
        int secondary;
    };
    // The 6 pixel divider comes off first: 1006 leaves 1000, where 0.1 gives 100, raised to 160,
    // and the other pane gets 840. 300 leaves 294, too little for twice 160, so both panes get 147
    // whatever the fraction.
    const Case cases[] = {
        {1006, 0.5, 500, 500},
        {300, 0.5, 147, 147},
        {300, 0.9, 147, 147},
        {1006, 0.1, 160, 840},
        {1006, 0.95, 840, 160},
        {307, 0.5, 151, 150},  // 150.5 rounds away from zero
        {4, 0.5, 0, 0},
    };
    for (const Case& testCase : cases) {
        const SplitPaneLayout layout {testCase.fraction, 6};
        const auto [primary, divider, secondary] = layout.place(QRect(10, 20, testCase.width, 300));
        EXPECT_EQ(primary.width(), testCase.primary) << testCase.width << " at " << testCase.fraction;
        EXPECT_EQ(secondary.width(), testCase.secondary) << testCase.width << " at " << testCase.fraction;
        EXPECT_EQ(primary.left(), 10);
        EXPECT_EQ(divider.left(), 10 + testCase.primary);
        EXPECT_EQ(divider.width(), 6);
        EXPECT_EQ(secondary.left(), 10 + testCase.primary + 6);
        EXPECT_EQ(primary.height(), 300);
        EXPECT_EQ(secondary.top(), 20);
    }
}

namespace {
::testing::AssertionResult isAbout(std::optional<double> actual, double expected)
{
    // Sums such as 0.5 + 0.2 / 1000 are not exact in binary, hence the tolerance. An empty result
    // fails too and is printed as "none".
    if (actual && std::abs(*actual - expected) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (actual ? std::to_string(*actual) : std::string("none"));
}
}  // namespace

TEST(PaneDivider, DragsTheFractionWithinItsLimitsAndIgnoresMovesUnderOnePixel)
{
    // The first move always counts, clamped to the limits.
    EXPECT_TRUE(isAbout(PaneDivider::nextLiveFraction(0.5, 0.2, 1000, std::nullopt), 0.5002));
    EXPECT_TRUE(isAbout(PaneDivider::nextLiveFraction(0.5, 5000, 1000, std::nullopt), 0.85));
    EXPECT_TRUE(isAbout(PaneDivider::nextLiveFraction(0.5, -5000, 1000, std::nullopt), 0.15));
    // Later moves of less than a pixel are dropped; a pixel or more is taken.
    EXPECT_EQ(PaneDivider::nextLiveFraction(0.5, 100.5, 1000, 0.6), std::nullopt);
    // 0.5 + 102 / 1000 is 0.602, two pixels from 0.6; the 100.5 above lands only half a pixel
    // away.
    EXPECT_TRUE(isAbout(PaneDivider::nextLiveFraction(0.5, 102, 1000, 0.6), 0.602));
    // At a limit the fraction stays put.
    EXPECT_EQ(PaneDivider::nextLiveFraction(0.5, 900, 1000, 0.85), std::nullopt);
    // A zero width counts as one pixel.
    EXPECT_TRUE(isAbout(PaneDivider::nextLiveFraction(0.5, 0.1, 0, std::nullopt), 0.6));
}
