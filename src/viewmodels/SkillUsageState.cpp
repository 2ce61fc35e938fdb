#include "SkillUsageState.h"

#include "ClaudeSettingsService.h"
#include "SkillUsageService.h"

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

void SkillUsageState::setSkillUsageHook(bool on)
{
    if (on)
        m_service.installHook();
    else
        m_service.uninstallHook();
}
