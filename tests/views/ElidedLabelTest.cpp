/*
 * Runs a table of changes over two labels: one already measured at a width of 140, and one changed
 * straight after it is made. Both come from the same factory and are compared at the same width,
 * so a difference points to something kept from before the change.
 */
#include "controls/ElidedLabel.h"

#include <QEvent>
#include <QFont>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kPrompt = QStringLiteral(
    "Look at the failing build and tell me what broke it, step by step, then fix the generated headers");

// The function runs on both labels, so it must depend on nothing but the label it is given.
struct Change {
    const char* what;
    std::function<void(ElidedLabel&)> apply;
};

std::unique_ptr<ElidedLabel> promptLabel()
{
    auto label = std::make_unique<ElidedLabel>();
    label->setFont(QFont(QStringLiteral("Sans"), 10));
    label->setMaximumLines(3);
    label->setText(kPrompt);
    return label;
}

}  // namespace

// A label asked for its lines and size at a width, then changed, draws and measures what a label made
// with the new settings does: nothing laid out before the change is shown after it.
TEST(ElidedLabelTest, AChangeAfterTheLinesWereLaidOutShowsAsOnANewLabel)
{
    const Change changes[] = {
        {"the text", [](ElidedLabel& label) { label.setText(QStringLiteral("Summarise the release notes")); }},
        {"the font", [](ElidedLabel& label) { label.setFont(QFont(QStringLiteral("Sans"), 16)); }},
        {"the lines", [](ElidedLabel& label) { label.setMaximumLines(1); }},
        {"the elision", [](ElidedLabel& label) {
             label.setMaximumLines(1);
             label.setElideMode(Qt::ElideMiddle);
         }},
        {"the width", [](ElidedLabel& label) { label.resize(60, label.height()); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::unique_ptr<ElidedLabel> used = promptLabel();
        used->resize(140, used->height());
        // Asking for the text, hint and height here makes the label lay out its lines before the
        // change.
        const QString before = used->shownText();
        const QSize hintBefore = used->sizeHint();
        (void)used->heightForWidth(140);
        change.apply(*used);

        std::unique_ptr<ElidedLabel> fresh = promptLabel();
        change.apply(*fresh);
        // Takes the width `used` ended at, since the width case asks for 60 and the others stay at
        // 140.
        fresh->resize(used->width(), fresh->height());
        EXPECT_EQ(used->shownText(), fresh->shownText());
        EXPECT_EQ(used->sizeHint(), fresh->sizeHint());
        EXPECT_EQ(used->heightForWidth(used->width()), fresh->heightForWidth(fresh->width()));
        // A change without effect would pass the comparisons above. The heights can differ in the
        // width case alone; elsewhere the text or the hint has to.
        EXPECT_TRUE(used->shownText() != before || used->sizeHint() != hintBefore
                    || used->heightForWidth(used->width()) != used->heightForWidth(140))
            << "the change shows";
    }
}
