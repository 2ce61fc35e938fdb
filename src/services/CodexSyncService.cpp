#include "CodexSyncService.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "ClaudeSettingsService.h"
#include "LoginShell.h"
#include "SkillConfigService.h"

#include <QDir>
#include <QFile>

CodexSyncService::CodexSyncService(const SkillConfigService& skillConfigService,
                                   const ClaudeSettingsService& settingsService)
    : m_skillConfigService(skillConfigService)
    , m_settingsService(settingsService)
{
}

QString CodexSyncService::hookScriptPath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/hooks/sync-skills-to-codex.sh");
}

QString CodexSyncService::scriptText(const QString& homeWithSlash)
{
    // The home folder is fixed when the sync is switched on; it is quoted so any folder name works.
    const QStringList lines = {
        QStringLiteral("#!/bin/bash"),
        QStringLiteral("# Syncs Claude Code skills to Codex CLI via symlinks."),
        QStringLiteral("# Installed by Brindlow. Do not edit manually."),
        QString(),
        QStringLiteral("CLAUDE_SKILLS=") + LoginShell::quote(homeWithSlash + QStringLiteral(".claude/skills")),
        QStringLiteral("CODEX_SKILLS=") + LoginShell::quote(homeWithSlash + QStringLiteral(".codex/skills")),
        QString(),
        QStringLiteral("[ ! -d \"$CLAUDE_SKILLS\" ] && exit 0"),
        QStringLiteral("mkdir -p \"$CODEX_SKILLS\""),
        QString(),
        QStringLiteral("for skill_dir in \"$CLAUDE_SKILLS\"/*/; do"),
        QStringLiteral("    [ ! -d \"$skill_dir\" ] && continue"),
        QStringLiteral("    [ ! -f \"$skill_dir/SKILL.md\" ] && continue"),
        QStringLiteral("    skill_name=\"$(basename \"$skill_dir\")\""),
        QStringLiteral("    target=\"$CODEX_SKILLS/$skill_name\""),
        QStringLiteral("    [ -e \"$target\" ] && continue"),
        QStringLiteral("    ln -s \"$skill_dir\" \"$target\""),
        QStringLiteral("done"),
    };
    return lines.join(QLatin1Char('\n'));
}

Result<void> CodexSyncService::installSyncScript() const
{
    const QString path = hookScriptPath();
    AtomicFile::Options options;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString home = QDir::homePath();
    const QString homeWithSlash = home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/');
    if (const Result<void> written = AtomicFile::write(path, scriptText(homeWithSlash).toUtf8(), options); !written.ok())
        return Failure {QStringLiteral("The Codex skill sync could not be switched on: %1").arg(written.error())};
    return {};
}

Result<void> CodexSyncService::enable() const
{
    m_skillConfigService.syncAllSkillsToCodex();
    Result<void> result = installSyncScript();
    if (result.ok()) {
        if (const auto registered = m_settingsService.setCodexSyncHook(true, hookScriptPath()); !registered.ok())
            result = failureOf(registered.reason());
    }
    if (!result.ok()) {
        QFile::remove(hookScriptPath());
        m_skillConfigService.unsyncAllSkillsFromCodex();
    }
    return result;
}

Result<void> CodexSyncService::disable() const
{
    if (const auto removed = m_settingsService.setCodexSyncHook(false, QString()); !removed.ok())
        return failureOf(removed.reason());
    QFile::remove(hookScriptPath());
    m_skillConfigService.unsyncAllSkillsFromCodex();
    return {};
}
