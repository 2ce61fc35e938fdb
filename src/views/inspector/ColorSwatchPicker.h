#pragma once

#include "AgentColor.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

// One round swatch per agent colour; the selected one carries a check mark and a ring.
class ColorSwatchPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatchPicker(QWidget* parent = nullptr);

    void setSelected(AgentColor color);
    AgentColor selected() const { return m_selected; }
    QList<QAbstractButton*> swatches() const { return m_swatches; }

signals:
    void colorPicked(AgentColor color);

private:
    class Swatch;

    AgentColor m_selected = AgentColor::Blue;
    QList<QAbstractButton*> m_swatches;
};
