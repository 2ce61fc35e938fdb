/*
 * Checks that the style draws the tool bar extension icons as a plain Fusion style does, both when
 * asked directly and on the overflow button a menu bar makes for itself. Icons have no equality of
 * their own, so each pair is rendered at one size and compared as images.
 */
#include "theme/ReadableStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

TEST(ReadableStyleTest, TheMenuBarsOverflowButtonShowsFusionsPicture)
{
    ReadableStyle style;
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QMenuBar menuBar;
    menuBar.setStyle(&style);
    const auto* overflow = menuBar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage expected = fusion->standardIcon(which).pixmap(16).toImage();
        // Two null pictures would compare equal, so an empty expected one is ruled out first.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(style.standardIcon(which).pixmap(16).toImage(), expected) << which;
        EXPECT_EQ(QIcon(style.standardIcon(which)).pixmap(QSize(12, 12)).toImage(),
                  fusion->standardIcon(which).pixmap(QSize(12, 12)).toImage())
            << which;
    }
    EXPECT_EQ(overflow->icon().pixmap(16).toImage(),
              fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage());
}
