/*
 * Compares a row of painted text items with a row of real labels. For each set of parts it builds
 * two box layouts with equal margins and spacing, one holding QLabels and the other
 * PaintedTextItems, and expects the same total size and the same rectangle for each visible text,
 * first at the natural width and then with 40 pixels more.
 */
#include "controls/PaintedTextItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One text of a row, given alike to the label and to the painted item.
struct Part {
    const char* text;
    int pixelSize;
    bool visible;
};

QFont sized(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

// A painted text stands where a label of the same text and font would stand, and takes no room hidden.
TEST(PaintedTextItemTest, TakesTheRoomALabelWouldInABoxLayout)
{
    // Hidden parts stand at the start, in the middle and at the end, since a wrongly kept spacing
    // could show at one place and not at another.
    const std::vector<std::vector<Part>> rows {
        {{"reviewer", 12, true}, {"Alt+1", 9, true}},
        {{">_", 14, true}, {"reviewer", 12, true}, {"Alt+1", 9, false}, {"\u25CF", 6, true}},
        {{"a rather long name", 12, true}, {"\u25CF", 6, false}},
        {{"hidden", 12, false}, {"shown", 12, true}, {"also hidden", 12, false}},
    };
    for (const std::vector<Part>& parts : rows) {
        QWidget labels;
        auto* labelRow = new QHBoxLayout(&labels);
        labelRow->setContentsMargins(8, 4, 8, 4);
        labelRow->setSpacing(6);
        QWidget painted;
        auto* paintedRow = new QHBoxLayout(&painted);
        paintedRow->setContentsMargins(8, 4, 8, 4);
        paintedRow->setSpacing(6);
        QList<QLabel*> shownLabels;
        QList<PaintedTextItem*> items;
        for (const Part& part : parts) {
            auto* label = new QLabel(QString::fromUtf8(part.text), &labels);
            label->setFont(sized(part.pixelSize));
            label->setVisible(part.visible);
            labelRow->addWidget(label);
            shownLabels << label;
            auto* item = new PaintedTextItem;
            item->setText(QString::fromUtf8(part.text));
            item->setFont(sized(part.pixelSize));
            item->setVisible(part.visible);
            // The item is no widget and has no parent; the layout takes ownership of it.
            paintedRow->addItem(item);
            items << item;
        }
        // An empty widget closes both rows alike, so the spacing after the texts and the sharing
        // of spare width are compared too.
        labelRow->addWidget(new QWidget(&labels));
        paintedRow->addWidget(new QWidget(&painted));
        labels.show();
        painted.show();
        labels.adjustSize();
        painted.adjustSize();
        EXPECT_EQ(painted.size(), labels.size()) << parts.front().text;
        for (int index = 0; index < items.size(); ++index) {
            // Hidden parts have no place to compare; room wrongly given to them would show in the
            // row's size or in their neighbours.
            if (parts.at(index).visible)
                EXPECT_EQ(items.at(index)->geometry(), shownLabels.at(index)->geometry()) << parts.at(index).text;
        }
        // Wider than it needs, the row gives the extra room to its texts as it would to labels.
        labels.resize(labels.width() + 40, labels.height());
        painted.resize(painted.width() + 40, painted.height());
        for (int index = 0; index < items.size(); ++index) {
            if (parts.at(index).visible)
                EXPECT_EQ(items.at(index)->geometry(), shownLabels.at(index)->geometry()) << parts.at(index).text;
        }
    }
}
