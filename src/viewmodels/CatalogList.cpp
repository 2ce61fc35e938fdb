/*
 * Decides where new and copied catalogue items go and what a copy is called. The functions write
 * nothing themselves: the layout below a root folder and the test for a taken name come from the
 * caller as function arguments.
 */
#include "CatalogList.h"

#include <QDir>

namespace CatalogList {

std::optional<QString> newItemRoot(AgentScope scope, const std::optional<QString>& projectDirectory,
                                   const std::optional<Project>& selectedProject)
{
    if (scope == AgentScope::User)
        return QDir::homePath();
    if (projectDirectory)
        return Project::standardizedPath(*projectDirectory);
    if (selectedProject)
        return selectedProject->folderPath();
    return std::nullopt;
}

QString copyFolder(const std::optional<QString>& targetFolder, AgentScope scope,
                   const std::optional<Project>& selectedProject,
                   const std::function<QString(const QString& rootFolder)>& itemsFolder)
{
    if (targetFolder)
        return QDir::cleanPath(*targetFolder);
    // A project item without a selected project falls through to the home folder here, whereas
    // newItemRoot() gives none.
    if (selectedProject && scope == AgentScope::Project)
        return itemsFolder(selectedProject->folderPath());
    return itemsFolder(QDir::homePath());
}

QString freeCopyName(const QString& name, const std::function<bool(const QString& candidate)>& isTaken)
{
    QString candidate = name + QStringLiteral("-copy");
    // With "a-copy" and "a-copy-2" taken, the second pass stops at "a-copy-3"; the loop ends only
    // when isTaken answers false.
    for (int suffix = 2; isTaken(candidate); ++suffix)
        candidate = name + QStringLiteral("-copy-") + QString::number(suffix);
    return candidate;
}

}  // namespace CatalogList
