#pragma once

#include "Result.h"

#include <QString>

class ClaudeSettingsService;
class SkillConfigService;

// Makes the user's skills visible to the `codex` tool as links in `~/.codex/skills`, and keeps doing so:
// a script in Brindlow's "hooks" folder, run by the `claude` tool's "Stop" hook, links new skills.
// The sync is on exactly while that hook is in the tool's settings file.
class CodexSyncService {
public:
    CodexSyncService(const SkillConfigService& skillConfigService, const ClaudeSettingsService& settingsService);

    // Links the current skills, writes the script and adds the hook. On failure nothing stays switched
    // on and the result says why.
    [[nodiscard]] Result<void> enable() const;
    // Removes the hook, then the script and the links. When the hook cannot be removed, nothing is.
    [[nodiscard]] Result<void> disable() const;

    // `<app support>/hooks/sync-skills-to-codex.sh`.
    static QString hookScriptPath();
    // The script for a home folder path that ends with a slash.
    static QString scriptText(const QString& homeWithSlash);

private:
    Result<void> installSyncScript() const;

    const SkillConfigService& m_skillConfigService;
    const ClaudeSettingsService& m_settingsService;
};
