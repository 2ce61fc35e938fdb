#include "SessionDiagnosticsLog.h"

#include "AppPaths.h"
#include "AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string.h>
#include <unistd.h>

namespace {

QString signalName(int number)
{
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
    : m_filePath(std::move(filePath)), m_instanceTag(std::move(instanceTag))
{
    m_worker.setMaxThreadCount(1);
}

SessionDiagnosticsLog::~SessionDiagnosticsLog()
{
    m_worker.waitForDone();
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
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QByteArray line = QStringLiteral("[%1] [%2] %3\n").arg(stamp, m_instanceTag, message).toUtf8();
    // One worker thread takes the tasks first in, first out, so lines keep the order of the calls.
    m_worker.start([this, line] { append(line); });
}

void SessionDiagnosticsLog::waitForPendingWrites()
{
    m_worker.waitForDone();
}

void SessionDiagnosticsLog::append(const QByteArray& line) const
{
    if (!QFileInfo::exists(m_filePath))
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line);
    file.close();
    trimIfNeeded();
}

void SessionDiagnosticsLog::trimIfNeeded() const
{
    const QFileInfo info(m_filePath);
    if (!info.exists() || info.size() <= maxFileSize)
        return;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray kept = file.readAll().right(int(trimmedSize));
    file.close();
    const int firstLineFeed = kept.indexOf('\n');
    if (firstLineFeed >= 0)
        kept.remove(0, firstLineFeed + 1);
    AtomicFile::write(m_filePath, kept);
}

QString SessionDiagnosticsLog::describeExitCode(std::optional<int> status)
{
    if (!status)
        return QStringLiteral("nil");
    const int raw = *status;
    const int signal = raw & 0x7f;
    if (signal != 0)
        return QStringLiteral("raw %1 = killed by signal %2 (%3)").arg(raw).arg(signal).arg(signalName(signal));
    const int code = (raw >> 8) & 0xff;
    if (code <= 128)
        return QStringLiteral("raw %1 = exit %2").arg(raw).arg(code);
    const int shellSignal = code - 128;
    return QStringLiteral("raw %1 = exit %2 (128+%3 \u2192 %4)").arg(raw).arg(code).arg(shellSignal).arg(signalName(shellSignal));
}
