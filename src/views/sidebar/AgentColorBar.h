#pragma once

#include <QColor>
#include <QWidget>

// An agent's colour as a thin rounded bar, 3 points wide and as tall as its row lets it be.
class AgentColorBar : public QWidget {
    Q_OBJECT
public:
    explicit AgentColorBar(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
