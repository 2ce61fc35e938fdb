/*
 * Passes usage figures and the state of the logging hook from two services on to the views,
 * keeping no figures of its own. Counts and entries come straight from the usage service, whose
 * change signals are forwarded, while queued hook work goes through a single background worker
 * that keeps its order.
 */
#include "SkillUsageState.h"

#include "ClaudeSettingsService.h"
#include "SkillUsageService.h"

#include <QPointer>

#include <utility>

SkillUsageState::SkillUsageState(SkillUsageService& service, const ClaudeSettingsService& settings, QObject* parent)
    : QObject(parent), m_service(service), m_settings(settings)
{
    connect(&service, &SkillUsageService::usageCountsChanged, this, &SkillUsageState::usageCountsChanged);
    connect(&service, &SkillUsageService::usageEntriesChanged, this, &SkillUsageState::usageEntriesChanged);
}

void SkillUsageState::reloadUsage()
{
    m_service.loadUsageCounts();
}

int SkillUsageState::skillUsageCount(const QString& skill) const
{
    return m_service.usageCount(skill);
}

QList<SkillUsageEntry> SkillUsageState::usageEntries(const std::optional<QDateTime>& since) const
{
    return m_service.entries(since);
}

bool SkillUsageState::hasSkillUsageHook() const
{
    return m_settings.hasSkillUsageHook();
}

void SkillUsageState::readSkillUsageHook(QObject* receiver, std::function<void(bool on)> done) const
{
    // The outer function runs on the worker and holds the settings service by reference, so that
    // service must outlive pending work. The function it returns carries the result to `done`.
    m_hookWork.runFor(receiver, [&settings = m_settings, done = std::move(done)]() -> BackgroundWorker::Finish {
        const bool on = settings.hasSkillUsageHook();
        return [done, on] { done(on); };
    });
}

void SkillUsageState::setSkillUsageHook(bool on, QObject* receiver, std::function<void(const Failure& problem)> failed)
{
    m_hookWork.runFor(receiver, [&service = std::as_const(m_service), on, failed = std::move(failed)]() -> BackgroundWorker::Finish {
        const Result<void, ClaudeSettingsError> changed = on ? service.installHook() : service.uninstallHook();
        // An empty Finish hands nothing over, so the caller hears of failures only.
        if (changed.ok())
            return {};
        return [failed, problem = failureOf(changed.reason())] { failed(problem); };
    });
}

void SkillUsageState::finishHookWork() const
{
    // What is handed over may ask for more, such as a reading after a failed change.
    m_hookWork.finishAll();
}
