#include "StampedLogFile.h"

#include "AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

StampedLogFile::StampedLogFile(QString filePath) : m_filePath(std::move(filePath)), m_worker(1) {}

// The worker waits for the queued lines as it goes, so that quitting loses none.
StampedLogFile::~StampedLogFile() = default;

void StampedLogFile::log(const QString& message)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QByteArray line = QStringLiteral("[%1] %2\n").arg(stamp, message).toUtf8();
    // One worker thread takes the tasks first in, first out, so lines keep the order of the calls.
    m_worker.runFromAnyThread([this, line] { append(line); });
}

void StampedLogFile::waitForPendingWrites()
{
    m_worker.waitForWork();
}

void StampedLogFile::append(const QByteArray& line) const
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

void StampedLogFile::trimIfNeeded() const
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
    (void)AtomicFile::write(m_filePath, kept);
}
