/*
 * Checks that symbols named by the views can be drawn, in the right shape and colour. Drawings
 * come from bundled SVG files and are tinted to a colour, size and pixel ratio; some names are
 * drawn as text glyphs instead. The tests sample single pixels, scan the view sources for symbol
 * names, switch the application's palette, and draw while another thread reads the same drawings.
 * An unknown name gives a null icon, not an error.
 */
#include "ChatToolUse.h"
#include "controls/SymbolGlyph.h"
#include "theme/SymbolIcon.h"
#include "TempHomeTest.h"
#include "settings/SettingsTab.h"
#include "lists/SidebarTabPicker.h"
#include "skills/BundledFileLook.h"
#include "theme/ThemePalettes.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <thread>

class SymbolIconTest : public TempHomeTest {};

TEST_F(SymbolIconTest, BundledSymbolsDrawInTheGivenColourAndUnknownOnesDrawNothing)
{
    // Everything below draws this symbol, so the test stops here if it is not bundled.
    ASSERT_TRUE(SymbolIcon::isBundled(QStringLiteral("checkmark.circle.fill")));
    EXPECT_FALSE(SymbolIcon::get(QStringLiteral("checkmark.circle.fill")).isNull());
    EXPECT_TRUE(SymbolIcon::get(QStringLiteral("no.such.symbol")).isNull());

    const QColor green(0x30, 0xD1, 0x58);
    const QImage image = SymbolIcon::tinted(QStringLiteral("checkmark.circle.fill"), green, 32).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    // The samples depend on the shape at 32 pixels: (16, 6) lies in the disc above the check, (11,
    // 18) on the check itself, which must be transparent and not merely another colour.
    EXPECT_EQ(image.pixelColor(16, 6).rgb(), green.rgb()) << "the disc";
    EXPECT_EQ(image.pixelColor(16, 6).alpha(), 255);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "outside the disc";
    EXPECT_EQ(image.pixelColor(11, 18).alpha(), 0) << "the check is cut out of the disc";

    // Each look is kept once drawn: another colour, size or pixel ratio is a look of its own.
    const QColor red(0xFF, 0x45, 0x3A);
    EXPECT_EQ(SymbolIcon::tinted(QStringLiteral("checkmark.circle.fill"), red, 32).toImage().pixelColor(16, 6).rgb(),
              red.rgb());
    // Green is asked for again after red: a store of drawn looks that left the colour out of its
    // key would hand back the red one.
    EXPECT_EQ(SymbolIcon::tinted(QStringLiteral("checkmark.circle.fill"), green, 32).toImage().pixelColor(16, 6).rgb(),
              green.rgb());
    EXPECT_EQ(SymbolIcon::tinted(QStringLiteral("checkmark.circle.fill"), green, 16).size(), QSize(16, 16));
    // Size 16 at ratio 2.0 is 32 device pixels a side, and QPixmap::size counts device pixels.
    const QPixmap sharp = SymbolIcon::tinted(QStringLiteral("checkmark.circle.fill"), green, 16, 2.0);
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
}

TEST_F(SymbolIconTest, TheSkillSymbolsAreBundled)
{
    for (const char* symbol : {"book.closed", "book.closed.fill", "chart.bar.xaxis", "square.and.pencil"})
        EXPECT_TRUE(SymbolIcon::isBundled(QString::fromLatin1(symbol))) << symbol;
    const QImage book = SymbolIcon::tinted(QStringLiteral("book.closed.fill"), Qt::black, 24).toImage();
    EXPECT_EQ(book.pixelColor(16, 12).alpha(), 255) << "the cover is filled";
    EXPECT_EQ(book.pixelColor(8, 12).alpha(), 0) << "the spine is cut out of the cover";
}

