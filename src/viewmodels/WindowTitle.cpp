/*
 * Chooses the window title's context from the sources in a fixed order of precedence and formats
 * it. Paths are cleaned before they are compared or cut, so the helpers can rely on there being no
 * final "/" except at the root.
 */
#include "WindowTitle.h"

#include <QDir>

namespace {
// The path without a final "/" (the root stays "/"), with "." and ".." folded away.
QString normalised(const QString& path)
{
    return QDir::cleanPath(path);
}

// "/x/shop/" gives "shop". A name without any "/" comes back whole, since lastIndexOf answers -1
// and the cut then starts at 0.
QString lastComponent(const QString& path)
{
    const QString clean = normalised(path);
    if (clean == QLatin1String("/"))
        return clean;
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

QString parentFolder(const QString& path)
{
    const QString clean = normalised(path);
    const int slash = clean.lastIndexOf(QLatin1Char('/'));
    // Covers a slash at 0 ("/f") and none at all (-1); both give the root.
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

bool holds(const QString& folder, const QString& path)
{
    // The root needs its own case: adding "/" to it would make "//", which no cleaned path starts
    // with.
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}
}  // namespace

std::optional<QString> WindowTitle::activeWorkContext(const WorkContextSources& sources, const QList<Project>& projects)
{
    if (!sources.selectedSessionDirectory.isEmpty())
        return lastComponent(sources.selectedSessionDirectory);
    if (!sources.selectedFilePath.isEmpty())
        return contextName(sources.selectedFilePath, projects);
    if (!sources.scopeProjectName.isEmpty())
        return sources.scopeProjectName;
    if (!sources.lastSessionDirectory.isEmpty())
        return lastComponent(sources.lastSessionDirectory);
    if (!sources.lastOpenFilePath.isEmpty())
        return contextName(sources.lastOpenFilePath, projects);
    return std::nullopt;
}

QString WindowTitle::contextName(const QString& filePath, const QList<Project>& projects)
{
    const QString path = normalised(filePath);
    const Project* best = nullptr;
    int bestLength = -1;
    for (const Project& project : projects) {
        const QString folder = normalised(project.directoryPath.toLocalFile());
        // An empty folder, as from a project URL that is not a local file, is skipped.
        if (folder.isEmpty() || !holds(folder, path))
            continue;
        // Strictly longer, so the earlier project stays on a tie. For "/x/lib/a.cpp", "/x" scores
        // 2 and then "/x/lib" replaces it with 6.
        if (folder.length() > bestLength) {
            best = &project;
            bestLength = folder.length();
        }
    }
    return best ? best->name : lastComponent(parentFolder(path));
}

QString WindowTitle::title(const std::optional<QString>& context)
{
    const QString app = QStringLiteral("Brindlow");
    // An unset and an empty context both give the application's name alone, without the dash.
    return context && !context->isEmpty() ? *context + QStringLiteral(" \u2014 ") + app : app;
}
