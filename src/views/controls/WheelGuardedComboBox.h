#pragma once

#include <QComboBox>

// A picker for scrolling panels: it takes the keyboard focus only by click or Tab, and leaves the
// wheel to the panel until it has the focus, so scrolling past it never changes its value.
class WheelGuardedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit WheelGuardedComboBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
