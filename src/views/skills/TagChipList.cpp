/*
 * Lays out one button per tag in wrapping lines. A click only emits removeRequested with the tag's
 * index; the chips change when setTags() is called with a different list. layoutChips() both
 * measures and places, so the height reported to the parent's layout follows the same wrapping as
 * the chips on screen.
 */
#include "TagChipList.h"

#include "PointingHandCursor.h"
#include "UiFont.h"

#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kSpacing = 4;

}  // namespace

TagChipList::TagChipList(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TagChipList::setTags(const QStringList& tags)
{
    if (tags == m_tags)
        return;
    m_tags = tags;
    // Later: the click of one of these chips is what asks for the change.
    for (QToolButton* chip : m_chips) {
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    for (int index = 0; index < tags.size(); ++index) {
        auto* chip = new QToolButton(this);
        chip->setText(tags[index] + QStringLiteral("  \u00d7"));
        chip->setToolTip(tags[index]);
        chip->setFont(UiFont::system(11));
        PointingHandCursor::apply(chip);
        // The captured index stays right because a changed list replaces every chip.
        connect(chip, &QToolButton::clicked, this, [this, index] { emit removeRequested(index); });
        chip->show();
        m_chips << chip;
    }
    layoutChips(width(), true);
    updateGeometry();
}

int TagChipList::layoutChips(int width, bool place) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QToolButton* chip : m_chips) {
        const QSize size = chip->sizeHint();
        // At width 200, chips 90, 80 and 60 wide would start at 0, 94 and 178; 178 + 60 passes
        // 200, so the third opens a new line. The x > 0 test keeps a chip wider than the line from
        // wrapping when it already starts one.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + kSpacing;
            lineHeight = 0;
        }
        if (place)
            chip->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + kSpacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight;
}

int TagChipList::heightForWidth(int width) const
{
    return layoutChips(width, false);
}

QSize TagChipList::sizeHint() const
{
    // Until the widget has a width, 200 is used to work out the height.
    return QSize(200, heightForWidth(width() > 0 ? width() : 200));
}

void TagChipList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChips(width(), true);
}
