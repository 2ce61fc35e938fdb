/*
 * Shows one centred line of text on a themed background and recolours it when the palette changes,
 * because the style sheet holds a fixed colour.
 */
#include "panes/CenterContentPlaceholder.h"

#include "theme/AppColors.h"
#include "theme/ThemedBackground.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

CenterContentPlaceholder::CenterContentPlaceholder(const QString& text, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(text, this))
{
    ThemedBackground::install(this);
    auto* column = new QVBoxLayout(this);
    m_label->setAlignment(Qt::AlignCenter);
    column->addWidget(m_label);
    applyColours();
}

void CenterContentPlaceholder::applyColours()
{
    // HexArgb keeps the colour's alpha, which the default name format would drop.
    m_label->setStyleSheet(
        QStringLiteral("color: %1").arg(AppColors::color(AppColors::AppMuted, this).name(QColor::HexArgb)));
}

void CenterContentPlaceholder::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
