/*
 * Chooses a symbol and a colour for a file by its extension and shortens its path for display
 * relative to the skill's folder. Nothing is read from disk contents: the decisions rest on the
 * path alone.
 */
#include "BundledFileLook.h"

#include <QFileInfo>

#include <algorithm>

namespace {

QString extension(const QString& filePath)
{
    // Takes what follows the last dot, in lower case: "Run.PY" gives "py", "a.tar.gz" gives "gz".
    // A name without a dot gives an empty string, which falls through to the defaults.
    return QFileInfo(filePath).suffix().toLower();
}

bool isOneOf(const QString& value, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&value](const char* name) { return value == QLatin1String(name); });
}

}  // namespace

QString BundledFileLook::symbol(const QString& filePath)
{
    const QString kind = extension(filePath);
    if (isOneOf(kind, {"py", "js", "ts"}))
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    if (isOneOf(kind, {"sh", "bash", "zsh"}))
        return QStringLiteral("terminal");
    if (kind == QLatin1String("md"))
        return QStringLiteral("doc.text");
    if (isOneOf(kind, {"json", "yaml", "yml"}))
        return QStringLiteral("curlybraces");
    if (isOneOf(kind, {"html", "css"}))
        return QStringLiteral("globe");
    return QStringLiteral("doc");
}

BundledFileLook::Colour BundledFileLook::colour(const QString& filePath)
{
    const QString kind = extension(filePath);
    if (kind == QLatin1String("py"))
        return SystemColors::Blue;
    if (isOneOf(kind, {"sh", "bash", "zsh"}))
        return SystemColors::Green;
    // Scripts share one symbol with Python but differ in colour; md, html and css have symbols of
    // their own and take the default colour.
    if (isOneOf(kind, {"js", "ts"}))
        return AppColors::StatusReady;
    if (isOneOf(kind, {"json", "yaml", "yml"}))
        return SystemColors::Orange;
    return AppColors::AppSecondary;
}

QString BundledFileLook::relativePath(const QString& filePath, const Skill& skill)
{
    const QString name = QFileInfo(filePath).fileName();
    if (skill.filePath.isEmpty())
        return name;
    // A sibling folder whose name merely begins with the skill's ("tidy-old" beside "tidy") is outside.
    const QString folder = skill.folderPath() + QLatin1Char('/');
    // With the skill in /s/tidy, /s/tidy/scripts/a.py becomes "scripts/a.py", while
    // /s/tidy-old/b.md becomes just "b.md".
    return filePath.startsWith(folder) ? filePath.mid(folder.size()) : name;
}
