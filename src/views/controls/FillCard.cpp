/*
 * Keeps the fill level rather than a colour, which is worked out at each paint.
 */
#include "controls/FillCard.h"

#include "theme/RoundedFill.h"

FillCard::FillCard(FillStyle::Level level, qreal radius, QWidget* parent)
    : QWidget(parent), m_level(level), m_radius(radius)
{
}

void FillCard::paintEvent(QPaintEvent*)
{
    RoundedFill::paint(*this, FillStyle::color(m_level, palette()), m_radius);
}
