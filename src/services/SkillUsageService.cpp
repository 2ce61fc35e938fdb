#include "SkillUsageService.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "ClaudeSettingsService.h"
#include "Logger.h"

#include <QFile>
#include <QStringList>

namespace {

const Logger kLog(QStringLiteral("SkillUsageService"));

// The log path sits inside a Python single-quoted string inside the shell's double-quoted program text:
// escaped for Python first, then for the shell, so that no folder name can end either string early.
QString embeddedPath(const QString& path)
{
    QString python = path;
    python.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    python.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    QString shell;
    for (const QChar character : python) {
        if (character == QLatin1Char('\\') || character == QLatin1Char('$') || character == QLatin1Char('`')
            || character == QLatin1Char('"'))
            shell += QLatin1Char('\\');
        shell += character;
    }
    return shell;
}

}  // namespace

SkillUsageService::SkillUsageService(const ClaudeSettingsService& settingsService) : m_settingsService(settingsService)
{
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

void SkillUsageService::installHook() const
{
    const QString script = hookScriptPath();
    AtomicFile::Options options;
    options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    AtomicFile::write(script, scriptText(logFilePath()).toUtf8(), nullptr, options);
    if (const auto error = m_settingsService.setSkillUsageHook(true, script))
        kLog.warning(QStringLiteral("Could not register the skill-usage hook: ") + error->message());
}

void SkillUsageService::uninstallHook() const
{
    if (const auto error = m_settingsService.setSkillUsageHook(false, QString())) {
        kLog.warning(QStringLiteral("Could not remove the skill-usage hook: ") + error->message());
        return;
    }
    QFile::remove(hookScriptPath());
}
