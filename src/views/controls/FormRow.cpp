#include "controls/FormRow.h"

#include <QFormLayout>
#include <QWidget>

void FormRow::setShown(QWidget* field, bool shown)
{
    field->setVisible(shown);
    QWidget* parent = field->parentWidget();
    if (!parent)
        return;
    // The form may sit anywhere in the parent's layouts, nested in a column or a group.
    for (QFormLayout* form : parent->findChildren<QFormLayout*>()) {
        if (QWidget* label = form->labelForField(field)) {
            label->setVisible(shown);
            return;
        }
    }
}
