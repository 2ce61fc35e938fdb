/*
 * Checks that mouse wheel turns over an unfocused combo box, spin box or slider scroll the
 * surrounding panel, and that the same turn changes the control once it has focus. A table gives
 * each kind of control a way to be built and a way to read its value as an int, so one loop runs
 * the same steps on all three. The guard is installed on the application before any control is
 * made, and each round builds its own window.
 */
#include "controls/PickerWheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

// One notch of the wheel over the middle of `widget`, delivered as the window system delivers it.
void turnWheel(QWidget* widget)
{
    // QRectF keeps the exact middle; the global position is derived from the same point, so both
    // agree.
    const QPointF centre = QRectF(widget->rect()).center();
    // An angle delta of -120 is one standard notch, 15 degrees in eighths of a degree, turned
    // downwards.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event goes straight to notify because sendEvent would clear the spontaneous mark set
    // here.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(widget, &wheel);
}

}  // namespace

TEST(PickerWheelGuardTest, AnUnfocusedControlLeavesTheWheelToThePanelAndAFocusedOneTakesIt)
{
    PickerWheelGuard::install();
    // Installing twice must still leave a single guard under the application.
    PickerWheelGuard::install();
    EXPECT_EQ(qApp->findChildren<PickerWheelGuard*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    struct Case {
        const char* kind;
        std::function<QWidget*(QWidget*)> make;
        std::function<int(QWidget*)> value;
    };
    const Case cases[] = {
        {"combo box",
         [](QWidget* parent) {
             auto* picker = new QComboBox(parent);
             picker->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
             return picker;
         },
         [](QWidget* widget) { return static_cast<QComboBox*>(widget)->currentIndex(); }},
        {"spin box",
         [](QWidget* parent) {
             auto* spin = new QSpinBox(parent);
             // The value starts at 0, inside the range, so a notch can move it either way; at a
             // limit it could stay put and look untouched.
             spin->setRange(-10, 10);
             return spin;
         },
         [](QWidget* widget) { return static_cast<QSpinBox*>(widget)->value(); }},
        {"slider",
         [](QWidget* parent) {
             auto* slider = new QSlider(Qt::Horizontal, parent);
             slider->setRange(-10, 10);
             return slider;
         },
         [](QWidget* widget) { return static_cast<QSlider*>(widget)->value(); }},
    };
    for (const Case& entry : cases) {
        QScrollArea panel;
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        // Takes the focus the window hands out first.
        auto* other = new QSpinBox(content);
        column->addWidget(other);
        QWidget* control = entry.make(content);
        column->addWidget(control);
        // Makes the content far taller than the 200 pixel panel, so there is something to scroll.
        column->addSpacing(2000);
        panel.setWidget(content);
        panel.resize(300, 200);
        panel.show();
        QApplication::setActiveWindow(&panel);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus) << entry.kind;

        const int before = entry.value(control);
        turnWheel(control);
        EXPECT_EQ(entry.value(control), before) << entry.kind;
        EXPECT_GT(panel.verticalScrollBar()->value(), 0) << entry.kind << ": the panel scrolls instead";

        control->setFocus();
        const int scrolled = panel.verticalScrollBar()->value();
        turnWheel(control);
        EXPECT_NE(entry.value(control), before) << entry.kind << " with focus";
        EXPECT_EQ(panel.verticalScrollBar()->value(), scrolled) << entry.kind;
    }
}
