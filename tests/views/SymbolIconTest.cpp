#include "TempHomeTest.h"
#include "SymbolIcon.h"

#include <QImage>

class SymbolIconTest : public TempHomeTest {};

TEST_F(SymbolIconTest, BundledSymbolsDrawInTheGivenColourAndUnknownOnesDrawNothing)
{
    ASSERT_TRUE(SymbolIcon::isBundled(QStringLiteral("checkmark.circle.fill")));
    EXPECT_FALSE(SymbolIcon::get(QStringLiteral("checkmark.circle.fill")).isNull());
    EXPECT_TRUE(SymbolIcon::get(QStringLiteral("no.such.symbol")).isNull());

    const QColor green(0x30, 0xD1, 0x58);
    const QImage image = SymbolIcon::tinted(QStringLiteral("checkmark.circle.fill"), green, 32).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixelColor(16, 6).rgb(), green.rgb()) << "the disc";
    EXPECT_EQ(image.pixelColor(16, 6).alpha(), 255);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "outside the disc";
    EXPECT_EQ(image.pixelColor(11, 18).alpha(), 0) << "the check is cut out of the disc";
}

TEST_F(SymbolIconTest, TheSkillSymbolsAreBundled)
{
    for (const char* symbol : {"book.closed", "book.closed.fill", "chart.bar.xaxis", "square.and.pencil"})
        EXPECT_TRUE(SymbolIcon::isBundled(QString::fromLatin1(symbol))) << symbol;
    const QImage book = SymbolIcon::tinted(QStringLiteral("book.closed.fill"), Qt::black, 24).toImage();
    EXPECT_EQ(book.pixelColor(16, 12).alpha(), 255) << "the cover is filled";
    EXPECT_EQ(book.pixelColor(8, 12).alpha(), 0) << "the spine is cut out of the cover";
}
