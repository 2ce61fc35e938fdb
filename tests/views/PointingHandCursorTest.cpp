/*
 * Checks that switching the pointing hand on sets it on the widget, and that switching it off
 * removes that hand but keeps a different cursor the widget already had.
 */
#include "controls/PointingHandCursor.h"
#include "TempHomeTest.h"

#include <QApplication>
#include <QWidget>

class PointingHandCursorTest : public TempHomeTest {};

TEST_F(PointingHandCursorTest, OnShowsTheHandOffLeavesTheCursorAlone)
{
    QWidget window;
    auto* button = new QWidget(&window);
    PointingHandCursor::apply(button, true);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    PointingHandCursor::apply(button, false);
    // The attribute tells whether the widget has a cursor of its own, which the shape alone cannot
    // show, since an unset cursor also reports a shape.
    EXPECT_FALSE(button->testAttribute(Qt::WA_SetCursor)) << "the hand given earlier is taken back";

    auto* field = new QWidget(&window);
    field->setCursor(Qt::IBeamCursor);
    PointingHandCursor::apply(field, false);
    EXPECT_EQ(field->cursor().shape(), Qt::IBeamCursor);

    auto* plain = new QWidget(&window);
    PointingHandCursor::apply(plain, false);
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetCursor));
    // The cursor belongs to the widget: nothing is left on the application's cursor stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
