#include "CodexSkillSync.h"

#include "ClaudeSettingsService.h"
#include "CodexSyncService.h"

CodexSkillSync::CodexSkillSync(const CodexSyncService& service, const ClaudeSettingsService& settings)
    : m_service(service), m_settings(settings)
{
}

bool CodexSkillSync::isOn() const
{
    return m_settings.hasCodexSyncHook();
}

std::optional<QString> CodexSkillSync::setOn(bool on) const
{
    return on ? m_service.enable() : m_service.disable();
}
