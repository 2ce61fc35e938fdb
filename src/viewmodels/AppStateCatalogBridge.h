/*
 * Implements both catalogue store interfaces in one object, so that the agent and skill catalogues
 * can reach the store's state without depending on AppState itself. A catalogue calls the
 * interface and the bridge passes the call to the store. One override can serve both interfaces
 * where they declare the same method.
 */
#pragma once

#include "AgentCatalogStore.h"
#include "SkillCatalogStore.h"

class AppState;

// What the agent and skill catalogues ask of the store that owns them, answered by that store.
class AppStateCatalogBridge final : public AgentCatalogStore, public SkillCatalogStore {
public:
    // Keeps the reference and calls nothing on the store, so the bridge can be built while the
    // store is still under construction.
    explicit AppStateCatalogBridge(AppState& state) : m_state(state) {}

    QList<Project> projects() const override;
    std::optional<Project> selectedProject() const override;
    bool isShowingAllProjects() const override;
    void registerProjectIfNeeded(const QString& folderPath) override;
    void loadProject(const Project& project) override;

    QList<AgentSession> activeSessions() const override;
    void setSessionAgentIds(const QHash<QUuid, QUuid>& agentIdBySession) override;
    void closeAllSessions(const QUuid& agentId) override;

    bool isCreatingAgent() const override;
    bool isCreatingSkill() const override;
    void endCreationSession() override;

    std::optional<QUuid> selectedAgentId() const override;
    void setSelectedAgentId(const std::optional<QUuid>& id) override;
    void clearSelectedAgentId() override;
    std::optional<QUuid> selectedSkillId() const override;
    void setSelectedSkillId(const std::optional<QUuid>& id) override;
    std::optional<Agent> editingAgent() const override;
    void setEditingAgent(const Agent& agent) override;
    void showAgentEditor(const Agent& agent) override;
    QString agentEditorFilePath() const override;
    void selectAgent(const Agent& agent) override;
    void selectSkill(const Skill& skill) override;
    std::optional<Skill> editingSkill() const override;
    void setEditingSkill(const Skill& skill) override;
    void reportEditedSkillChangedOnDisk() override;
    void showAgentsSidebarTab() override;
    QList<Project> skillProjects() const override;

    void watchDirectory(const QString& path) override;
    void showError(const QString& message) override;
    void showToast(const QString& message) override;

private:
    // Not owned: the store owns the bridge. It declares the bridge before both catalogues, so they
    // are destroyed first, but the scope, window and navigation objects go earlier still, so a
    // catalogue's destructor must not call through here.
    AppState& m_state;
};
