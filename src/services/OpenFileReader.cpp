/*
 * Settles a file's kind from its extension and, if need be, its first bytes, then reads it in a
 * worker job that hands the outcome to a callback.
 */
#include "OpenFileReader.h"

#include "RegularFile.h"
#include "Utf8Text.h"

#include <QFile>
#include <QFileInfo>

OpenFileReader::OpenFileReader(QObject* parent) : QObject(parent) {}

OpenFileReader::~OpenFileReader() = default;

OpenFileReader::Content OpenFileReader::read(const QString& path, FileKind kind)
{
    if (kind == FileKind::Text)
        return Utf8Text::readFile(path, kMaxTextBytes);
    // Other kinds return no content: an empty string means the check passed, an error says why it
    // did not.
    if (const Result<void, FileReadError> checked = RegularFile::check(path); !checked.ok())
        return checked.reason();
    return QString();
}

FileKind OpenFileReader::kindOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    const FileKind byExtension = fileKindFromExtension(extension);
    // A text extension is final, so such a file is not opened here.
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
    m_worker.run([path, done = std::move(done)]() -> BackgroundWorker::Finish {
        const FileKind kind = kindOf(path);
        Content content = read(path, kind);
        // The job returns the callback bound to its outcome instead of calling it, which leaves
        // the call to the worker.
        return [done, kind, content = std::move(content)] { done(kind, content); };
    });
}

void OpenFileReader::readTextLater(const QString& path, std::function<void(const Content&)> done)
{
    m_worker.run([path, done = std::move(done)]() -> BackgroundWorker::Finish {
        // Read as text whatever the extension, so kindOf is skipped.
        Content content = read(path, FileKind::Text);
        return [done, content = std::move(content)] { done(content); };
    });
}

void OpenFileReader::waitForReads()
{
    m_worker.waitForWork();
}
