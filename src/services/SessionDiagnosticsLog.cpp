/*
 * Puts the instance tag fixed at construction before each message and hands the line to the
 * stamped file, which does the queueing and writing. Separately, it turns raw wait statuses into
 * text for such lines.
 */
#include "SessionDiagnosticsLog.h"

#include "AppPaths.h"

#include <string.h>
#include <unistd.h>

namespace {

QString signalName(int number)
{
    // The text may sit in a buffer that a later strsignal() call overwrites, so it is copied into
    // a QString at once.
    const char* description = strsignal(number);
    return description ? QString::fromLocal8Bit(description) : QStringLiteral("signal %1").arg(number);
}

}  // namespace

SessionDiagnosticsLog& SessionDiagnosticsLog::shared()
{
    static SessionDiagnosticsLog log;
    return log;
}

SessionDiagnosticsLog::SessionDiagnosticsLog(QString filePath, QString instanceTag)
    : m_instanceTag(std::move(instanceTag)), m_file(std::move(filePath))
{
}

QString SessionDiagnosticsLog::logFilePath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/logs/session-diagnostics.log");
}

QString SessionDiagnosticsLog::defaultInstanceTag()
{
    return instanceTag(AppPaths::applicationId(), qint64(getpid()));
}

QString SessionDiagnosticsLog::instanceTag(const QString& applicationId, qint64 processId)
{
    const bool development = applicationId.endsWith(QLatin1String(".dev"));
    return (development ? QStringLiteral("dev") : QStringLiteral("app")) + QLatin1Char(':') + QString::number(processId);
}

void SessionDiagnosticsLog::log(const QString& message)
{
    // Both values go into one arg() call, so a "%1" inside the message stays as written.
    m_file.log(QStringLiteral("[%1] %2").arg(m_instanceTag, message));
}

void SessionDiagnosticsLog::waitForPendingWrites()
{
    m_file.waitForPendingWrites();
}

QString SessionDiagnosticsLog::describeExitCode(std::optional<int> status)
{
    if (!status)
        return QStringLiteral("nil");
    const int raw = *status;
    // The low seven bits hold the terminating signal; the core-dump bit 0x80 is masked off, so raw
    // 139 gives signal 11.
    const int signal = raw & 0x7f;
    if (signal != 0)
        return QStringLiteral("raw %1 = killed by signal %2 (%3)").arg(raw).arg(signal).arg(signalName(signal));
    const int code = (raw >> 8) & 0xff;
    if (code <= 128)
        return QStringLiteral("raw %1 = exit %2").arg(raw).arg(code);
    // Shells report a command killed by signal n as 128+n: raw 36608 is exit 143, hence signal 15.
    // Exit 128 itself would mean signal 0, so it counts as a plain exit.
    const int shellSignal = code - 128;
    return QStringLiteral("raw %1 = exit %2 (128+%3 \u2192 %4)").arg(raw).arg(code).arg(shellSignal).arg(signalName(shellSignal));
}
