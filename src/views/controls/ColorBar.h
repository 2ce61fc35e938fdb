#pragma once

#include <QColor>
#include <QWidget>

// A small rounded bar filled with one colour, such as the colour of an agent beside its name.
class ColorBar : public QWidget {
    Q_OBJECT
public:
    ColorBar(int width, int height, qreal radius, QWidget* parent = nullptr);

    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    qreal m_radius;
};