TEST_F(SymbolIconTest, EverySymbolAViewNamesIsBundledOrDrawnAsAGlyph)
{
    // The names written out where a view asks for a symbol.
    static const QRegularExpression drawn(
        QStringLiteral("(?:SymbolIcon::(?:get|tinted)\\(|LiveLook::symbol\\([^,]+,)\\s*QStringLiteral\\(\"([^\"]+)\"\\)"));
    // Both patterns find only names written as a QStringLiteral inside the call. Names chosen at
    // run time escape them, which is why the lists further down are added by hand.
    static const QRegularExpression glyph(QStringLiteral("SymbolGlyph::text\\(QStringLiteral\\(\"([^\"]+)\"\\)"));
    QStringList bundledNames;
    QStringList glyphNames;
    // The sources are read from the source tree, found relative to the fixtures' directory, so
    // moving either directory breaks this path.
    QDirIterator sources(fixturesBinDirectory() + QStringLiteral("/../../../src/views"), {QStringLiteral("*.cpp")},
                         QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile source(sources.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (auto match = drawn.globalMatch(text); match.hasNext();)
            bundledNames << match.next().captured(1);
        for (auto match = glyph.globalMatch(text); match.hasNext();)
            glyphNames << match.next().captured(1);
    }
    // An empty scan would let the checks below pass with nothing tested, so a minimum count is
    // required first.
    ASSERT_GT(bundledNames.size(), 20) << "the views were found";
    // The names views pick by what they show.
    for (const SidebarTab tab : {SidebarTab::Sessions, SidebarTab::Agents, SidebarTab::Skills, SidebarTab::Schedules,
                                 SidebarTab::Files, SidebarTab::Shells})
        bundledNames << SidebarTabPicker::tabSymbol(tab);
    for (const SettingsTab tab : {SettingsTab::General, SettingsTab::Terminal, SettingsTab::Agents,
                                  SettingsTab::Notifications})
        bundledNames << symbolName(tab);
    for (const char* file : {"SKILL.md", "run.sh", "data.json", "page.html", "notes.txt", "logo.png", "tool.py"})
        bundledNames << BundledFileLook::symbol(QString::fromLatin1(file));
    // The last entry matches no particular tool and so checks the symbol used as a fallback.
    for (const char* tool : {"Read", "Edit", "Write", "Bash", "Grep", "Glob", "WebSearch", "WebFetch", "Agent",
                             "recall_memory", "any other tool"})
        bundledNames << ChatToolUse {QString(), QString::fromLatin1(tool), QString(), true}.iconName();
    // A name used by several views would otherwise be reported once for each use.
    bundledNames.removeDuplicates();
    for (const QString& name : bundledNames)
        EXPECT_TRUE(SymbolIcon::isBundled(name)) << name.toStdString();
    for (const QString& name : glyphNames)
        EXPECT_FALSE(SymbolGlyph::text(name).isEmpty()) << name.toStdString();
}

TEST_F(SymbolIconTest, ABundledIconTakesTheTextColourOfThePaletteItIsPaintedUnder)
{
    // The palette belongs to the whole application, so it is put back at the end to keep later
    // tests independent of this one.
    const QPalette saved = QApplication::palette();
    // The icon is fetched once, before the palettes change. A colour fixed at that moment could
    // not match the text colour of both palettes.
    const QIcon play = SymbolIcon::get(QStringLiteral("play.fill"));
    for (const ThemePalettes::Kind kind : {ThemePalettes::Dark, ThemePalettes::Light}) {
        QApplication::setPalette(ThemePalettes::palette(kind));
        const QImage image = play.pixmap(24).toImage();
        EXPECT_EQ(image.pixelColor(12, 12).rgb(), QApplication::palette().color(QPalette::WindowText).rgb()) << kind;
    }
    QApplication::setPalette(saved);
}

TEST_F(SymbolIconTest, SymbolsDrawnWhileTheDrawingsAreReadAheadOnAnotherThreadAreTheBundledDrawings)
{
    const QStringList files = QDir(QStringLiteral(":/symbols")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_GT(files.size(), 20);
    // An odd size no other test draws at, so that every shape here is rasterised now.
    constexpr int kSize = 23;
    // Reading runs at the same time as the drawing below, so both threads may reach for the same
    // symbol. No order between them is assumed.
    std::thread reader([] { SymbolIcon::readAllDrawings(); });
    QHash<QString, QImage> drawn;
    // chopped(4) takes off ".svg", so "play.fill.svg" is asked for as "play.fill".
    for (const QString& file : files)
        drawn.insert(file, SymbolIcon::tinted(file.chopped(4), Qt::black, kSize).toImage());
    // The thread is joined before the next ASSERT, which may leave the test early: destroying a
    // thread that is still joinable ends the whole program.
    reader.join();
    for (const QString& file : files) {
        QSvgRenderer bundled(QStringLiteral(":/symbols/") + file);
        ASSERT_TRUE(bundled.isValid()) << file.toStdString();
        QImage expected(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is compared, so all its drawing is
            // in.
            QPainter painter(&expected);
            bundled.render(&painter);
            // SourceIn keeps the drawing's alpha and replaces its colour, so the fill turns the
            // shape black and leaves the empty parts transparent.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(expected.rect(), Qt::black);
        }
        // QImage equality also compares the format, hence the conversion. The match must be exact
        // to the pixel, soft edges included.
        EXPECT_EQ(drawn.value(file).convertToFormat(QImage::Format_ARGB32_Premultiplied), expected)
            << file.toStdString();
    }
    // Read ahead, a symbol is still drawn at any size.
    const QImage larger = SymbolIcon::tinted(QStringLiteral("play.fill"), Qt::black, 31).toImage();
    ASSERT_EQ(larger.size(), QSize(31, 31));
    EXPECT_EQ(larger.pixelColor(15, 15).alpha(), 255) << "the triangle's middle";
}
