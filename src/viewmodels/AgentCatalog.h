#pragma once

#include "Agent.h"
#include "AgentParseError.h"
#include "NewAgentRequest.h"
#include "Project.h"
#include "RelationWarning.h"
#include "Result.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class AgentCatalogStore;
class AgentConfigService;
class AgentRelationService;

// The store's agent catalogue: the agents of the workspace scope in display order (by sort order, then
// name by code point, ties in reading order: project folders first, then the user's), the files that
// failed to load and the relation warnings of the last reload, and the operations on them. An agent is
// recognised across reloads by its file path, since ids are new at every load. Failures the user must
// see go to the store's error message.
class AgentCatalog : public QObject {
    Q_OBJECT

public:
    using NewAgent = NewAgentRequest;

    AgentCatalog(AgentCatalogStore& store, const AgentConfigService& configService,
                 const AgentRelationService& relationService, QObject* parent = nullptr);

    const QList<Agent>& agents() const { return m_agents; }
    const QList<AgentParseError>& parseErrors() const { return m_parseErrors; }
    const QList<RelationWarning>& relationWarnings() const { return m_relationWarnings; }
    // True only while reloadAgents() moves the active pane's selection.
    bool isReloadingAgents() const { return m_isReloading; }
    // The editor's copy differs from the listed agent with its id.
    bool agentHasChanges() const;

    // `<root>/.claude/agents` for a project folder or the home folder.
    static QString agentsFolder(const QString& rootFolder);

    // The folders a reload reads: the workspace's project, or every registered project, and the user's.
    struct Scope {
        std::optional<Project> selectedProject;
        bool allProjects = false;
        QList<Project> projects;
    };
    // What a reload read, before it is put in the list.
    struct Reading {
        QList<Agent> agents;
        QList<AgentParseError> errors;
        QList<RelationWarning> relationWarnings;
        // The workspace's project folder is gone: the list empties.
        bool projectFolderMissing = false;
    };

    // Rebuilds the list for the workspace scope; keeps the active pane's selection and the editor on
    // the same files; re-links open session tabs; ends an AI-assisted agent creation once its file appears.
    void reloadAgents();
    // The workspace scope as the store holds it now.
    Scope scope() const;
    // Reads and parses the scope's definitions. Touches no catalogue, so it may run on any thread.
    static Reading read(const AgentConfigService& configService, const AgentRelationService& relationService,
                        const Scope& scope);
    // reloadAgents() with what read() returned.
    void apply(const Reading& reading);
    // Counts the reloads applied, so that a reading that started before one is known to be stale.
    int reloadCount() const { return m_reloadCount; }
    // Stores the working-folder override, writes the file and puts the agent in the list.
    // Else why the file could not be written, as the error shown says it.
    Result<void> saveAgent(const Agent& agent);
    // Writes `<agents folder>/<name>.md` (never over an existing file), reloads and opens it in the editor.
    void createAgent(const NewAgent& request);
    // A copy named "<name>-copy", "<name>-copy-2", ... that is free in the list and on disk, in the given
    // agents folder, else the selected project's (for a project agent), else `~/.claude/agents`.
    void duplicateAgent(const Agent& agent, const std::optional<QString>& targetFolder);
    // Closes the agent's sessions, deletes its file and drops it from the list.
    void deleteAgent(const Agent& agent);
    // Puts the dragged agent directly before the target and renumbers each scope.
    void moveAgent(const QUuid& fromId, const QUuid& toId);

signals:
    // The list, the parse errors or the relation warnings changed.
    void agentsChanged();

private:
    // The per-machine working folders by agent file path, as stored in the settings.
    static QMap<QString, QString> localDirectories();
    void saveAgentSortOrders();
    void saveLocalDirectory(const Agent& agent);
    const Agent* agentWithPath(const QString& path) const;
    const Agent* agentWithId(const QUuid& id) const;

    AgentCatalogStore& m_store;
    const AgentConfigService& m_configService;
    const AgentRelationService& m_relationService;
    QList<Agent> m_agents;
    QList<AgentParseError> m_parseErrors;
    QList<RelationWarning> m_relationWarnings;
    bool m_isReloading = false;
    int m_reloadCount = 0;
};
