#include "ScheduleManager.h"

#include "AppPaths.h"

ScheduleManager::ScheduleManager(RuntimeClock& clock, QObject* parent)
    : QObject(parent),
      m_checkTimer(clock.makeTimer(RuntimeTimer::Mode::Repeating, [this] { checkDueSchedules(false); }))
{
}

QString ScheduleManager::historyPath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/schedule_history.json");
}

void ScheduleManager::loadSchedules(const QStringList& projectPaths)
{
    Q_UNUSED(projectPaths)
}

void ScheduleManager::setExecutionHistory(const QList<ScheduleExecution>& history)
{
    m_executionHistory = history;
    emit executionHistoryChanged();
}

void ScheduleManager::startCheckTimer()
{
    if (m_checkTimer->isActive())
        return;
    m_checkTimer->start(kCheckInterval);
    checkDueSchedules(false);
}

void ScheduleManager::executeMissedSchedules()
{
    checkDueSchedules(true);
}

void ScheduleManager::handleSessionBecameIdle(const QUuid& sessionId)
{
    const auto pending = m_pendingPrompts.find(sessionId);
    if (pending == m_pendingPrompts.end())
        return;
    const QString prompt = pending.value();
    m_pendingPrompts.erase(pending);
    if (onSendPrompt)
        onSendPrompt(sessionId, prompt + QLatin1Char('\r'));
}

void ScheduleManager::handleSessionTerminated(const QUuid& sessionId)
{
    m_pendingPrompts.remove(sessionId);
}

void ScheduleManager::checkDueSchedules(bool isCatchUp)
{
    emit checkCompleted(isCatchUp);
}
