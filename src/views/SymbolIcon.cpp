/*
 * Finds icons for symbol names and renders bundled SVG symbols in a chosen colour. get() tries the
 * desktop theme, then the bundled file, then the style's standard icon, and so can differ between
 * desktops; tinted() uses the bundled file alone. Both reach that file through bundledPath(),
 * which registers the resources first.
 */
#include "SymbolIcon.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QSvgRenderer>

// Resources of a static library have to be registered by name from outside any namespace.
static void registerBundledSymbols()
{
    // The static initialiser runs the registration once, on the first call.
    static const bool registered = [] {
        Q_INIT_RESOURCE(symbols);
        return true;
    }();
    (void)registered;
}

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
        {QStringLiteral("checkmark.circle.fill"), {"emblem-ok-symbolic", QStyle::SP_DialogApplyButton}},
        {QStringLiteral("doc.badge.plus"), {"document-new", QStyle::SP_FileIcon}},
        {QStringLiteral("folder.badge.plus"), {"folder-new", QStyle::SP_FileDialogNewFolder}},
        {QStringLiteral("questionmark.circle"), {"help-contents", QStyle::SP_MessageBoxQuestion}},
    };
    return icons;
}

QString bundledPath(const QString& symbol)
{
    registerBundledSymbols();
    return QStringLiteral(":/symbols/") + symbol + QStringLiteral(".svg");
}

}  // namespace

bool SymbolIcon::isBundled(const QString& symbol)
{
    return QFile::exists(bundledPath(symbol));
}

QIcon SymbolIcon::get(const QString& symbol)
{
    const auto found = themeIcons().constFind(symbol);
    if (found != themeIcons().constEnd()) {
        const QIcon themed = QIcon::fromTheme(QLatin1String(found->themeName));
        if (!themed.isNull())
            return themed;
    }
    // Also serves symbols missing from the table; a symbol found in neither place ends as a null
    // icon.
    if (isBundled(symbol))
        return QIcon(bundledPath(symbol));
    if (found != themeIcons().constEnd())
        return QApplication::style()->standardIcon(found->fallback);
    return QIcon();
}

QPixmap SymbolIcon::tinted(const QString& symbol, const QColor& colour, int size, qreal devicePixelRatio)
{
    // Painted on every frame of a pulse and for every row: rasterise each look once.
    const QString key = QStringLiteral("symbol:%1:%2:%3:%4")
                            .arg(symbol, colour.name(QColor::HexArgb))
                            .arg(size)
                            .arg(devicePixelRatio);
    // The key holds symbol, colour with alpha, size and pixel ratio, everything the picture
    // depends on; leaving one out would return a wrong picture.
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    // A 16-unit icon at ratio 1.5 gets 24 real pixels; the minimum of one keeps the image from
    // being null.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(bundledPath(symbol));
    // A missing or unreadable symbol leaves the image transparent, and that blank is cached too.
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
        // SourceIn keeps the drawn shape's alpha and replaces its colours, so soft edges stay
        // soft.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Makes those 24 pixels count as 16 units again when drawn.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
