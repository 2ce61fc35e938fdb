#pragma once

#include "ClaudeSettingsError.h"
#include "SkillUsageEntry.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class ClaudeSettingsService;

// Counts how often the `claude` tool uses each skill: a hook script that the tool runs after every use
// of its Skill tool appends one line to `skill_usage.jsonl`. Built with no counts and no entries; the
// log is not watched, so they change only when loadUsageCounts() reads it again.
class SkillUsageService : public QObject {
    Q_OBJECT
public:
    // Beyond this the log is not read: about four million uses.
    static constexpr qint64 kMaxLogBytes = 256 * 1024 * 1024;

    explicit SkillUsageService(const ClaudeSettingsService& settingsService, QObject* parent = nullptr);

    // Uses per skill name; a name that is absent has no use.
    const QMap<QString, int>& usageCounts() const { return m_usageCounts; }
    int usageCount(const QString& skill) const { return m_usageCounts.value(skill, 0); }
    // The uses with a readable time, in the order of the log.
    const QList<SkillUsageEntry>& usageEntries() const { return m_usageEntries; }
    // All entries without a start; else those dated at or after it.
    QList<SkillUsageEntry> entries(const std::optional<QDateTime>& since) const;
    // Reads the log again. A missing, unreadable or non-UTF-8 log leaves no counts and no entries.
    void loadUsageCounts();

    // `<app support>/hooks/log-skill-usage.sh` and `<app support>/skill_usage.jsonl`.
    static QString hookScriptPath();
    static QString logFilePath();
    // The hook script that appends to the log at `logPath`.
    static QString scriptText(const QString& logPath);

    // Writes the script (mode 0755) and registers it as the tool's skill-usage hook, replacing any
    // earlier registration. Failures to write the script are ignored; the registration is still made.
    // Fails with why the registration failed (also logged).
    Result<void, ClaudeSettingsError> installHook() const;
    // Removes the registration, then the script. When the settings file cannot be changed the script
    // stays, so the hook that is still registered keeps working; the result then says why.
    Result<void, ClaudeSettingsError> uninstallHook() const;

signals:
    void usageCountsChanged();
    void usageEntriesChanged();

private:
    const ClaudeSettingsService& m_settingsService;
    QMap<QString, int> m_usageCounts;
    QList<SkillUsageEntry> m_usageEntries;
    // The log as it was when last read (size and change time); a log that has not changed since is
    // not read again.
    std::optional<std::pair<qint64, QDateTime>> m_loadedLog;
};
