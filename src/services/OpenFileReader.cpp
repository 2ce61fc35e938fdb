#include "OpenFileReader.h"

#include "RegularFile.h"
#include "Utf8Text.h"

#include <QMetaObject>

OpenFileReader::OpenFileReader(QObject* parent) : QObject(parent)
{
    // One thread keeps the results in the order of the requests.
    m_pool.setMaxThreadCount(1);
}

OpenFileReader::~OpenFileReader()
{
    m_pool.waitForDone();
}

OpenFileReader::Content OpenFileReader::read(const QString& path, FileKind kind)
{
    if (kind == FileKind::Text)
        return Utf8Text::readFile(path, kMaxTextBytes);
    if (const std::optional<FileReadError> error = RegularFile::check(path))
        return *error;
    return QString();
}

void OpenFileReader::readLater(const QString& path, FileKind kind, Done done)
{
    m_pool.start([this, path, kind, done = std::move(done)] {
        Content content = read(path, kind);
        // Queued events for a reader that is going are dropped with it.
        QMetaObject::invokeMethod(
            this, [done, content = std::move(content)] { done(content); }, Qt::QueuedConnection);
    });
}

void OpenFileReader::waitForReads()
{
    m_pool.waitForDone();
}
