#pragma once

#include <QString>

#include <optional>

class ClaudeSettingsService;
class CodexSyncService;

// The switch that keeps the user's skills linked for the `codex` tool: on exactly while its hook is in
// the `claude` tool's settings file.
class CodexSkillSync {
public:
    CodexSkillSync(const CodexSyncService& service, const ClaudeSettingsService& settings);

    // Read from the settings file each time.
    bool isOn() const;
    // Switches the sync on or off; on failure nothing changed and the text says why.
    [[nodiscard]] std::optional<QString> setOn(bool on) const;

private:
    const CodexSyncService& m_service;
    const ClaudeSettingsService& m_settings;
};
