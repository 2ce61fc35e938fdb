#include "controls/FormRow.h"

#include <QFormLayout>
#include <QPointer>
#include <QWidget>

namespace {

// Kept on a field while its row is out of the form: where the row goes back.
class TakenRow : public QObject {
public:
    using QObject::QObject;

    QPointer<QFormLayout> form;
    QPointer<QWidget> label;
    // The field of the row that was below it, or none when it was the last row.
    QPointer<QWidget> below;
};

TakenRow* takenRowOf(QWidget* field)
{
    // Not a meta-object class of its own, so findChild would take any child for it.
    for (QObject* child : field->children()) {
        if (auto* taken = dynamic_cast<TakenRow*>(child))
            return taken;
    }
    return nullptr;
}

QFormLayout* formHolding(QWidget* field, int* row)
{
    QWidget* parent = field->parentWidget();
    if (!parent)
        return nullptr;
    // The form may sit anywhere in the parent's layouts, nested in a column or a group.
    for (QFormLayout* form : parent->findChildren<QFormLayout*>()) {
        QFormLayout::ItemRole role;
        form->getWidgetPosition(field, row, &role);
        if (*row >= 0)
            return form;
    }
    return nullptr;
}

QWidget* fieldAtRow(QFormLayout* form, int row)
{
    for (const QFormLayout::ItemRole role : {QFormLayout::FieldRole, QFormLayout::SpanningRole, QFormLayout::LabelRole}) {
        if (QLayoutItem* item = form->itemAt(row, role); item && item->widget())
            return item->widget();
    }
    return nullptr;
}

// The row a taken row goes back at: above the row that was below it, which may itself be out.
int returnRow(QFormLayout* form, QWidget* below)
{
    while (below) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(below, &row, &role);
        if (row >= 0)
            return row;
        TakenRow* alsoTaken = takenRowOf(below);
        below = alsoTaken ? alsoTaken->below.data() : nullptr;
    }
    return form->rowCount();
}

void takeOut(QWidget* field)
{
    int row = -1;
    QFormLayout* form = formHolding(field, &row);
    field->setVisible(false);
    if (!form)
        return;
    const QFormLayout::TakeRowResult items = form->takeRow(row);
    auto* taken = new TakenRow(field);
    taken->form = form;
    taken->label = items.labelItem ? items.labelItem->widget() : nullptr;
    taken->below = row < form->rowCount() ? fieldAtRow(form, row) : nullptr;
    // The items only wrapped the widgets, which stay with their parent.
    delete items.labelItem;
    delete items.fieldItem;
    if (taken->label)
        taken->label->setVisible(false);
}

void putBack(QWidget* field, TakenRow* taken)
{
    if (QFormLayout* form = taken->form) {
        const int row = returnRow(form, taken->below);
        if (taken->label)
            form->insertRow(row, taken->label, field);
        else
            form->insertRow(row, field);
    }
    if (taken->label)
        taken->label->setVisible(true);
    field->setVisible(true);
    delete taken;
}

}  // namespace

void FormRow::setShown(QWidget* field, bool shown)
{
    TakenRow* taken = takenRowOf(field);
    if (shown && taken) {
        putBack(field, taken);
        return;
    }
    if (!shown && !taken) {
        takeOut(field);
        return;
    }
    field->setVisible(shown);
    if (!taken) {
        int row = -1;
        if (QFormLayout* form = formHolding(field, &row)) {
            if (QWidget* label = form->labelForField(field))
                label->setVisible(shown);
        }
    }
}
