#include "MemoryExtractionLog.h"

#include "AppPaths.h"
#include "AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <mutex>

namespace {

std::mutex g_appendMutex;

}  // namespace

QString MemoryExtractionLog::logFilePath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/logs/memory-extraction.log");
}

bool MemoryExtractionLog::ensureFileExists(QString* error)
{
    const QString path = logFilePath();
    if (QFileInfo::exists(path))
        return true;
    bool existed = false;
    // A log that a writer creates meanwhile is left as it is.
    return AtomicFile::createNew(path, QByteArray(), error, &existed) || existed;
}

void MemoryExtractionLog::log(const QString& line)
{
    const QString stamp = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QByteArray entry = QStringLiteral("[%1] %2\n").arg(stamp, line).toUtf8();
    std::lock_guard lock(g_appendMutex);
    const QString path = logFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(entry);
}
