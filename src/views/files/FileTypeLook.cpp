/*
 * Turns a file name's extension into a symbol name and a colour for a row, keeping nothing between
 * calls. symbolName and symbolColor settle folders before looking at the name, then test the
 * lower-cased extension against their lists, and what matches no list falls through to the plain
 * document or the secondary colour. drawnSymbol is a separate last step, because the name from
 * symbolName may have no bundled drawing.
 */
#include "FileTypeLook.h"

#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"

#include <QFileInfo>
#include <QSet>

namespace {

QString extensionOf(const QString& fileName)
{
    // suffix() takes what follows the last dot: "Archive.TAR.GZ" gives "gz", and "Makefile" gives
    // an empty string, which matches no list.
    return QFileInfo(fileName).suffix().toLower();
}

bool oneOf(const QString& extension, std::initializer_list<const char*> extensions)
{
    // The candidates must be written in lower case without a dot, as extensionOf lower-cases the
    // other side and the comparison is exact.
    for (const char* candidate : extensions) {
        if (extension == QLatin1String(candidate))
            return true;
    }
    return false;
}

}  // namespace

QString FileTypeLook::symbolName(const QString& fileName, bool isDirectory, bool isOpen)
{
    if (isDirectory)
        return isOpen ? QStringLiteral("folder.fill") : QStringLiteral("folder");
    const QString extension = extensionOf(fileName);
    if (oneOf(extension, {"swift", "ts", "tsx", "mts", "js", "mjs", "cjs", "jsx", "py", "rb", "go", "rs", "java", "kt",
                          "c", "cpp", "h", "hpp", "m", "mm", "cs", "php"}))
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    if (oneOf(extension, {"json", "yaml", "yml", "toml", "xml", "plist"}))
        return QStringLiteral("curlybraces");
    if (oneOf(extension, {"md", "markdown", "txt", "rtf"}))
        return QStringLiteral("doc.plaintext");
    if (oneOf(extension, {"png", "jpg", "jpeg", "gif", "svg", "webp", "ico"}))
        return QStringLiteral("photo");
    if (oneOf(extension, {"sh", "bash", "zsh"}))
        return QStringLiteral("terminal");
    if (oneOf(extension, {"css", "scss", "less"}))
        return QStringLiteral("paintbrush");
    if (oneOf(extension, {"html", "htm"}))
        return QStringLiteral("globe");
    if (extension == QLatin1String("sql"))
        return QStringLiteral("cylinder");
    return QStringLiteral("doc");
}

QColor FileTypeLook::symbolColor(const QString& fileName, bool isDirectory, const QPalette& palette)
{
    if (isDirectory)
        return palette.color(QPalette::Highlight);
    const QString extension = extensionOf(fileName);
    const bool dark = AppColors::isDarkMode(palette);
    // The light colour comes first, the dark one second.
    const auto pick = [dark](const char* light, const char* darkColor) { return QColor(QLatin1String(dark ? darkColor : light)); };
    // These lists are narrower than those of symbolName, so a shared symbol need not mean a shared
    // colour: "json" and "yaml" both get "curlybraces", but "yaml" ends up with the secondary
    // colour.
    if (extension == QLatin1String("swift"))
        return pick("#f57c00", "#ff9f0a");
    if (oneOf(extension, {"ts", "tsx", "mts"}))
        return pick("#0a64d6", "#409cff");
    if (oneOf(extension, {"js", "mjs", "cjs", "jsx"}))
        return pick("#b58900", "#ffd60a");
    if (extension == QLatin1String("py"))
        return pick("#248a3d", "#30d158");
    if (oneOf(extension, {"md", "markdown"}))
        return pick("#0086a8", "#64d2ff");
    if (extension == QLatin1String("json"))
        return pick("#8944ab", "#bf5af2");
    if (oneOf(extension, {"html", "htm"}))
        return pick("#d70015", "#ff453a");
    if (oneOf(extension, {"css", "scss"}))
        return pick("#d30f45", "#ff375f");
    return AppColors::color(AppColors::AppSecondary, palette);
}

QString FileTypeLook::drawnSymbol(const QString& symbolName)
{
    return SymbolIcon::isBundled(symbolName) ? symbolName : QStringLiteral("doc");
}
