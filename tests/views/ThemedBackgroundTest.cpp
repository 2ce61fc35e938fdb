/*
 * Paints widgets that have a themed background into images and compares single pixels with the
 * colour expected behind their own drawing. Palettes and stored settings are changed between
 * grabs, after the background is installed, so a colour worked out once at install time would
 * fail. In the first test each step builds on the settings left by the steps before it.
 */
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "theme/ThemePalettes.h"
#include "theme/ThemedBackground.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {
// A view that draws something of its own in its top-left corner.
class MarkedView : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(0, 0, 4, 4, Qt::red); }
};

QString centreColour(QWidget& widget)
{
    // grab() paints the widget at once without showing it, so each call sees the palette and
    // settings of that moment.
    const QImage image = widget.grab().toImage();
    // The centre is taken from the image's size because a grab may hold more pixels than the
    // widget on a scaled display. The red 4 x 4 corner lies well outside it.
    return image.pixelColor(image.width() / 2, image.height() / 2).name();
}
}  // namespace

class ThemedBackgroundTest : public TempHomeTest {};

TEST_F(ThemedBackgroundTest, SurfaceIsAskedForAtEveryPaintUnderTheViewsOwnDrawing)
{
    MarkedView view;
    view.resize(40, 30);
    view.setPalette(ThemePalettes::palette(ThemePalettes::Dark));
    ThemedBackground::install(&view);

    EXPECT_EQ(centreColour(view), ThemePalettes::palette(ThemePalettes::Dark).color(QPalette::Window).name());
    EXPECT_EQ(view.grab().toImage().pixelColor(1, 1).name(), QStringLiteral("#ff0000"));

    // The terminal scheme alone turns the claude surface on, in a dark window too.
    Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, QStringLiteral("claude"));
    EXPECT_EQ(centreColour(view), QStringLiteral("#f5efe6"));

    Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, QStringLiteral("nord"));
    view.setPalette(ThemePalettes::palette(ThemePalettes::Light));
    EXPECT_EQ(centreColour(view), QStringLiteral("#f5f7fa"));

    // The terminal scheme is still "nord" here, so the claude surface can come only from the
    // appearance mode.
    Settings::shared().setValue(SharedSettingKeys::appearanceMode, QStringLiteral("claude"));
    EXPECT_EQ(centreColour(view), QStringLiteral("#f5efe6"));
}

TEST_F(ThemedBackgroundTest, GivenColourReplacesTheSurface)
{
    QWidget bar;
    bar.resize(20, 20);
    ThemedBackground::install(&bar, [](const QPalette& palette) { return palette.color(QPalette::Base); });
    // Set after install, so the colour function has to be given the palette in force when the bar
    // paints.
    bar.setPalette(ThemePalettes::palette(ThemePalettes::Dark));
    EXPECT_EQ(centreColour(bar), ThemePalettes::palette(ThemePalettes::Dark).color(QPalette::Base).name());
}
