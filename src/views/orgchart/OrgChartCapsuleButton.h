#pragma once

#include <QPushButton>

// A floating capsule of the org chart (the "Global" switch, "New Agent", zoom): a symbol and a short
// text on the accent colour when filled, else on the control background. Colours are read from the
// palette on every paint, so a change of appearance needs nothing more.
class OrgChartCapsuleButton : public QPushButton {
    Q_OBJECT

public:
    explicit OrgChartCapsuleButton(QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setFilled(bool filled);
    bool isFilled() const { return m_filled; }
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor foreground() const;

    QString m_symbol;
    bool m_filled = false;
};
