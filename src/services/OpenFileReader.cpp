#include "OpenFileReader.h"

#include "RegularFile.h"
#include "Utf8Text.h"

#include <QFile>
#include <QFileInfo>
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

FileKind OpenFileReader::kindOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    const FileKind byExtension = fileKindFromExtension(extension);
    if (byExtension == FileKind::Text)
        return byExtension;
    // Anything but a regular file (a FIFO would block the read) keeps its extension's kind.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return byExtension;
    return fileKindFromExtensionAndHead(extension, file.read(4096));
}

void OpenFileReader::readLater(const QString& path, Done done)
{
    m_pool.start([this, path, done = std::move(done)] {
        const FileKind kind = kindOf(path);
        Content content = read(path, kind);
        // Queued events for a reader that is going are dropped with it.
        QMetaObject::invokeMethod(
            this, [done, kind, content = std::move(content)] { done(kind, content); }, Qt::QueuedConnection);
    });
}

void OpenFileReader::waitForReads()
{
    m_pool.waitForDone();
}
