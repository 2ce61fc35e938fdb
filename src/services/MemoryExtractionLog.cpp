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

bool MemoryExtractionLog::ensureFileExists(QString* error)
{
    const QString path = logFilePath();
    if (QFileInfo::exists(path))
        return true;
    bool existed = false;
    // A log that a writer creates meanwhile is left as it is.
    return AtomicFile::createNew(path, QByteArray(), error, &existed) || existed;
}

