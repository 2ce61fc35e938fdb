/*
 * Translates between the stored startup value and the scope it opens. Projects and hand-picked
 * folders both take their stored form from a folder URL's decoded path, so plain string equality
 * is enough to match them.
 */
#include "StartupProjectChoice.h"

#include <QDir>

const QString StartupProjectChoice::home = QStringLiteral("home");
const QString StartupProjectChoice::all = QStringLiteral("all");

namespace {
// The result points into `projects`, so it is valid only while that list lives unchanged.
const Project* projectStoredAs(const QString& stored, const QList<Project>& projects)
{
    for (const Project& project : projects) {
        if (StartupProjectChoice::storedValue(project) == stored)
            return &project;
    }
    return nullptr;
}
}  // namespace

QString StartupProjectChoice::storedValue(const Project& project)
{
    return project.directoryPath.path(QUrl::FullyDecoded);
}

QString StartupProjectChoice::storedValueForFolder(const QString& folderPath)
{
    return Project::directoryUrl(folderPath).path(QUrl::FullyDecoded);
}

QString StartupProjectChoice::folderName(const QString& stored)
{
    const QString name = QDir(stored).dirName();
    // "/x/shop/" shows as "shop"; the root has no last component and shows as "/".
    return name.isEmpty() ? stored : name;
}

ProjectSelection StartupProjectChoice::selection(const QString& stored, const QList<Project>& projects)
{
    if (stored == home)
        return ProjectSelection::home();
    if (stored == all)
        return ProjectSelection::all();
    if (const Project* project = projectStoredAs(stored, projects))
        return ProjectSelection::forProject(*project);
    // Reached when the stored folder's project is no longer registered, for instance.
    return ProjectSelection::all();
}

bool StartupProjectChoice::isBrowsedPath(const QString& stored, const QList<Project>& projects)
{
    return stored != home && stored != all && !projectStoredAs(stored, projects);
}
