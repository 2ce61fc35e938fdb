#include "AccentLinkButton.h"

#include "controls/PointingHandCursor.h"
#include "controls/SymbolIcon.h"
#include "theme/UiFont.h"
#include "theme/LiveLook.h"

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
    LiveLook::textColor(this, QPalette::Highlight);
    applyColours();
}

void AccentLinkButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void AccentLinkButton::applyColours()
{
    setIcon(SymbolIcon::tinted(m_symbol, palette().color(QPalette::Highlight), m_pointSize, devicePixelRatioF()));
}
