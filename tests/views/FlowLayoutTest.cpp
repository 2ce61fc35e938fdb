/*
 * Checks how items of fixed size are broken into lines, first as plain arithmetic on sizes, then
 * on real widgets. The table calls the static arrange(), which needs no widget, and the placement
 * test expects the same line breaks from setGeometry() and heightForWidth(). The tag tests go
 * through TagListView: its height at several widths inside a scroll area, and the signal sent by
 * the remove buttons of its chips.
 */
#include "inspector/FlowLayout.h"
#include "inspector/TagChip.h"
#include "inspector/TagListView.h"

#include <QApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A child of a fixed ideal size.
class FixedBox : public QWidget {
public:
    FixedBox(QSize size, QWidget* parent) : QWidget(parent), m_size(size) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

}  // namespace

TEST(FlowLayoutTest, ArrangementWrapsPastTheWidthAndCountsOneTrailingGap)
{
    struct Case {
        const char* name;
        QList<QSize> sizes;
        std::optional<int> width;
        QSize size;
        QList<QPoint> offsets;
    };
    const Case cases[] = {
        {"empty", {}, 100, {0, 0}, {}},
        {"one chip", {{50, 20}}, 100, {54, 20}, {{0, 0}}},
        {"no width keeps one line", {{50, 20}, {50, 20}, {50, 20}}, std::nullopt, {162, 20}, {{0, 0}, {54, 0}, {108, 0}}},
        {"width 0 puts each on its own line", {{30, 10}, {40, 10}}, 0, {44, 24}, {{0, 0}, {0, 14}}},
        {"ending on the edge stays", {{46, 20}, {50, 20}}, 100, {104, 20}, {{0, 0}, {50, 0}}},
        {"one past the edge wraps", {{46, 20}, {50, 20}}, 99, {54, 44}, {{0, 0}, {0, 24}}},
        {"an overwide chip sits alone", {{20, 10}, {150, 10}, {20, 10}}, 100, {154, 38}, {{0, 0}, {0, 14}, {0, 28}}},
        {"lines are as tall as their tallest", {{40, 10}, {40, 30}, {40, 10}}, 90, {88, 44}, {{0, 0}, {44, 0}, {0, 34}}},
    };
    for (const Case& c : cases) {
        // The gap of 4 counts between two chips when a wrap is decided, while the one after the
        // last chip counts only in the size: 46 + 4 + 50 = 100 still fits a width of 100, yet the
        // reported width is 104. At 99 the second chip moves down to y = 20 + 4 = 24.
        const FlowLayout::Arrangement arrangement = FlowLayout::arrange(c.sizes, c.width, 4);
        EXPECT_EQ(arrangement.size, c.size) << c.name;
        EXPECT_EQ(arrangement.offsets, c.offsets) << c.name;
    }
}

TEST(FlowLayoutTest, PlacementAddsTheOriginOfItsAreaAndKeepsIdealSizes)
{
    QWidget host;
    auto* layout = new FlowLayout(4, &host);
    auto* first = new FixedBox({46, 20}, &host);
    auto* second = new FixedBox({50, 10}, &host);
    layout->addWidget(first);
    layout->addWidget(second);
    // The boxes need 46 + 4 + 50 = 100, one more than the 99 given, so the second starts a line at
    // y = 5 + 20 + 4 = 29. The heights below leave out the origin: 20 + 4 + 10 = 34 wrapped, 20 on
    // one line.
    layout->setGeometry(QRect(10, 5, 99, 100));
    EXPECT_EQ(first->geometry(), QRect(10, 5, 46, 20));
    EXPECT_EQ(second->geometry(), QRect(10, 29, 50, 10));
    EXPECT_EQ(layout->heightForWidth(99), 34);
    EXPECT_EQ(layout->heightForWidth(100), 20);
}

TEST(FlowLayoutTest, TagListInAScrollAreaIsAsTallAsItsLinesAtTheGivenWidth)
{
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    auto* tags = new TagListView(column);
    layout->addWidget(tags);
    layout->addStretch(1);
    scroll.setWidget(column);
    tags->setTags({"Read", "Edit", "Write", "Bash", "Grep", "Glob", "WebSearch", "WebFetch", "Agent(reviewer)"}, true);

    for (const int width : {420, 160, 90}) {
        scroll.resize(width, 600);
        scroll.show();
        QApplication::processEvents();
        EXPECT_EQ(tags->height(), tags->heightForWidth(tags->width())) << width;
        // Every chip lies inside the list: none is cut off below or past the right edge (unless alone).
        for (TagChip* chip : tags->chips()) {
            EXPECT_LE(chip->geometry().bottom(), tags->rect().bottom()) << width;
            // A chip at x = 0 starts its line and may be wider than the list; one further along
            // would have wrapped instead, so it must end inside.
            if (chip->x() > 0)
                EXPECT_LE(chip->geometry().right(), tags->rect().right()) << width;
        }
    }
    // Narrower means more lines.
    EXPECT_GT(tags->heightForWidth(90), tags->heightForWidth(420));
}

TEST(FlowLayoutTest, ChipsReportTheirPositionAndShowACrossOnlyWhenRemovable)
{
    TagListView tags;
    tags.setTags({"Read", "Read", "Bash"}, false);
    ASSERT_EQ(tags.chips().size(), 3);
    for (TagChip* chip : tags.chips())
        EXPECT_EQ(chip->removeButton(), nullptr);

    tags.setTags({"Read", "Read", "Bash"}, true);
    QSignalSpy removed(&tags, &TagListView::removeRequested);
    ASSERT_EQ(tags.chips().size(), 3);
    // Two tags share the text "Read", so the signal has to carry the position. Clicking 2 before 1
    // tells a position from a running count.
    tags.chips().at(2)->removeButton()->click();
    tags.chips().at(1)->removeButton()->click();
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(removed.at(1).at(0).toInt(), 1);
}
