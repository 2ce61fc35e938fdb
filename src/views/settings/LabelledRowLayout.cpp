/*
 * Places a label and a block of controls side by side or one above the other, depending on the
 * width at hand. The same test, stacksAt(), picks the mode when a height is computed and when the
 * geometry is set, so the two agree for a given width. Either item can be gone after takeAt(), and
 * the measuring helpers then count it as 0.
 */
#include "LabelledRowLayout.h"

#include <QLabel>
#include <QWidgetItem>

#include <algorithm>

// The label's alignment is remembered before setGeometry() can replace it, so the side-by-side
// mode can bring it back.
LabelledRowLayout::LabelledRowLayout(QLabel* label, QLayout* controls, int spacing, QWidget* parent)
    : QLayout(parent), m_labelWidget(label), m_besideAlignment(label->alignment())
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
    addChildWidget(label);
    addChildLayout(controls);
    m_label = new QWidgetItem(label);
    m_controls = controls;
}

LabelledRowLayout::~LabelledRowLayout()
{
    // Deleting a QWidgetItem leaves its widget alive: only the wrapper made in the constructor
    // goes here.
    delete m_label;
    delete m_controls;
}

// The row holds exactly its label and its controls; nothing else is laid out by it.
void LabelledRowLayout::addItem(QLayoutItem* item)
{
    delete item;
}

int LabelledRowLayout::count() const
{
    return (m_label ? 1 : 0) + (m_controls ? 1 : 0);
}

QLayoutItem* LabelledRowLayout::itemAt(int index) const
{
    const QList<QLayoutItem*> items = {m_label, m_controls};
    int seen = 0;
    // Only items still present are counted: once the label is taken, index 0 is the controls and
    // index 1 gives null.
    for (QLayoutItem* item : items) {
        if (item && seen++ == index)
            return item;
    }
    return nullptr;
}

QLayoutItem* LabelledRowLayout::takeAt(int index)
{
    // The caller owns the returned item, so its pointer is cleared to keep the destructor from
    // deleting it again.
    QLayoutItem* item = itemAt(index);
    if (item == m_label)
        m_label = nullptr;
    else if (item == m_controls)
        m_controls = nullptr;
    return item;
}

int LabelledRowLayout::labelWidth() const
{
    return m_label ? m_label->sizeHint().width() : 0;
}

int LabelledRowLayout::labelHeight(int width) const
{
    if (!m_label)
        return 0;
    return m_label->hasHeightForWidth() ? m_label->heightForWidth(width) : m_label->sizeHint().height();
}

int LabelledRowLayout::controlsHeight(int width) const
{
    if (!m_controls)
        return 0;
    return m_controls->hasHeightForWidth() ? m_controls->heightForWidth(width) : m_controls->sizeHint().height();
}

bool LabelledRowLayout::stacksAt(int width) const
{
    const int least = m_controls ? m_controls->minimumSize().width() : 0;
    // With a label of 80, a spacing of 12 and controls needing 200, a width of 292 still fits side
    // by side and 291 stacks.
    return labelWidth() + spacing() + least > width;
}

QSize LabelledRowLayout::sizeHint() const
{
    const int controls = m_controls ? m_controls->sizeHint().width() : 0;
    const int width = labelWidth() + spacing() + controls;
    return {width, heightForWidth(width)};
}

QSize LabelledRowLayout::minimumSize() const
{
    // The wider of the two is enough, not their sum, because the row can stack: 80 and 200 give
    // 200.
    const int width = std::max(labelWidth(), m_controls ? m_controls->minimumSize().width() : 0);
    return {width, heightForWidth(width)};
}

int LabelledRowLayout::heightForWidth(int width) const
{
    const int label = labelWidth();
    if (stacksAt(width))
        return labelHeight(label) + spacing() + controlsHeight(width);
    // The controls are measured at the width left to them, as their height may depend on it: 400 -
    // 80 - 12 = 308.
    return std::max(labelHeight(label), controlsHeight(width - label - spacing()));
}

void LabelledRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int label = labelWidth();
    const bool stacked = stacksAt(rect.width());
    // Over its controls the label starts where they start; beside them it keeps the alignment it was given.
    const Qt::Alignment alignment = stacked ? Qt::AlignLeft | Qt::AlignVCenter : m_besideAlignment;
    if (m_labelWidget->alignment() != alignment)
        m_labelWidget->setAlignment(alignment);
    if (stacked) {
        const int labelTall = labelHeight(label);
        if (m_label)
            m_label->setGeometry(QRect(rect.left(), rect.top(), label, labelTall));
        if (m_controls)
            m_controls->setGeometry(
                QRect(rect.left(), rect.top() + labelTall + spacing(), rect.width(), controlsHeight(rect.width())));
        return;
    }
    if (m_label)
        m_label->setGeometry(QRect(rect.left(), rect.top(), label, rect.height()));
    if (m_controls)
        m_controls->setGeometry(QRect(rect.left() + label + spacing(), rect.top(), rect.width() - label - spacing(), rect.height()));
}
