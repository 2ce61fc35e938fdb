#pragma once

class QWidget;

// A row of a form layout shown or hidden whole: the field and the label the form made for it.
class FormRow {
public:
    // Shows or hides `field` and, when it sits in a QFormLayout, its label.
    static void setShown(QWidget* field, bool shown);
};
