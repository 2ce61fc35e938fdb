#pragma once

#include <QAbstractButton>

// The sidebar's small "+" button: a plus sign in the secondary colour in a 20 × 20 square on a
// lightly filled rounded rectangle.
class AddIconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AddIconButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(20, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
