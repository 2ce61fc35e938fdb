/*
 * Passes messages to a queued, time-stamping log file, and can create that file early so that it
 * is there to open before the first message.
 */
#include "MemoryExtractionLog.h"

#include "AppPaths.h"
#include "AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>


MemoryExtractionLog& MemoryExtractionLog::shared()
{
    // Built on the first call; C++ makes this initialization thread-safe, so workers may make the
    // first call together.
    static MemoryExtractionLog log;
    return log;
}

MemoryExtractionLog::MemoryExtractionLog(QString filePath) : m_file(std::move(filePath))
{
}

void MemoryExtractionLog::log(const QString& message)
{
    m_file.log(message);
}

void MemoryExtractionLog::waitForPendingWrites()
{
    m_file.waitForPendingWrites();
}

QString MemoryExtractionLog::logFilePath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/logs/memory-extraction.log");
}

Result<void> MemoryExtractionLog::ensureFileExists()
{
    const QString path = logFilePath();
    if (QFileInfo::exists(path))
        return {};
    // A log that a writer creates meanwhile is left as it is.
    const Result<void, AtomicFile::NotPlaced> created = AtomicFile::createNew(path, QByteArray());
    // If another writer creates the log between the check and createNew, `existed` is set, which
    // counts as success.
    if (created.ok() || created.reason().existed)
        return {};
    return failureOf(created.reason());
}

