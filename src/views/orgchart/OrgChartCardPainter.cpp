/*
 * Paints a card from back to front, taking the positions of its parts from OrgChartCardGeometry
 * and laying out the text itself. The painter must already be scaled to canvas units; its state is
 * saved on entry and restored at the end, so cards can be painted one after another.
 */
#include "OrgChartCardPainter.h"

#include "OrgChartCardGeometry.h"
#include "controls/SessionStatusIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/SystemColors.h"

#include <QFontMetricsF>
#include <QPainter>

QString OrgChartCardPainter::originText(const Agent& agent)
{
    // The project name wins over the scope, so a user agent that has one shows the project and not
    // "Global".
    if (agent.sourceProjectName)
        return *agent.sourceProjectName;
    if (agent.scope == AgentScope::User)
        return QStringLiteral("Global");
    return QString();
}

void OrgChartCardPainter::paint(QPainter& painter, const OrgChartNode& node, const Look& look, const QPalette& palette)
{
    const QPointF centre = node.position;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::color(AppColors::AppBorder, palette));
    painter.drawEllipse(OrgChartCardGeometry::inputDotRect(centre));

    const QRectF card = OrgChartCardGeometry::cardRect(centre);
    painter.setBrush(AppColors::color(AppColors::AppShadow, palette));
    // The shadow is the card grown by 1 on each side and moved down by 1, so it shows mainly below
    // the card.
    painter.drawRoundedRect(card.translated(0, 1).adjusted(-1, -1, 1, 1), 8, 8);
    painter.setBrush(palette.color(QPalette::Window));
    if (look.selected)
        painter.setPen(QPen(palette.color(QPalette::Highlight), 2));
    else
        painter.setPen(QPen(AppColors::color(AppColors::AppBorder, palette), 0.5));
    painter.drawRoundedRect(card, 8, 8);

    const QRectF content = card.adjusted(8, 6, -8, -6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SystemColors::agent(node.agent.color));
    painter.drawRoundedRect(QRectF(content.left(), content.top(), 4, content.height()), 2, 2);

    // Past the colour bar, 4 wide, and a gap of 6. On a card 140 wide, the origin line then has
    // 114 units and the name, set in by another 10 for the status dot, has 104.
    const double textLeft = content.left() + 4 + 6;
    const QString origin = originText(node.agent);
    const QFont nameFont = UiFont::system(11, QFont::DemiBold);
    const QFont originFont = UiFont::system(9);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF originMetrics(originFont);
    // Without an origin the block is the name line alone, so the name sits in the vertical middle;
    // with one, both lines and the gap of 3 are centred together.
    const double blockHeight = nameMetrics.height() + (origin.isEmpty() ? 0 : 3 + originMetrics.height());
    double lineTop = content.center().y() - blockHeight / 2;

    painter.setBrush(AppColors::color(SessionStatusIcon::colorName(look.status), palette));
    painter.drawEllipse(QRectF(textLeft, lineTop + nameMetrics.height() / 2 - 3, 6, 6));
    const double nameLeft = textLeft + 6 + 4;
    painter.setFont(nameFont);
    painter.setPen(palette.color(QPalette::WindowText));
    // Drawing at a point places the baseline, not the top, hence the added ascent.
    painter.drawText(QPointF(nameLeft, lineTop + nameMetrics.ascent()),
                     nameMetrics.elidedText(node.agent.name, Qt::ElideRight, content.right() - nameLeft));
    if (!origin.isEmpty()) {
        lineTop += nameMetrics.height() + 3;
        painter.setFont(originFont);
        painter.setPen(AppColors::color(AppColors::AppSecondary, palette));
        painter.drawText(QPointF(textLeft, lineTop + originMetrics.ascent()),
                         originMetrics.elidedText(origin, Qt::ElideRight, content.right() - textLeft));
    }

    const QRectF port = OrgChartCardGeometry::portRect(centre);
    QColor accent = palette.color(QPalette::Highlight);
    // The port is translucent at rest and opaque while a connection is dragged from it.
    accent.setAlphaF(look.portActive ? 1.0 : 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(port);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF middle = port.center();
    painter.drawLine(middle - QPointF(3, 0), middle + QPointF(3, 0));
    painter.drawLine(middle - QPointF(0, 3), middle + QPointF(0, 3));
    painter.restore();
}
