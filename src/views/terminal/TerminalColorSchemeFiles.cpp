/*
 * Turns a theme and a palette into a colour-scheme file and returns its path. schemeFile() builds
 * the text first, because the file name is a hash of it; it then writes the file if none of that
 * name exists and registers the folder with the emulator. Equal colours therefore share one file,
 * and changed colours get a new path.
 */
#include "TerminalColorSchemeFiles.h"

#include "AtomicFile.h"
#include "Logger.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <qtermwidget.h>

namespace TerminalColorSchemeFiles {

namespace {

const Logger kLog(QStringLiteral("IMETerminalView"));

QByteArray rgbText(int red, int green, int blue)
{
    return QByteArray::number(red) + ',' + QByteArray::number(green) + ',' + QByteArray::number(blue);
}

QByteArray rgbText(const RgbColor& color)
{
    // Channels are clamped to 0..1 before scaling, so 1.2 gives 255 and 0.5 gives 128.
    return rgbText(qRound(qBound(0.0, color.red, 1.0) * 255), qRound(qBound(0.0, color.green, 1.0) * 255),
                   qRound(qBound(0.0, color.blue, 1.0) * 255));
}

QByteArray rgbText(const TerminalColor& color)
{
    // Scales 16-bit channels down to 8 bits: 65535 / 257 is 255, and 0 stays 0.
    return rgbText(color.red / 257, color.green / 257, color.blue / 257);
}

QByteArray entry(const QByteArray& name, const QByteArray& color)
{
    return '[' + name + "]\nBold=false\nColor=" + color + "\n\n";
}

// The emulator reads every registered folder; each one is registered once per run.
void registerFolder(const QString& path)
{
    static QSet<QString> registered;
    if (registered.contains(path))
        return;
    registered.insert(path);
    QTermWidget::addCustomColorSchemeDir(path);
}

}  // namespace

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Brindlow/color-schemes");
}

QByteArray schemeText(const TerminalTheme& theme, const TerminalPalette& palette)
{
    QByteArray text = entry("Background", rgbText(theme.background))
        + entry("BackgroundIntense", rgbText(theme.background)) + entry("Foreground", rgbText(theme.foreground))
        + entry("ForegroundIntense", rgbText(theme.foreground));
    for (int index = 0; index < 8; ++index) {
        const QByteArray name = "Color" + QByteArray::number(index);
        text += entry(name, rgbText(palette[static_cast<std::size_t>(index)]));
        // The bright variants are the palette's upper half: Color3Intense takes entry 11. The
        // palette must hold at least 16 entries.
        text += entry(name + "Intense", rgbText(palette[static_cast<std::size_t>(index + 8)]));
    }
    return text + "[General]\nDescription=Brindlow\nOpacity=1\n";
}

QString schemeFile(const TerminalTheme& theme, const TerminalPalette& palette)
{
    const QByteArray text = schemeText(theme, palette);
    const QString directory = folder();
    const QString name = QStringLiteral("Brindlow-")
        + QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16));
    const QString path = directory + QLatin1Char('/') + name + QStringLiteral(".colorscheme");
    // An existing file is used without reading it, since its name already stands for its content.
    if (!QFileInfo::exists(path)) {
        if (const Result<void> written = AtomicFile::write(path, text); !written.ok()) {
            kLog.warning(written.error());
            // The folder is not registered on this path, so a later call can try the write again.
            return QString();
        }
    }
    // Also needed when the file was already there, as registration lasts only for the running
    // process.
    registerFolder(directory);
    return path;
}

}  // namespace TerminalColorSchemeFiles
