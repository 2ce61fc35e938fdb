#pragma once

#include <QWidget>

// A one-pixel separator line in the border colour of the current appearance.
class DividerLine : public QWidget {
    Q_OBJECT
public:
    explicit DividerLine(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
