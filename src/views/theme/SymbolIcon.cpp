#include "SymbolIcon.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library have to be registered by name from outside any namespace.
static void registerBundledSymbols()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(symbols);
        return true;
    }();
    (void)registered;
}

namespace {

// Freedesktop icon names that draw the same thing as a symbol.
const QHash<QString, QString>& themeNames()
{
    static const QHash<QString, QString> names {
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok-symbolic")},
    };
    return names;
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

QIcon SymbolIcon::icon(const QString& symbol)
{
    const QString themeName = themeNames().value(symbol);
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return isBundled(symbol) ? QIcon(bundledPath(symbol)) : QIcon();
}

QPixmap SymbolIcon::tinted(const QString& symbol, const QColor& colour, int size, qreal devicePixelRatio)
{
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(bundledPath(symbol));
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}
