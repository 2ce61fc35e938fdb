#pragma once

#include <QWidget>

class QVBoxLayout;

// The chrome every tool card shares: a translucent window-coloured fill inside a rounded hairline.
class ToolCardFrame : public QWidget {
    Q_OBJECT

public:
    // An invalid `border` draws in the app's border colour.
    explicit ToolCardFrame(const QColor& border, QWidget* parent = nullptr);

protected:
    QVBoxLayout* column() const { return m_column; }
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_border;
    QVBoxLayout* m_column;
};
