/*
 * Stacks a label over a control handed in by the caller and keeps the label's colour in step with
 * the theme.
 */
#include "FieldRow.h"

#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

FieldRow::FieldRow(QWidget* control, QWidget* parent) : QWidget(parent), m_label(new QLabel(this)), m_control(control)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_label->setFont(UiFont::system(10));
    column->addWidget(m_label);
    // Adding the control to the layout makes this row its parent, so hiding or deleting the row
    // takes the control with it.
    column->addWidget(control);
    applyColours();
}

void FieldRow::setLabel(const QString& label)
{
    m_label->setText(label);
}

QString FieldRow::label() const
{
    return m_label->text();
}

void FieldRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// The colour is fixed in the label's own palette, so it has to be set again after each palette
// change.
void FieldRow::applyColours()
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, AppColors::color(AppColors::AppSecondary, this));
    m_label->setPalette(palette);
}
