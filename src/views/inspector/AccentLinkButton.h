#pragma once

#include <QString>
#include <QToolButton>

// A borderless button of a symbol and a text in the accent colour, such as "+ Add Tool".
class AccentLinkButton : public QToolButton {
    Q_OBJECT
public:
    AccentLinkButton(const QString& symbol, int pointSize, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QString m_symbol;
    int m_pointSize;
};
