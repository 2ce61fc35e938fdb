#include "lists/SectionPlaceholder.h"

#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QEvent>

SectionPlaceholder::SectionPlaceholder(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setFont(UiFont::system(11));
    setContentsMargins(2, 4, 2, 4);
    applyColour();
}

void SectionPlaceholder::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Applying the colour changes the palette too; only a change from outside is answered.
    if (event->type() == QEvent::PaletteChange && !m_applying)
        applyColour();
}

void SectionPlaceholder::applyColour()
{
    m_applying = true;
    TextColor::apply(this, AppColors::color(AppColors::AppTertiary, this));
    m_applying = false;
}
