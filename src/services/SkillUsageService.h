#pragma once

#include <QString>

class ClaudeSettingsService;

// Counts how often the `claude` tool uses each skill: a hook script that the tool runs after every use
// of its Skill tool appends one line to `skill_usage.jsonl`. Built with no counts and no entries.
class SkillUsageService {
public:
    explicit SkillUsageService(const ClaudeSettingsService& settingsService);

    // `<app support>/hooks/log-skill-usage.sh` and `<app support>/skill_usage.jsonl`.
    static QString hookScriptPath();
    static QString logFilePath();
    // The hook script that appends to the log at `logPath`.
    static QString scriptText(const QString& logPath);

    // Writes the script (mode 0755) and registers it as the tool's skill-usage hook, replacing any
    // earlier registration. Failures to write the script are ignored; the registration is still made.
    void installHook() const;
    // Removes the registration, then the script. When the settings file cannot be changed the script
    // stays, so the hook that is still registered keeps working.
    void uninstallHook() const;

private:
    const ClaudeSettingsService& m_settingsService;
};
