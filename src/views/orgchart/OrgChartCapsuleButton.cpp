/*
 * Replaces the push button's painting with a shadowed capsule and centres the symbol and text in
 * it as one group. sizeHint() and paintEvent() both measure the content from the same constants,
 * so a change to one must be carried over to the other. The setters and the enter and leave
 * handlers just request a repaint, and the paint reads the current state.
 */
#include "OrgChartCapsuleButton.h"

#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSymbolSize = 13;
constexpr int kHorizontalInset = 14;
constexpr int kVerticalInset = 9;
constexpr int kSpacing = 6;

}  // namespace

OrgChartCapsuleButton::OrgChartCapsuleButton(QWidget* parent) : QPushButton(parent)
{
    setFont(UiFont::system(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void OrgChartCapsuleButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    // The symbol adds to the width, so the layout has to ask for the size again; setFilled()
    // changes colours alone and skips this.
    updateGeometry();
    update();
}

void OrgChartCapsuleButton::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

QSize OrgChartCapsuleButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = 2 * kHorizontalInset + metrics.horizontalAdvance(text());
    // The gap counts only when there is text beside the symbol. A text 60 wide with a symbol needs
    // 28 + 60 + 13 + 6 = 107; a symbol alone needs 28 + 13 = 41.
    if (!m_symbol.isEmpty())
        width += kSymbolSize + (text().isEmpty() ? 0 : kSpacing);
    return {width, std::max(metrics.height(), kSymbolSize) + 2 * kVerticalInset};
}

QColor OrgChartCapsuleButton::foreground() const
{
    if (m_filled)
        return palette().color(QPalette::HighlightedText);
    return AppColors::color(AppColors::AppSecondary, this);
}

void OrgChartCapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The uneven insets leave room for the shadow, which is the same shape moved down by 2: the
    // capsule ends 3 above the bottom edge and the shadow 1 above it.
    const QRectF outline = QRectF(rect()).adjusted(2, 1, -2, -3);
    const double radius = outline.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::color(AppColors::AppShadowStrong, this));
    painter.drawRoundedRect(outline.translated(0, 2), radius, radius);
    const QColor fill = m_filled ? palette().color(QPalette::Highlight) : palette().color(QPalette::Button);
    painter.setBrush(underMouse() ? fill.lighter(108) : fill);
    if (!m_filled)
        painter.setPen(QPen(AppColors::color(AppColors::AppBorder, this), 1));
    painter.drawRoundedRect(outline, radius, radius);

    const QColor colour = foreground();
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const int contentWidth =
        textWidth + (m_symbol.isEmpty() ? 0 : kSymbolSize + (text().isEmpty() ? 0 : kSpacing));
    double x = outline.center().x() - contentWidth / 2.0;
    if (!m_symbol.isEmpty()) {
        const QPixmap symbol = SymbolIcon::tinted(m_symbol, colour, kSymbolSize, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, outline.center().y() - kSymbolSize / 2.0), symbol);
        x += kSymbolSize + kSpacing;
    }
    painter.setPen(colour);
    // The rectangle is 1 wider than the measured text as slack against rounding.
    painter.drawText(QRectF(x, outline.top(), textWidth + 1, outline.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

void OrgChartCapsuleButton::enterEvent(QEvent* event)
{
    QPushButton::enterEvent(event);
    update();
}

void OrgChartCapsuleButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    update();
}
