/*
 * Shows one round button for each AgentColor and reports a press through colorPicked without
 * changing the selection. m_selected changes only in setSelected, so the owner answers the signal
 * by calling that, and the check marks then follow.
 */
#include "ColorSwatchPicker.h"

#include "controls/PointingHandCursor.h"
#include "theme/SystemColors.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kFace = 20;
constexpr qreal kDot = 14;
}  // namespace

class ColorSwatchPicker::Swatch : public QAbstractButton {
public:
    Swatch(AgentColor color, QWidget* parent) : QAbstractButton(parent), m_color(color)
    {
        setCheckable(true);
        setFixedSize(kFace, kFace);
        PointingHandCursor::apply(this);
    }
    AgentColor agentColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = SystemColors::agent(m_color);
        const QPointF centre(kFace / 2.0, kFace / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(centre, kDot / 2, kDot / 2);
        if (!isChecked())
            return;
        QColor ring = fill;
        ring.setAlphaF(0.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ring, 1.5));
        // The pen is centred on its line: a radius of 9.25 with a 1.5 pen covers 8.5 to 10, so the
        // ring ends at the widget's edge and leaves a gap of 1.5 around the dot, whose radius is
        // 7.
        painter.drawEllipse(centre, kFace / 2.0 - 0.75, kFace / 2.0 - 0.75);
        QPainterPath check;
        check.moveTo(centre + QPointF(-3, 0));
        check.lineTo(centre + QPointF(-1, 2.2));
        check.lineTo(centre + QPointF(3, -2.2));
        // The same path is drawn twice: 2.4 wide in translucent black, then 1.6 in white, which
        // leaves a dark rim of 0.4 on each side so that the mark shows on light colours.
        painter.setPen(QPen(QColor(0, 0, 0, 102), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
    }

private:
    AgentColor m_color;
};

ColorSwatchPicker::ColorSwatchPicker(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(6);
    for (const AgentColor color : allCases<AgentColor>()) {
        auto* swatch = new Swatch(color, this);
        // The swatch has no text, so this name is what assistive tools have to go by.
        swatch->setAccessibleName(toRaw(color));
        // A press always picks its colour; the check mark follows the store.
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch, color] {
            // A checkable button has already toggled itself when clicked arrives. This puts the
            // mark back to what m_selected says, so pressing the chosen colour does not clear it.
            swatch->setChecked(color == m_selected);
            emit colorPicked(color);
        });
        row->addWidget(swatch);
        m_swatches.append(swatch);
    }
    row->addStretch(1);
    // Puts the check mark on the starting colour, as the swatches are created unchecked.
    setSelected(m_selected);
}

// Sets or clears every swatch, since no button group makes them exclusive. setChecked does not
// emit clicked, so this never leads to colorPicked. The cast holds because the constructor appends
// only Swatch objects.
void ColorSwatchPicker::setSelected(AgentColor color)
{
    m_selected = color;
    for (QAbstractButton* swatch : m_swatches)
        swatch->setChecked(static_cast<Swatch*>(swatch)->agentColor() == color);
}
