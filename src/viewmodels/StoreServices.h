/*
 * Gives access to the services an AppState holds by dereferencing the store's own members at each
 * call. The wrapper owns and caches nothing, so it can be made on the spot wherever one is needed.
 * The store must outlive it, and a service must exist by the time its getter is called.
 */
#pragma once

#include "AppState.h"

// The long-lived services the store owns, for the code that composes the app and for tests and
// benchmarks that drive a service directly. Views never include this: they show the store's state
// objects and call its named operations.
class StoreServices {
public:
    // Keeps a reference and not a copy, so do not pass a temporary store.
    explicit StoreServices(const AppState& store) : m_store(store) {}

    // Here as in the getters below, const covers the wrapper and the store's pointer, not the
    // service: callers get a service they can change even through a const store.
    AgentProcessManager& processManager() const { return *m_store.m_processManager; }
    SessionControlServer& sessionControlServer() const { return *m_store.m_sessionControlServer; }
    AgentRelationService& relationService() const { return *m_store.m_relationService; }
    SkillConfigService& skillConfigService() const { return *m_store.m_skillConfigService; }
    CodexSyncService& codexSyncService() const { return *m_store.m_codexSyncService; }
    AgentConfigService& configService() const { return *m_store.m_configService; }
    FileWatcherService& fileWatcher() const { return *m_store.m_fileWatcher; }
    OpenFileWatcherService& openFileWatcher() const { return *m_store.m_openFileWatcher; }
    OpenFileReader& openFileReader() const { return *m_store.m_openFileReader; }
    AgentMemoryService& memoryService() const { return *m_store.m_memoryService; }
    MemoryDatabaseManager& memoryDatabaseManager() const { return *m_store.m_memoryDatabaseManager; }
    MemoryExtractor& memoryExtractor() const { return *m_store.m_memoryExtractor; }
    MemoryExtractionQueue& memoryExtractionQueue() const { return *m_store.m_memoryExtractionQueue; }
    ScheduleManager& scheduleManager() const { return *m_store.m_scheduleManager; }
    CloudTriggerService& cloudTriggerService() const { return *m_store.m_cloudTriggerService; }
    SkillUsageService& skillUsageService() const { return *m_store.m_skillUsageService; }
    AgentCatalog& agentCatalog() const { return *m_store.m_agentCatalog; }
    SkillCatalog& skillCatalog() const { return *m_store.m_skillCatalog; }
    CatalogueLoader& catalogueLoader() const { return *m_store.m_catalogueLoader; }
    // A different object from fileWatcher(), though of the same type; shellPresetWatcher() and
    // openFileWatcher() are such a pair too. The compiler cannot catch a mix-up between them.
    FileWatcherService& gitHeadWatcher() const { return *m_store.m_gitHeadWatcher; }
    OpenFileWatcherService& shellPresetWatcher() const { return *m_store.m_shellPresetWatcher; }

private:
    const AppState& m_store;
};
