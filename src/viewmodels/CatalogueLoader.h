#pragma once

#include "BackgroundWorker.h"

#include <QObject>

class AgentCatalog;
class AgentConfigService;
class AgentRelationService;
class SkillCatalog;
class SkillConfigService;

// Fills the agent and skill catalogues without holding the window: the definitions are read and
// parsed on a worker, and the lists take them when they arrive. A catalogue reloaded in the meantime
// keeps its newer list. The services must outlive the loader, which waits for a running read when it
// goes.
class CatalogueLoader : public QObject {
    Q_OBJECT

public:
    CatalogueLoader(AgentCatalog& agents, SkillCatalog& skills, const AgentConfigService& agentConfig,
                    const AgentRelationService& relations, const SkillConfigService& skillConfig,
                    QObject* parent = nullptr);

    // Reads both catalogues for the workspace scope as it is now.
    void load();
    // A load() is to come later: until then isLoading() is true, so that the empty lists are not taken
    // for read.
    void expectLoad() { m_expected = true; }
    bool isLoadExpected() const { return m_expected; }
    // A read has not reached the catalogues yet.
    bool isLoading() const { return m_expected || m_worker.isBusy(); }
    // Waits until the reads given so far are done; their results are then queued on the event loop.
    void waitForLoads() { m_worker.waitForWork(); }

signals:
    // The catalogues have taken what a load() read (or kept their newer lists).
    void loaded();

private:
    AgentCatalog& m_agents;
    SkillCatalog& m_skills;
    const AgentConfigService& m_agentConfig;
    const AgentRelationService& m_relations;
    const SkillConfigService& m_skillConfig;
    BackgroundWorker m_worker;
    bool m_expected = false;
};
