#include "ReadableStyle.h"

#include "ColorContrast.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <optional>

namespace {

// A mark's colour: the palette's mid tone pushed far enough from `surface` to read as a control, with
// a margin for the cards and bars that are drawn a shade off the window colour.
QColor markColour(const QPalette& palette, const QColor& surface)
{
    return ColorContrast::readable(palette.color(QPalette::Mid), surface, ColorContrast::kIcon + 0.5);
}

// A base style's standard icon, made the first time it is drawn or measured. The menu bar asks for its
// overflow button's icon as it is made, and Fusion reads that icon's pictures through every image
// plug-in there is, loading each, for a button that shows only when the menus do not fit.
class FirstUseStandardIcon : public QIconEngine {
public:
    FirstUseStandardIcon(QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return const_cast<FirstUseStandardIcon*>(this)->icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override
    {
        auto* copy = new FirstUseStandardIcon(m_style, m_which);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    QIcon& icon()
    {
        if (!m_icon)
            m_icon = m_style ? m_style->standardIcon(m_which) : QIcon();
        return *m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QIcon> m_icon;
};

}  // namespace

ReadableStyle::ReadableStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ReadableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool checkBox = element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck;
    if (!checkBox && element != PE_IndicatorRadioButton)
        return;
    if (!(option->state & State_Enabled))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(markColour(option->palette, option->palette.color(QPalette::Window)), 1));
    const QRectF frame = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (checkBox)
        painter->drawRoundedRect(frame, 2, 2);
    else
        painter->drawEllipse(frame);
    painter->restore();
}

void ReadableStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ScrollBar)
        return;
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!bar || bar->minimum == bar->maximum)
        return;
    const QRect handle = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
    if (handle.isEmpty())
        return;
    // The groove is laid flat in the window colour, and the handle drawn over it in a colour that stands
    // out from it: Fusion shades its own groove off the window colour, by a different amount in each
    // appearance, so a handle worked out against the window alone can fade into it.
    const QColor groove = option->palette.color(QPalette::Window);
    painter->save();
    painter->fillRect(subControlRect(CC_ScrollBar, option, SC_ScrollBarGroove, widget), groove);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(markColour(option->palette, groove));
    const QRectF shape = bar->orientation == Qt::Vertical ? QRectF(handle).adjusted(2, 1, -2, -1)
                                                          : QRectF(handle).adjusted(1, 2, -1, -2);
    const qreal radius = std::min(shape.width(), shape.height()) / 2;
    painter->drawRoundedRect(shape, radius, radius);
    painter->restore();
}

QIcon ReadableStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new FirstUseStandardIcon(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
