#include "SymbolIcon.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace {

struct ThemeIcon {
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

const QHash<QString, ThemeIcon>& themeIcons()
{
    static const QHash<QString, ThemeIcon> icons = {
        {QStringLiteral("terminal"), {"utilities-terminal", QStyle::SP_ComputerIcon}},
        {QStringLiteral("play.fill"), {"media-playback-start", QStyle::SP_MediaPlay}},
        {QStringLiteral("paperclip"), {"mail-attachment", QStyle::SP_FileIcon}},
        {QStringLiteral("sparkles"), {"tools-wizard", QStyle::SP_MessageBoxInformation}},
        {QStringLiteral("arrow.clockwise"), {"view-refresh", QStyle::SP_BrowserReload}},
    };
    return icons;
}

}  // namespace

QIcon SymbolIcon::get(const QString& symbol)
{
    const auto found = themeIcons().constFind(symbol);
    if (found == themeIcons().constEnd())
        return QIcon();
    const QIcon themed = QIcon::fromTheme(QLatin1String(found->themeName));
    return themed.isNull() ? QApplication::style()->standardIcon(found->fallback) : themed;
}
