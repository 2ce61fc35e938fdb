#pragma once

#include "CLIProviderType.h"
#include "PaneID.h"
#include "SessionDisplayMode.h"
#include "ShellType.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One open session tab. It lives only while the application runs; tabs are the same tab when their
// ids are. Only `customName` and `paneId` change after the tab is opened.
struct AgentSession {
    // The session id: the key of the session's process record and terminal view.
    QUuid id;
    // The agent the session was started from; sessions without an agent carry another id.
    QUuid agentId;
    QString agentName;
    std::optional<QString> customName;
    // The agent definition file as a plain path, when the session has one.
    std::optional<QString> agentFilePath;
    QDateTime startedAt;
    bool isCreationSession = false;
    bool isScheduledSession = false;
    std::optional<QUuid> scheduleId;
    // The folder the session runs in; empty when none.
    QString workingDirectory;
    SessionDisplayMode displayMode = SessionDisplayMode::Terminal;
    // Set for a plain shell tab only.
    std::optional<ShellType> shellType;
    CLIProviderType cliProviderType = CLIProviderType::Claude;
    PaneID paneId = PaneID::Primary;

    // The name the tab shows: the user's name for it, else the agent's.
    QString shownName() const { return customName.has_value() ? *customName : agentName; }

    bool operator==(const AgentSession& other) const { return id == other.id; }
    bool operator!=(const AgentSession& other) const { return id != other.id; }
};
