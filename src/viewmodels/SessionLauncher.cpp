#include "SessionLauncher.h"

#include "AppState.h"
#include "SessionPreset.h"
#include "ShellPreset.h"

SessionLauncher::SessionLauncher(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &AppState::availableCLIProvidersChanged, this, &SessionLauncher::availableCLIProvidersChanged);
    connect(&store, &AppState::launchFinished, this, &SessionLauncher::launchFinished);
}

void SessionLauncher::startCreationSession(const CreationVariant& variant, AgentScope scope, const std::optional<QString>& projectDirectory)
{
    return m_store.startCreationSession(variant, scope, projectDirectory);
}

void SessionLauncher::endCreationSession()
{
    return m_store.endCreationSession();
}

void SessionLauncher::duplicateSession(const QUuid& sessionId, const std::optional<CLIProviderType>& provider)
{
    return m_store.duplicateSession(sessionId, provider);
}

void SessionLauncher::restartAgent(const Agent& agent)
{
    return m_store.restartAgent(agent);
}

std::optional<Agent> SessionLauncher::providerSwitchableAgent(const QUuid& sessionId) const
{
    return m_store.providerSwitchableAgent(sessionId);
}

void SessionLauncher::resumeSession(const QUuid& sessionId)
{
    return m_store.resumeSession(sessionId);
}

void SessionLauncher::forkSession(const QUuid& sessionId)
{
    return m_store.forkSession(sessionId);
}

void SessionLauncher::resumeFromHistory(const SessionRecord& record)
{
    return m_store.resumeFromHistory(record);
}

void SessionLauncher::forkFromHistory(const SessionRecord& record)
{
    return m_store.forkFromHistory(record);
}

bool SessionLauncher::canResumeSession(const QUuid& sessionId) const
{
    return m_store.canResumeSession(sessionId);
}

bool SessionLauncher::canForkSession(const QUuid& sessionId) const
{
    return m_store.canForkSession(sessionId);
}

void SessionLauncher::startAgent(const Agent& agent, const std::optional<CLIProviderType>& provider)
{
    return m_store.startAgent(agent, provider);
}

void SessionLauncher::startAgentChat(const Agent& agent)
{
    return m_store.startAgentChat(agent);
}

void SessionLauncher::launchAgentSession(const Agent& agent, CLIProviderType provider, const std::optional<QUuid>& scheduleId, Launched launched)
{
    return m_store.launchAgentSession(agent, provider, scheduleId, launched);
}

bool SessionLauncher::isLaunchPending() const
{
    return m_store.isLaunchPending();
}

void SessionLauncher::startStandaloneSession(const StandaloneSessionPlan& plan)
{
    return m_store.startStandaloneSession(plan);
}

void SessionLauncher::startManualSession(const QString& name, const QString& rawCommand, const std::optional<QString>& workingDirectory)
{
    return m_store.startManualSession(name, rawCommand, workingDirectory);
}

void SessionLauncher::startShellSession(ShellType shell, const std::optional<QString>& workingDirectory, const std::optional<QString>& command, const std::optional<QString>& customName)
{
    return m_store.startShellSession(shell, workingDirectory, command, customName);
}

void SessionLauncher::openStartedSession(AgentSession session)
{
    return m_store.openStartedSession(session);
}

void SessionLauncher::startSessionPreset(const SessionPreset& preset)
{
    return m_store.startSessionPreset(preset);
}

void SessionLauncher::startShellPreset(const ShellPreset& preset)
{
    return m_store.startShellPreset(preset);
}

const QList<CLIProviderType>& SessionLauncher::availableCLIProviders() const
{
    return m_store.availableCLIProviders();
}
