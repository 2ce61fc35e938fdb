#pragma once

#include <QWidget>

// A titled card around a chart: the title in small capitals above it, on a faint rounded fill.
class ChartSection : public QWidget {
    Q_OBJECT
public:
    ChartSection(const QString& title, QWidget* chart, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
