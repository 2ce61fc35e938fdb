#pragma once

#include "theme/FillStyle.h"

#include <QWidget>

// A rounded rectangle of one of the translucent fills, under a card's or a list's content; the fill is
// read from the palette at every paint, so it follows the appearance.
class FillCard : public QWidget {
    Q_OBJECT
public:
    FillCard(FillStyle::Level level, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FillStyle::Level m_level;
    qreal m_radius;
};
