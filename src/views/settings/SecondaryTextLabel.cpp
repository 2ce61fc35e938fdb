/*
 * Gives a label the secondary text colour and works it out again when its palette or its parent
 * changes. The constructor and changeEvent() both go through applyColour(); caption() only adds
 * font, wrapping and indent to such a label.
 */
#include "SecondaryTextLabel.h"

#include "SettingsMetrics.h"
#include "theme/TextColor.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QEvent>

SecondaryTextLabel::SecondaryTextLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    applyColour();
}

SecondaryTextLabel* SecondaryTextLabel::caption(const QString& text, int indent, QWidget* parent)
{
    auto* label = new SecondaryTextLabel(text, parent);
    label->setFont(UiFont::system(SettingsMetrics::captionFontSize));
    label->setWordWrap(true);
    label->setContentsMargins(indent, 0, 0, 0);
    return label;
}

void SecondaryTextLabel::applyColour()
{
    // Resolved against the parent: this label's own text colour is the one being replaced.
    const QWidget* reference = parentWidget() ? parentWidget() : this;
    TextColor::apply(this, AppColors::color(AppColors::AppSecondary, reference));
}

void SecondaryTextLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The colour is resolved against the parent, so a label created without one needs it worked
    // out again once a layout or a caller gives it a parent.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColour();
}
