#pragma once

#include <QIcon>
#include <QString>

// The icon for one of the symbols the views name ("terminal", "play.fill", "paperclip", ...): the
// desktop icon theme's matching icon, or a standard icon of the style when the theme has none.
class SymbolIcon {
public:
    static QIcon get(const QString& symbol);
};
