#pragma once

#include <QWidget>

// The smallest "work in progress" mark: a still ring with one bright arc, in the secondary text
// colour. It does not turn: nothing here needs a timer.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 12;

    explicit BusyIndicator(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
