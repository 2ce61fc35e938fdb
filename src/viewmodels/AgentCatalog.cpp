/*
 * Keeps the listed agents in step with their definition files. A reload takes a snapshot of the
 * workspace scope from the store, reads the files into a Reading and applies it to the list. File
 * paths carry the selection, the open tabs and unsaved edits over from the old list to the new
 * one. Creating and duplicating write a file, have the list reloaded and look the agent up by its
 * path, while saving, deleting and moving change the list in place. Working folders live in the
 * settings under the file path and are laid over the agents after each load.
 */
#include "AgentCatalog.h"

#include "AgentCatalogStore.h"
#include "AgentConfigService.h"
#include "AgentRelationService.h"
#include "CatalogList.h"
#include "Logger.h"
#include "Settings.h"
#include "StoreSettingKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

const Logger logger(QStringLiteral("AgentCatalog"));

}  // namespace

AgentCatalog::AgentCatalog(AgentCatalogStore& store, const AgentConfigService& configService,
                           const AgentRelationService& relationService, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_configService(configService)
    , m_relationService(relationService)
{
}

QString AgentCatalog::agentsFolder(const QString& rootFolder)
{
    return rootFolder + QStringLiteral("/.claude/agents");
}

QMap<QString, QString> AgentCatalog::localDirectories()
{
    return Settings::shared().value(StoreSettingKeys::agentLocalDirectories);
}

const Agent* AgentCatalog::agentWithPath(const QString& path) const
{
    // An empty path would match the first agent that has no file, so it finds nothing. The pointer
    // returned leads into m_agents and holds only until that list changes.
    if (path.isEmpty())
        return nullptr;
    const auto found =
        std::find_if(m_agents.cbegin(), m_agents.cend(), [&](const Agent& agent) { return agent.filePath == path; });
    return found == m_agents.cend() ? nullptr : &*found;
}

const Agent* AgentCatalog::agentWithId(const QUuid& id) const
{
    const auto found = std::find_if(m_agents.cbegin(), m_agents.cend(), [&](const Agent& agent) { return agent.id == id; });
    return found == m_agents.cend() ? nullptr : &*found;
}

bool AgentCatalog::agentHasChanges() const
{
    const auto editing = m_store.editingAgent();
    if (!editing)
        return false;
    // An edited agent whose id is not listed counts as unchanged. The editor's id must therefore
    // come from the same load as the list, which is why apply() asks before it replaces m_agents.
    const Agent* listed = agentWithId(editing->id);
    return listed && !listed->contentEquals(*editing);
}

AgentCatalog::Scope AgentCatalog::scope() const
{
    // Copied by value, so that read() can work from the snapshot without going back to the store.
    return {m_store.selectedProject(), m_store.isShowingAllProjects(), m_store.projects()};
}

AgentCatalog::Reading AgentCatalog::read(const AgentConfigService& configService,
                                         const AgentRelationService& relationService, const Scope& scope)
{
    Reading reading;
    const auto readProject = [&](const Project& project) {
        AgentConfigService::LoadResult result =
            configService.loadAgentsWithErrors(agentsFolder(project.folderPath()), AgentScope::Project);
        // The loader is given only a folder, so the project's name is added here; duplicateAgent()
        // uses it to tell apart agents of the same name in different projects.
        for (Agent& agent : result.agents)
            agent.sourceProjectName = project.name;
        reading.agents += result.agents;
        reading.errors += result.errors;
    };
    // A selected project takes precedence over allProjects. If its folder is gone, reading stops
    // before the user's agents, whereas the scope of all projects just skips the folders that are
    // missing.
    if (scope.selectedProject) {
        if (!QFileInfo::exists(scope.selectedProject->folderPath())) {
            reading.projectFolderMissing = true;
            return reading;
        }
        readProject(*scope.selectedProject);
    } else if (scope.allProjects) {
        for (const Project& project : scope.projects) {
            if (QFileInfo::exists(project.folderPath()))
                readProject(project);
        }
    }
    const AgentConfigService::LoadResult user = configService.loadUserAgentsWithErrors();
    reading.agents += user.agents;
    reading.errors += user.errors;
    // Runs on the combined list, so that relations between project agents and the user's agents
    // are taken into account.
    reading.relationWarnings = relationService.findAllWarnings(reading.agents);
    return reading;
}

void AgentCatalog::reloadAgents()
{
    apply(read(m_configService, m_relationService, scope()));
}

void AgentCatalog::apply(const Reading& reading)
{
    // Counted before the early return for a missing folder, so that this outcome also makes
    // earlier readings stale.
    ++m_reloadCount;
    // The selected id means nothing in the new list, so its file path is noted while the old list
    // is still there. An agent without a file cannot be found again and loses the selection.
    std::optional<QString> selectedPath;
    if (const auto selectedId = m_store.selectedAgentId()) {
        if (const Agent* selected = agentWithId(*selectedId); selected && !selected->filePath.isEmpty())
            selectedPath = selected->filePath;
    }
    // The files listed before this reload; a path outside this set is what later marks the agent
    // an assisted creation has produced.
    QSet<QString> knownPaths;
    for (const Agent& agent : m_agents) {
        if (!agent.filePath.isEmpty())
            knownPaths.insert(agent.filePath);
    }
    const bool editorHadChanges = agentHasChanges();

    if (reading.projectFolderMissing) {
        m_agents.clear();
        m_parseErrors.clear();
        emit agentsChanged();
        return;
    }
    QList<Agent> loaded = reading.agents;
    m_parseErrors = reading.errors;
    m_relationWarnings = reading.relationWarnings;

    // A folder registered twice (or a project at the home folder) lists one file twice; its open tabs
    // follow the first of them, which is the project's reading.
    QHash<QString, QUuid> idByPath;
    for (const Agent& agent : loaded) {
        if (!agent.filePath.isEmpty() && !idByPath.contains(agent.filePath))
            idByPath.insert(agent.filePath, agent.id);
    }
    // Ids are new at every load, so every agent tab moves to its new id: one change for all of them.
    QHash<QUuid, QUuid> agentIdBySession;
    for (const AgentSession& session : m_store.activeSessions()) {
        // Creation tabs, shell tabs and tabs without an agent file have no agent to follow. A tab
        // whose file was not loaded this time keeps its old id.
        if (session.isCreationSession || session.shellType || !session.agentFilePath)
            continue;
        const auto mapped = idByPath.constFind(*session.agentFilePath);
        if (mapped != idByPath.cend() && *mapped != session.agentId)
            agentIdBySession.insert(session.id, *mapped);
    }
    m_store.setSessionAgentIds(agentIdBySession);

    const QMap<QString, QString> overrides = localDirectories();
    // Matched by path, so a file listed twice gets the same working folder in both entries. Agents
    // without an entry keep what the loader gave them.
    for (Agent& agent : loaded) {
        const auto entry = overrides.constFind(agent.filePath);
        if (!agent.filePath.isEmpty() && entry != overrides.cend())
            agent.localDirectory = *entry;
    }

    CatalogList::sortForDisplay(loaded);
    m_agents = loaded;
    // Sent before the selection moves, so listeners may still find the store holding an id of the
    // old list.
    emit agentsChanged();

    if (m_store.isCreatingAgent()) {
        // The first agent in display order with a path not seen before is taken as the created
        // one, whoever wrote the file.
        const auto created = std::find_if(m_agents.cbegin(), m_agents.cend(), [&](const Agent& agent) {
            return !agent.filePath.isEmpty() && !knownPaths.contains(agent.filePath);
        });
        if (created != m_agents.cend()) {
            // Copied because the store calls below may lead back into this class and replace the
            // list that the iterator points into.
            const Agent agent = *created;
            m_store.endCreationSession();
            m_store.showToast(QStringLiteral("Agent \"%1\" created").arg(agent.name));
            m_store.showAgentsSidebarTab();
            m_store.showAgentEditor(agent);
            return;
        }
    }

    std::optional<QUuid> newSelection;
    if (selectedPath) {
        if (const Agent* selected = agentWithPath(*selectedPath))
            newSelection = selected->id;
    }
    // The flag must enclose just this call: it tells the store that the agent is the same one
    // under a new id, so the editor is left alone here and dealt with below.
    m_isReloading = true;
    m_store.setSelectedAgentId(newSelection);
    m_isReloading = false;

    if (!newSelection)
        return;
    const auto editing = m_store.editingAgent();
    if (editorHadChanges && editing) {
        // Unsaved edits survive the reload: only the id changes, so that agentHasChanges() can
        // compare them with the newly listed agent. An unedited copy is replaced by what was read
        // from the file.
        Agent kept = *editing;
        kept.id = *newSelection;
        m_store.setEditingAgent(kept);
    } else if (const Agent* selected = agentWithId(*newSelection)) {
        m_store.setEditingAgent(Agent(*selected));
    }
}

void AgentCatalog::saveLocalDirectory(const Agent& agent)
{
    if (agent.filePath.isEmpty())
        return;
    // The whole map is read, changed and written back, so entries of agents outside the current
    // scope are kept. An empty folder removes the entry instead of storing an empty value.
    QMap<QString, QString> overrides = localDirectories();
    if (agent.localDirectory.isEmpty())
        overrides.remove(agent.filePath);
    else
        overrides.insert(agent.filePath, agent.localDirectory);
    Settings::shared().setValue(StoreSettingKeys::agentLocalDirectories, overrides);
}

Result<void> AgentCatalog::saveAgent(const Agent& agent)
{
    // Stored ahead of the file and independent of it: the working folder stays saved even if
    // writing the file fails.
    saveLocalDirectory(agent);
    if (const auto error = m_configService.saveAgent(agent); !error.ok()) {
        const QString message = QStringLiteral("Failed to save agent: ") + error.reason().message();
        m_store.showError(message);
        return Failure(message);
    }
    const auto stored = std::find(m_agents.begin(), m_agents.end(), agent);
    if (stored != m_agents.end()) {
        *stored = agent;
        emit agentsChanged();
    }
    return {};
}

void AgentCatalog::createAgent(const NewAgent& request)
{
    // Agents of the cloud scope have no local folder to write to, so the request is dropped
    // without a message.
    if (request.scope == AgentScope::Cloud)
        return;
    const std::optional<QString> root =
        CatalogList::newItemRoot(request.scope, request.projectDirectory, m_store.selectedProject());
    if (!root) {
        m_store.showError(QStringLiteral("No project directory specified."));
        return;
    }
    if (request.scope == AgentScope::Project) {
        if (!QFileInfo(*root).isDir()) {
            m_store.showError(QStringLiteral("Project directory does not exist: ") + *root);
            return;
        }
        // Done before the write, so that the search through the projects below can find this
        // folder. The project stays registered if writing the agent then fails.
        m_store.registerProjectIfNeeded(*root);
    }
    const QString folder = agentsFolder(*root);

    Agent agent;
    agent.name = request.name;
    agent.description = request.description;
    agent.model = request.model;
    agent.scope = request.scope;
    agent.permissionMode = request.permissionMode;
    agent.memoryEnabled = true;
    agent.memoryStorage = request.scope == AgentScope::User ? MemoryStorage::Private : MemoryStorage::Shared;
    agent.localDirectory = request.localDirectory;
    agent.customFlags = request.customFlags;
    agent.defaultProvider = request.defaultProvider;
    // An empty command counts as none given and leaves the field unset.
    if (request.rawCommand && !request.rawCommand->isEmpty())
        agent.rawCommand = request.rawCommand;
    if (const auto error = m_configService.saveAgent(agent, folder); !error.ok()) {
        m_store.showError(QStringLiteral("Failed to create agent: ") + error.reason().message());
        return;
    }
    // The path is the key of the working-folder override, so it has to be set first. The override
    // in turn must be stored before the reload, which reads it back into the listed agent.
    agent.filePath = AgentConfigService::newFilePath(folder, agent.name);
    saveLocalDirectory(agent);

    const auto selected = m_store.selectedProject();
    // A plain reload is enough when the workspace scope already covers the new file. Otherwise the
    // scope switches to the agent's project, which reloads by itself; without that the new agent
    // would not be listed.
    if (request.scope == AgentScope::User || (selected && selected->isFolder(*root)) || m_store.isShowingAllProjects()) {
        reloadAgents();
    } else {
        const QList<Project> projects = m_store.projects();
        const auto registered = std::find_if(projects.cbegin(), projects.cend(),
                                             [&](const Project& project) { return project.isFolder(*root); });
        if (registered != projects.cend())
            m_store.loadProject(*registered);
        else
            reloadAgents();
    }

    // The listed agent is opened rather than the local one, whose id is not the one the reload
    // gave. Nothing opens if the file did not load.
    if (const Agent* created = agentWithPath(agent.filePath))
        m_store.showAgentEditor(Agent(*created));
}

void AgentCatalog::duplicateAgent(const Agent& agent, const std::optional<QString>& targetFolder)
{
    const QString folder = CatalogList::copyFolder(targetFolder, agent.scope, m_store.selectedProject(), agentsFolder);

    // Free among the listed agents of the same scope and project, and in the target folder, which may
    // hold files the current scope does not list.
    const auto isTaken = [&](const QString& candidate) {
        const bool listed = std::any_of(m_agents.cbegin(), m_agents.cend(), [&](const Agent& other) {
            return other.name == candidate && other.scope == agent.scope
                && other.sourceProjectName == agent.sourceProjectName;
        });
        // exists() follows symbolic links and is false for a broken one, so isSymLink() is needed
        // to count that name as taken too.
        const QFileInfo onDisk(AgentConfigService::newFilePath(folder, candidate));
        return listed || onDisk.exists() || onDisk.isSymLink();
    };
    const QString name = CatalogList::freeCopyName(agent.name, isTaken);

    Agent copy = agent;
    // A fresh id and no path detach the copy from the original, so that the original's file is not
    // taken for its own.
    copy.id = QUuid::createUuid();
    copy.name = name;
    copy.filePath.clear();
    if (const auto error = m_configService.saveAgent(copy, folder); !error.ok()) {
        m_store.showError(QStringLiteral("Failed to duplicate agent: ") + error.reason().message());
        return;
    }
    // Everything needed later is worked out before the reload, since the agent passed in may be an
    // element of the list that the reload replaces.
    const QString path = AgentConfigService::newFilePath(folder, name);
    // The agent editor open on the original moves to the copy with the selection, so that it never
    // edits another agent than the inspector shows.
    const bool editorOnOriginal = !agent.filePath.isEmpty() && m_store.agentEditorFilePath() == agent.filePath;
    reloadAgents();
    if (const Agent* listed = agentWithPath(path)) {
        if (editorOnOriginal)
            m_store.showAgentEditor(Agent(*listed));
        else
            m_store.selectAgent(Agent(*listed));
    }
}

void AgentCatalog::deleteAgent(const Agent& agent)
{
    // The argument may refer to an element of m_agents, which is removed below while its id is
    // still needed.
    const Agent removed = agent;
    m_store.closeAllSessions(removed.id);
    // A file that is already gone is no failure. If deletion fails, the agent still leaves the
    // list and only the log tells.
    if (!removed.filePath.isEmpty() && QFileInfo(removed.filePath).exists() && !QFile::remove(removed.filePath))
        logger.warning(QStringLiteral("Could not delete %1; it is listed again at the next reload.").arg(removed.filePath));
    m_agents.removeAll(removed);
    emit agentsChanged();
    // The selection passes to the first agent in display order, or to nothing once the list is
    // empty. Deleting an agent that is not selected leaves it alone.
    if (m_store.selectedAgentId() == removed.id)
        m_store.setSelectedAgentId(m_agents.isEmpty() ? std::nullopt : std::optional<QUuid>(m_agents.first().id));
}

void AgentCatalog::moveAgent(const QUuid& fromId, const QUuid& toId)
{
    // When nothing was moved, no file is written and no change is announced.
    if (!CatalogList::moveBefore(m_agents, fromId, toId))
        return;
    // Renumbered before the signal, so that listeners see the new order together with its numbers.
    saveAgentSortOrders();
    emit agentsChanged();
}

void AgentCatalog::saveAgentSortOrders()
{
    // Only files whose number changes are written: a drag renumbers on every row it crosses, and the
    // files may sit in the user's repositories.
    CatalogList::renumberEachScope(m_agents, [this](const Agent& agent) {
        // A failed write keeps the listed order; the file keeps its old number until the next save.
        if (const auto error = m_configService.saveAgent(agent); !error.ok())
            logger.warning(QStringLiteral("Could not store the order of %1: %2").arg(agent.name, error.reason().message()));
    });
}
