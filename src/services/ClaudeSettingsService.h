#pragma once

#include "ClaudeSettingsError.h"
#include "NotificationHookReading.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

// Brindlow's own hook groups in the `claude` tool's settings file `~/.claude/settings.json`.
//
// The file belongs to the user and to the tool: Brindlow adds and removes only groups of its three
// families (skill usage, Codex skill sync, notifications) and keeps every other key, value and key order
// as it was. A group belongs to a family when one of its commands contains the family's marker text.
// Every call reads the file anew; a write re-reads it, changes only "hooks" and replaces it atomically.
// A file that exists but is not a JSON object reads as empty and is never written; so does one that is
// no regular file, is larger than kMaxFileBytes or nests lists and objects deeper than kMaxNesting
// (whose parse and copies would exhaust the stack).
class ClaudeSettingsService {
public:
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr int kMaxNesting = 128;

    // Any instance behaves the same; this is the one the application passes around.
    static ClaudeSettingsService& shared();

    // `$HOME/.claude/settings.json`.
    static QString settingsFilePath();

    // The whole file as an object; empty when it is missing, unreadable or not a JSON object.
    nlohmann::ordered_json loadSettings() const;
    // Fails with why the file cannot be used (it is then never written); succeeds when it is missing
    // or usable.
    Result<void, ClaudeSettingsError> checkFile() const;
    // The "hooks" object; empty when absent or not an object.
    nlohmann::ordered_json getHooks() const;

    bool hasSkillUsageHook() const;
    // The first "PostToolUse" command that mentions the skill-usage script.
    std::optional<QString> skillUsageHookCommand() const;
    [[nodiscard]] Result<void, ClaudeSettingsError> setSkillUsageHook(bool enabled, const QString& scriptPath) const;

    bool hasCodexSyncHook() const;
    [[nodiscard]] Result<void, ClaudeSettingsError> setCodexSyncHook(bool enabled, const QString& scriptPath) const;

    bool hasNotificationHook(const QString& event) const;
    // Switching on replaces an earlier notification group of that event. An empty sound means none.
    [[nodiscard]] Result<void, ClaudeSettingsError> setNotificationHook(const QString& event, bool enabled,
                                                                      const QString& message,
                                                                      const std::optional<QString>& sound) const;
    std::optional<QString> getNotificationMessage(const QString& event) const;
    std::optional<QString> getNotificationSound(const QString& event) const;
    // All of the above for each of `events` from a single reading of the file, so the answers agree.
    QHash<QString, NotificationHookReading> readNotificationHooks(const QStringList& events) const;

    // The command line a hook runs for a script: the path as one double-quoted shell word.
    static QString scriptCommand(const QString& scriptPath);
    // A desktop notification titled "Claude Code", with a theme sound when the sound player is present.
    static QString notificationCommand(const QString& message, const std::optional<QString>& sound);
};
