#pragma once

#include <QColor>

// The colour the session terminals are drawn on now (the terminal theme's background), for the
// views that frame a terminal or stand in for one.
class TerminalThemeColor {
public:
    static QColor background();
};
