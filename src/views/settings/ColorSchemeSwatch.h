#pragma once

#include "TerminalTheme.h"

#include <QWidget>

// A small sample of a terminal colour pair: "Aa" in the text colour on the background colour.
class ColorSchemeSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSchemeSwatch(QWidget* parent = nullptr);

    void setTheme(const TerminalTheme& theme);
    const TerminalTheme& theme() const { return m_theme; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TerminalTheme m_theme;
};
