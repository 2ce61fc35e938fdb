/*
 * Draws a link-like button whose text and icon share one colour, derived from the palette's
 * highlight. applyColours sets both at construction and again after each palette change.
 */
#include "AccentLinkButton.h"

#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/TextColor.h"

#include <QEvent>

AccentLinkButton::AccentLinkButton(const QString& symbol, int pointSize, QWidget* parent)
    : QToolButton(parent), m_symbol(symbol), m_pointSize(pointSize)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFont(UiFont::system(pointSize));
    setIconSize(QSize(pointSize, pointSize));
    PointingHandCursor::apply(this);
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    applyColours();
}

void AccentLinkButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// The highlight as it reads on the cards: the system's accent is too light on a dark card for text.
void AccentLinkButton::applyColours()
{
    const QColor accent = AppColors::readable(palette().color(QPalette::Highlight), palette(), ColorContrast::kText);
    // Setting the text colour can raise another PaletteChange and so lead back here; the
    // comparison ends that round once the colour is in place.
    if (palette().color(QPalette::ButtonText) != accent)
        TextColor::apply(this, accent);
    // The tint is part of the icon, so the icon is made anew even where the text colour already
    // fits.
    setIcon(SymbolIcon::tinted(m_symbol, accent, m_pointSize, devicePixelRatioF()));
}
