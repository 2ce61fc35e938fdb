/*
 * Shows or hides a form field together with its label; a field outside a QFormLayout, or without a
 * label, is switched alone.
 */
#include "FormRow.h"

#include <QFormLayout>
#include <QWidget>

void FormRow::setShown(QWidget* field, bool shown)
{
    field->setVisible(shown);
    QWidget* parent = field->parentWidget();
    if (auto* form = parent ? qobject_cast<QFormLayout*>(parent->layout()) : nullptr) {
        if (QWidget* label = form->labelForField(field))
            label->setVisible(shown);
    }
}
