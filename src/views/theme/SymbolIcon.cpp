#include "theme/SymbolIcon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>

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

// One rasterised look of a bundled symbol.
struct TintedLook {
    QString symbol;
    QRgb colour;
    int size;
    qreal devicePixelRatio;

    bool operator==(const TintedLook& other) const
    {
        return colour == other.colour && size == other.size && devicePixelRatio == other.devicePixelRatio &&
            symbol == other.symbol;
    }
};

uint qHash(const TintedLook& look, uint seed = 0)
{
    return ::qHash(look.symbol, seed) ^ ::qHash(look.colour, seed) ^ ::qHash(look.size, seed) ^
        ::qHash(look.devicePixelRatio, seed);
}

// The appearances have few colours, so the looks stay few; the bound keeps colours worked out on the
// fly from filling it without end.
constexpr int kMostTintedLooks = 512;

QString bundledPath(const QString& symbol)
{
    registerBundledSymbols();
    return QStringLiteral(":/symbols/") + symbol + QStringLiteral(".svg");
}

// The bundled drawings read so far, one each, whichever thread read it: the window's first frame
// draws a score of symbols, so a worker reads them all ahead (SymbolIcon::readAllDrawings) while the
// GUI thread reads any it needs before the worker got to it.
class BundledDrawings {
public:
    static BundledDrawings& shared()
    {
        // Never destroyed: the readers are objects of the application's.
        static auto& drawings = *new BundledDrawings;
        return drawings;
    }

    // Null when no drawing of that name is bundled, which is not kept: a preset's own symbol name comes
    // from its file, and the bundled ones are few.
    std::shared_ptr<QSvgRenderer> of(const QString& symbol)
    {
        {
            const QMutexLocker lock(&m_mutex);
            if (std::shared_ptr<QSvgRenderer> found = m_drawings.value(symbol))
                return found;
        }
        const QString path = bundledPath(symbol);
        if (!QFile::exists(path))
            return nullptr;
        auto drawing = std::make_shared<QSvgRenderer>(path);
        if (!drawing->isValid())
            return nullptr;
        const QMutexLocker lock(&m_mutex);
        // Read on both threads at once: the one kept first serves both, and the other goes on the thread
        // that read it.
        if (std::shared_ptr<QSvgRenderer> found = m_drawings.value(symbol))
            return found;
        // Drawn on the GUI thread only.
        if (const QCoreApplication* application = QCoreApplication::instance())
            drawing->moveToThread(application->thread());
        m_drawings.insert(symbol, drawing);
        return drawing;
    }

private:
    QMutex m_mutex;
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_drawings;
};

// The bundled drawing rasterised at `pixels` square, in any colour: a symbol is drawn in several
// colours (selected, hovered, each appearance), and reading its drawing again for each would cost more
// than all the rest of a look. Transparent when the drawing cannot be read.
QImage shapeOf(const QString& symbol, int pixels)
{
    static QHash<QPair<QString, int>, QImage> shapes;
    const QPair<QString, int> key {symbol, pixels};
    if (const auto found = shapes.constFind(key); found != shapes.constEnd())
        return *found;
    QImage shape(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    if (const std::shared_ptr<QSvgRenderer> drawing = BundledDrawings::shared().of(symbol)) {
        QPainter painter(&shape);
        drawing->render(&painter);
    }
    // The same bound as the looks: few symbols at few sizes.
    if (shapes.size() >= kMostTintedLooks)
        shapes.clear();
    shapes.insert(key, shape);
    return shape;
}

// The bundled drawing in the text colour of the application's palette at the time it is painted,
// so an icon made once reads in whichever appearance is on when a menu or a button shows it.
class PaletteTintedEngine : public QIconEngine {
public:
    explicit PaletteTintedEngine(const QString& symbol) : m_symbol(symbol) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        QColor colour = palette.color(QPalette::Active, QPalette::WindowText);
        if (mode == QIcon::Disabled)
            colour = palette.color(QPalette::Disabled, QPalette::WindowText);
        else if (mode == QIcon::Selected)
            colour = palette.color(QPalette::Active, QPalette::HighlightedText);
        return SymbolIcon::tinted(m_symbol, colour, std::min(size.width(), size.height()));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QIconEngine* clone() const override { return new PaletteTintedEngine(m_symbol); }

private:
    QString m_symbol;
};

}  // namespace

void SymbolIcon::readAllDrawings()
{
    registerBundledSymbols();
    const QStringList files = QDir(QStringLiteral(":/symbols")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    for (const QString& file : files)
        (void)BundledDrawings::shared().of(file.chopped(4));
}

bool SymbolIcon::isBundled(const QString& symbol)
{
    return QFile::exists(bundledPath(symbol));
}

QIcon SymbolIcon::get(const QString& symbol)
{
    if (isBundled(symbol))
        return QIcon(new PaletteTintedEngine(symbol));
    const auto found = themeIcons().constFind(symbol);
    if (found != themeIcons().constEnd()) {
        const QIcon themed = QIcon::fromTheme(QLatin1String(found->themeName));
        if (!themed.isNull())
            return themed;
    }
    if (found != themeIcons().constEnd())
        return QApplication::style()->standardIcon(found->fallback);
    return QIcon();
}

QPixmap SymbolIcon::tinted(const QString& symbol, const QColor& colour, int size, qreal devicePixelRatio)
{
    // Painted on every frame of a pulse and for every row: each look is rasterised once, and finding
    // it again formats no text.
    // Never destroyed: a pixmap may not outlive the application object, which a static would.
    static auto& looks = *new QHash<TintedLook, QPixmap>;
    const TintedLook look{symbol, colour.rgba(), size, devicePixelRatio};
    const auto found = looks.constFind(look);
    if (found != looks.constEnd())
        return *found;

    QImage image = shapeOf(symbol, qMax(1, qRound(size * devicePixelRatio)));
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    if (looks.size() >= kMostTintedLooks)
        looks.clear();
    looks.insert(look, pixmap);
    return pixmap;
}
