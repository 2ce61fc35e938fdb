/*
 * Pure rules for where a definition's copy goes, shared by the duplicate and new-agent sheets.
 * Callers first resolve the project folder with projectFolder(), then pass the result to the other
 * methods, which keep no state and ignore that folder for user scope.
 */
#include "creation/DuplicateDestination.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> DuplicateDestination::projectFolder(const std::optional<QString>& pickedFolder,
                                                            const ProjectSelection& workspace)
{
    if (pickedFolder)
        return pickedFolder;
    if (workspace.isProject())
        return workspace.project()->folderPath();
    return std::nullopt;
}

bool DuplicateDestination::canDuplicate(AgentScope scope, const std::optional<QString>& projectFolder)
{
    if (scope == AgentScope::User)
        return true;
    // Asks the disk at each call, so the answer can change between two calls with the same
    // arguments.
    return projectFolder && QFileInfo::exists(*projectFolder);
}

std::optional<QString> DuplicateDestination::catalogueFolder(AgentScope scope,
                                                             const std::optional<QString>& projectFolder,
                                                             const QString& catalogue)
{
    const QString below = QStringLiteral(".claude/") + catalogue;
    if (scope == AgentScope::User)
        return QDir::home().filePath(below);
    if (projectFolder)
        return QDir(*projectFolder).filePath(below);
    return std::nullopt;
}

QString DuplicateDestination::locationText(AgentScope scope, const std::optional<QString>& projectFolder,
                                           const QString& catalogue, L10n l10n)
{
    if (scope == AgentScope::User)
        return QStringLiteral("~/.claude/%1/").arg(catalogue);
    // cleanPath() drops a trailing slash first: "/work/app/" becomes "/work/app", whose fileName()
    // is "app", while the uncleaned path would give an empty name.
    if (projectFolder)
        return QStringLiteral("%1/.claude/%2/").arg(QFileInfo(QDir::cleanPath(*projectFolder)).fileName(), catalogue);
    return l10n.text(QStringLiteral("Not selected"), QStringLiteral("未選択"));
}
