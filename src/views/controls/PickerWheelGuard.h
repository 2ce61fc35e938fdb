#pragma once

#include <QObject>

// Keeps the mouse wheel from changing a value the user has not reached for: every picker, spin box
// and slider of the application takes focus only by click or Tab, and a wheel over one without focus
// goes on to what holds it, so a scrolling panel scrolls instead. Installed once for the application;
// installing again does nothing.
class PickerWheelGuard : public QObject {
    Q_OBJECT
public:
    static void install();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
