#pragma once

#include "AgentSession.h"
#include "CLIProviderType.h"
#include "SessionPreset.h"
#include "SessionRecord.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class AppState;
struct Agent;
struct StandaloneSessionPlan;

// Every operation of the central store that the sidebar calls, in one place, so that each is wired to
// the store once.
class SidebarStoreOperations {
public:
    // The agent tools that are installed, claude then codex: the store's snapshot, which never waits.
    static QList<CLIProviderType> availableCLIProviders(AppState& state);

    // Starts an agent-tool session without an agent definition and returns its id; on failure the
    // error is in the store's error message and nothing was started.
    static std::optional<QUuid> startStandalone(AppState& state, const StandaloneSessionPlan& plan);
    static void startManualSession(AppState& state, const QString& name, const QString& rawCommand,
                                   const QString& workingDirectory);
    static void startAgent(AppState& state, const Agent& agent);

    // Makes the session's pane the active one and shows the session there.
    static void selectSession(AppState& state, const QUuid& sessionId);
    // Gives the open session its own name; an empty name takes it back. Unknown ids change nothing.
    static void renameSession(AppState& state, const QUuid& sessionId, const QString& name);
    static void closeTab(AppState& state, const QUuid& sessionId);

    static void resumeFromHistory(AppState& state, const SessionRecord& record);
    static void forkFromHistory(AppState& state, const SessionRecord& record);
    static void deleteHistoryRecord(AppState& state, const QUuid& recordId);

    static void startSessionPreset(AppState& state, const SessionPreset& preset);
    static void deleteSessionPreset(AppState& state, const SessionPreset& preset);
    static void moveSessionPreset(AppState& state, const QUuid& fromId, const QUuid& toId);

    static void loadFileTree(AppState& state);
};
