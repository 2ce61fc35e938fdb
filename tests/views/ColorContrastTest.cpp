/*
 * Checks the colour contrast arithmetic with tables of colour pairs and no window. The first test
 * compares ratios with known values in both directions. The second feeds colours to readable() and
 * measures each result with ratio(), so it relies on what the first test establishes.
 */
#include "theme/ColorContrast.h"

#include <gtest/gtest.h>

namespace {
std::string describe(const QColor& foreground, const QColor& background)
{
    // The foreground is printed with its alpha because some cases differ in that alone; the
    // backgrounds are all opaque.
    return foreground.name(QColor::HexArgb).toStdString() + " on " + background.name().toStdString();
}
}  // namespace

TEST(ColorContrastTest, RatioFollowsTheWcagFormula)
{
    struct Case {
        QColor foreground;
        QColor background;
        double expected;
    };
    // Alpha 128 leaves 255 - 128 = 127 of the white, hence the 0x7F grey. That case takes its
    // expected value from ratio() itself, so it ties the blended path to the opaque one.
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77), 1.0},
        // The lightest grey that passes for text on white, by WCAG's own worked example.
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        // Half-transparent black over white is drawn as mid grey.
        {QColor(0, 0, 0, 128), Qt::white, ColorContrast::ratio(QColor(0x7F, 0x7F, 0x7F), Qt::white)},
        {QColor(0, 0, 0, 0), Qt::white, 1.0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(describe(entry.foreground, entry.background));
        EXPECT_NEAR(ColorContrast::ratio(entry.foreground, entry.background), entry.expected, 0.01);
    }
}

TEST(ColorContrastTest, ReadableKeepsAColourThatPassesAndDeepensOneThatDoesNot)
{
    struct Case {
        QColor color;
        QColor background;
        double minimum;
        bool darker;
    };
    const QColor orange(255, 149, 0);
    const QColor purple(175, 82, 222);
    const QColor lightSurface(0xF5, 0xF7, 0xFA);
    const QColor darkSurface(0x24, 0x24, 0x26);
    const Case cases[] = {
        {orange, lightSurface, ColorContrast::kText, true},
        {orange, lightSurface, ColorContrast::kIcon, true},
        {purple, darkSurface, ColorContrast::kText, false},
        {QColor(255, 255, 255, 40), darkSurface, ColorContrast::kText, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(describe(entry.color, entry.background));
        const QColor readable = ColorContrast::readable(entry.color, entry.background, entry.minimum);
        // Together the two bounds hold the result in a narrow band, at least the minimum and less
        // than 0.1 above it.
        EXPECT_GE(ColorContrast::ratio(readable, entry.background), entry.minimum);
        EXPECT_LT(ColorContrast::ratio(readable, entry.background), entry.minimum + 0.1) << "no more than needed";
        EXPECT_EQ(readable.alpha(), 255);
        // The translucent white is left out: its result is an opaque grey, which has no hue and is
        // darker than the pure white it came from.
        if (entry.color.alpha() == 255) {
            EXPECT_EQ(readable.lightnessF() < entry.color.lightnessF(), entry.darker);
            EXPECT_NEAR(readable.hueF(), entry.color.hueF(), 0.02) << "an accent keeps its hue";
        }
    }

    EXPECT_EQ(ColorContrast::readable(orange, darkSurface, ColorContrast::kText), orange);
    EXPECT_EQ(ColorContrast::readable(Qt::black, Qt::white, ColorContrast::kText), QColor(Qt::black));
}
