/*
 * Drives a toast through the message held by the window state and a clock that the test moves by
 * hand. Setting a message shows the toast, and advancing the clock by its display time clears the
 * message again, after which the toast slides out. The slide is not driven by that clock, so the
 * tests run it to its end before they check visibility, opacity or position.
 */
#include "AppState.h"
#include "ManualRuntimeClock.h"
#include "TempHomeTest.h"
#include "alerts/ToastView.h"
#include "WindowState.h"

#include <QGraphicsEffect>
#include <QLayout>
#include <QSignalSpy>
#include <QVariantAnimation>

class ToastViewTest : public TempHomeTest {
protected:
    // The slide and fade run on Qt's animation timer, a matter of frames: the test jumps to their end.
    static void finishSliding(ToastView& toast)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the null check
        // mainly guards the lines below.
        auto* animation = toast.findChild<QVariantAnimation*>();
        ASSERT_NE(animation, nullptr);
        // Reaching the full duration also stops the animation, so what depends on its end has
        // happened when this returns.
        animation->setCurrentTime(animation->duration());
    }

    // A fixture member outlives the locals of the test body, so the clock is still there while
    // each AppState made from it is destroyed.
    ManualRuntimeClock m_clock;
};

TEST_F(ToastViewTest, ShowsTheMessageAndClearsItAfterItsTimeWithoutRestartingForANewText)
{
    AppState store(m_clock);
    QWidget window;
    window.resize(1200, 800);
    ToastView toast(store.window(), store.clock(), &window);
    window.show();
    EXPECT_FALSE(toast.isShowing());
    // -1 means that no toast is counting down, which keeps it apart from a toast with 0 ms left.
    EXPECT_EQ(toast.remainingDisplayTime(), -1);

    store.window().setToastMessage(QStringLiteral("Agent found"));
    EXPECT_TRUE(toast.isShowing());
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(toast.message(), QStringLiteral("Agent found"));
    const int firstRemaining = toast.remainingDisplayTime();
    EXPECT_GT(firstRemaining, 0);
    EXPECT_LE(firstRemaining, ToastView::displayTime.count());

    m_clock.advance(100);
    store.window().setToastMessage(QStringLiteral("Reference removed"));
    EXPECT_EQ(toast.message(), QStringLiteral("Reference removed"));
    // 100 ms have passed, so about firstRemaining - 100 is left. A restarted countdown would be
    // back near firstRemaining and fail; the 50 is slack.
    EXPECT_LT(toast.remainingDisplayTime(), firstRemaining - 50) << "a new text keeps the first toast's time";

    // Made after the second message, so the spy hears only the change that clears it.
    QSignalSpy cleared(&store.window(), &WindowState::toastMessageChanged);
    // With the 100 ms above this brings the clock to one millisecond short of displayTime, and the
    // next advance(1) lands on it exactly: 100 + (displayTime - 101) + 1.
    m_clock.advance(ToastView::displayTime.count() - 101);
    EXPECT_TRUE(cleared.isEmpty()) << "the first toast's time has not run out";
    m_clock.advance(1);
    ASSERT_FALSE(cleared.isEmpty());
    EXPECT_FALSE(store.window().toastMessage().has_value());
    EXPECT_FALSE(toast.isShowing());
    finishSliding(toast);
    EXPECT_FALSE(toast.isVisible());

    // A later message is a new toast with its whole time.
    store.window().setToastMessage(QStringLiteral("Again"));
    EXPECT_TRUE(toast.isShowing());
    EXPECT_GT(toast.remainingDisplayTime(), ToastView::displayTime.count() - 100);
}

TEST_F(ToastViewTest, RestsAtTheBottomCentreAndFollowsTheWindowSize)
{
    AppState store(m_clock);
    QWidget window;
    window.resize(1200, 800);
    ToastView toast(store.window(), store.clock(), &window);
    window.show();
    store.window().setToastMessage(QStringLiteral("Saved"));
    finishSliding(toast);
    EXPECT_DOUBLE_EQ(toast.graphicsEffect()->property("opacity").toDouble(), 1.0);

    // The capsule, without the room its shadow takes.
    const QWidget* capsule = toast.layout()->itemAt(0)->widget();
    // Mapped anew at each call, so the same lambda gives the position after the resize too.
    const auto capsuleRect = [&] { return QRect(capsule->mapTo(&window, QPoint(0, 0)), capsule->size()); };
    EXPECT_NEAR(capsuleRect().center().x(), 600, 1);
    // QRect::bottom() is top + height - 1, so one is added to get the capsule's lower edge.
    EXPECT_EQ(capsuleRect().bottom() + 1, 800 - ToastView::bottomMargin);
    window.resize(1000, 700);
    EXPECT_NEAR(capsuleRect().center().x(), 500, 1);
    EXPECT_EQ(capsuleRect().bottom() + 1, 700 - ToastView::bottomMargin);
}
