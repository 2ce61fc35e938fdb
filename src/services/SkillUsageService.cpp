/*
 * Keeps per-skill use counts and dated uses in memory, filled from a JSON-lines log, and manages
 * the hook script that writes that log. The two sides meet only at logFilePath(): installHook()
 * bakes that path into the script, and loadUsageCounts() later parses what the script appended.
 * Loading replaces the counts and entries as a whole, so callers ask for a load and then follow
 * the signals.
 */
#include "SkillUsageService.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "ClaudeSettingsService.h"
#include "Logger.h"
#include "RegularFile.h"
#include "ShellCommandLine.h"
#include "SkillUsageLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const Logger kLog(QStringLiteral("SkillUsageService"));

// The log path sits inside a Python single-quoted string inside the shell's double-quoted program text:
// escaped for Python first (line breaks too, which would end its line), then for the shell, so that no
// folder name can end either string early.
QString embeddedPath(const QString& path)
{
    QString python = path;
    // Backslashes go first: later, this would also double the ones added below. A folder named
    // it's becomes it\'s; doubled afterwards it would be it\\'s, where the quote ends the Python
    // string.
    python.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    python.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    python.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    python.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    const QString shellWord = ShellCommandLine::quoteWord(python);
    // The outer pair of quotes is dropped because the path lands inside program text that
    // scriptText() already quotes.
    return shellWord.mid(1, shellWord.size() - 2);
}

}  // namespace

// Only a reference is kept, so settingsService must outlive this object.
SkillUsageService::SkillUsageService(const ClaudeSettingsService& settingsService, QObject* parent)
    : QObject(parent), m_settingsService(settingsService)
{
}

QList<SkillUsageEntry> SkillUsageService::entries(const std::optional<QDateTime>& since) const
{
    if (!since)
        return m_usageEntries;
    QList<SkillUsageEntry> kept;
    for (const SkillUsageEntry& entry : m_usageEntries) {
        if (entry.date >= *since)
            kept.append(entry);
    }
    return kept;
}

void SkillUsageService::loadUsageCounts()
{
    // Asked again each time a view of the counts is shown: a log of up to kMaxLogBytes is read only
    // when the tool has written to it since.
    const QFileInfo info(logFilePath());
    const std::optional<std::pair<qint64, QDateTime>> stamp =
        info.exists() ? std::make_optional(std::make_pair(info.size(), info.lastModified())) : std::nullopt;
    // A missing log has no stamp and never takes this shortcut, so a deleted log still clears the
    // counts below. The signal goes out even when nothing was read.
    if (m_loadedLog && stamp == m_loadedLog) {
        emit usageEntriesChanged();
        return;
    }
    // The stamp was taken before the read: a line appended in between makes the next stamp differ,
    // so the log is read again rather than the line being missed.
    m_loadedLog = stamp;
    SkillUsageLog log;
    const auto read = RegularFile::read(logFilePath(), kMaxLogBytes);
    if (read.ok())
        log = SkillUsageLog::parse(read.value());
    // A directly connected slot of usageCountsChanged() runs before m_usageEntries is replaced, so
    // it still sees the earlier entries.
    if (log.counts != m_usageCounts) {
        m_usageCounts = log.counts;
        emit usageCountsChanged();
    }
    m_usageEntries = log.entries;
    emit usageEntriesChanged();
}

QString SkillUsageService::hookScriptPath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/hooks/log-skill-usage.sh");
}

QString SkillUsageService::logFilePath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/skill_usage.jsonl");
}

QString SkillUsageService::scriptText(const QString& logPath)
{
    const QString path = embeddedPath(logPath);
    // The Python program is one double-quoted shell argument, so its own strings use single
    // quotes; a double quote would end it. Input that names no skill exits with success and logs
    // nothing. chr(10) gives the newline without a backslash for shell and Python to interpret.
    return QStringList {
        QStringLiteral("#!/bin/bash"),
        QStringLiteral("python3 -c \""),
        QStringLiteral("import sys, json, datetime, os"),
        QStringLiteral("data = json.load(sys.stdin)"),
        QStringLiteral("skill = data.get('tool_input', {}).get('skill', '')"),
        QStringLiteral("if not skill:"),
        QStringLiteral("    sys.exit(0)"),
        QStringLiteral("ts = datetime.datetime.utcnow().strftime('%Y-%m-%dT%H:%M:%SZ')"),
        QStringLiteral("entry = json.dumps({'timestamp': ts, 'skill': skill})"),
        QStringLiteral("log_dir = os.path.dirname('") + path + QStringLiteral("')"),
        QStringLiteral("os.makedirs(log_dir, exist_ok=True)"),
        QStringLiteral("with open('") + path + QStringLiteral("', 'a') as f:"),
        QStringLiteral("    f.write(entry + chr(10))"),
        QStringLiteral("\""),
    }
        .join(QLatin1Char('\n'));
}

Result<void, ClaudeSettingsError> SkillUsageService::installHook() const
{
    const QString script = hookScriptPath();
    AtomicFile::Options options;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    (void)AtomicFile::write(script, scriptText(logFilePath()).toUtf8(), options);
    // Registered after the write, so that the tool is not pointed at the script before the attempt
    // to create it.
    Result<void, ClaudeSettingsError> registered = m_settingsService.setSkillUsageHook(true, script);
    if (!registered.ok())
        kLog.warning(QStringLiteral("Could not register the skill-usage hook: ") + registered.reason().message());
    return registered;
}

Result<void, ClaudeSettingsError> SkillUsageService::uninstallHook() const
{
    Result<void, ClaudeSettingsError> removed = m_settingsService.setSkillUsageHook(false, QString());
    if (!removed.ok()) {
        kLog.warning(QStringLiteral("Could not remove the skill-usage hook: ") + removed.reason().message());
        return removed;
    }
    QFile::remove(hookScriptPath());
    return removed;
}
