/*
 * Ties the git state to the selected project. Hooks supply the project folder, a reload of what
 * depends on the working tree, and the paths of tools. A watcher on the repository's state folder
 * notices changes made elsewhere and refreshes the status, the catalogues and the file tree.
 * Without a project the status is refreshed with no folder and nothing is watched.
 */
#include "AppState.h"

#include "AgentProcessManager.h"
#include "CLIPathResolver.h"
#include "FileWatcherService.h"
#include "Catalogues.h"
#include "FileOperations.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The folder git keeps the repository's state in: `.git` itself, or the folder a `.git` file points to
// (a linked work tree or a submodule); empty when there is neither.
QString gitDirectory(const QString& projectFolder)
{
    const QString entry = projectFolder + QStringLiteral("/.git");
    const QFileInfo info(entry);
    if (info.isDir())
        return entry;
    if (!info.isFile())
        return QString();
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
    if (!line.startsWith(QStringLiteral("gitdir:")))
        return QString();
    // The prefix is 7 characters long. In `/work/app/lib`, the line `gitdir: ../.git/modules/lib`
    // leads to `/work/app/.git/modules/lib`; an absolute path is taken as it is.
    const QString target = QDir(projectFolder).absoluteFilePath(line.mid(7).trimmed());
    return QFileInfo(target).isDir() ? QDir::cleanPath(target) : QString();
}

}  // namespace

void AppState::setupGitState()
{
    GitState::Hooks hooks;
    // The selection is read when the hook is called, so a later change of project needs no new
    // hooks.
    hooks.scopeFolder = [this]() -> std::optional<QString> {
        if (!scope().projectSelection().isProject())
            return std::nullopt;
        return scope().projectSelection().project()->folderPath();
    };
    hooks.reloadWorkingTree = [this] {
        catalogues().reloadAgents();
        catalogues().reloadSkills();
        files().loadFileTree();
    };
    // The hook keeps a reference to the process manager's resolver, which therefore has to outlive
    // it.
    CLIPathResolver& resolver = m_processManager->cliPathResolver();
    hooks.resolveTool = [&resolver](CLIProviderType provider) { return resolver.resolve(provider); };
    m_git.setHooks(std::move(hooks));
}

void AppState::refreshGitStatus()
{
    if (scope().projectSelection().isProject())
        m_git.refresh(scope().projectSelection().project()->folderPath());
    else
        m_git.refresh(std::nullopt);
}

void AppState::setupGitHeadWatcher()
{
    // Earlier watches end before the tests below, so that a project without a repository does not
    // leave the previous one watched. The folder is fixed here, and a change of project needs
    // another call.
    m_gitHeadWatcher->stopAll();
    if (!scope().projectSelection().isProject())
        return;
    const QString gitFolder = gitDirectory(scope().projectSelection().project()->folderPath());
    if (gitFolder.isEmpty())
        return;
    m_gitHeadWatcher->onChange = [this] {
        // The app's own commit, push, pull or switch reloads by itself once it ends.
        if (m_git.changedByOwnAction(m_gitHeadWatcher->debounce()))
            return;
        refreshGitStatus();
        catalogues().reloadAgents();
        catalogues().reloadSkills();
        files().loadFileTree();
    };
    m_gitHeadWatcher->watch(gitFolder);
}
