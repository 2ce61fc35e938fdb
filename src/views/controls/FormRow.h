#pragma once

class QWidget;

// A row of a form layout shown or hidden whole: the field and the label the form made for it.
class FormRow {
public:
    // Shows or hides `field` and, when it sits in a QFormLayout, its label. A hidden row is taken out of
    // its form, which would otherwise keep the spacing around it as an empty gap, and goes back in its
    // place when shown again.
    static void setShown(QWidget* field, bool shown);
};
