#include "MemoryIndexFile.h"

#include "AtomicFile.h"
#include "MemoryFileName.h"
#include "Utf8Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <condition_variable>
#include <mutex>

namespace {

const QLatin1String kHeading("# Memory Index\n\n");
// An index is a short list; anything larger is not ours to rewrite.
constexpr qint64 kMaxIndexBytes = 8 * 1024 * 1024;

// The folders whose lock is taken. A folder's lock is a name in a set rather than a mutex object, so
// nothing has to be kept per folder once nobody holds it.
std::mutex g_lockedFoldersMutex;
std::condition_variable g_folderReleased;
QSet<QString> g_lockedFolders;

QString folderKey(const QString& memoryFolder)
{
    return QDir::cleanPath(QDir(memoryFolder).absolutePath());
}

std::optional<QString> readIndex(const QString& memoryFolder)
{
    const auto read = Utf8Text::readFile(MemoryIndexFile::path(memoryFolder), kMaxIndexBytes);
    if (const auto* text = std::get_if<QString>(&read))
        return *text;
    return std::nullopt;
}

}  // namespace

namespace MemoryIndexFile {

QString path(const QString& memoryFolder)
{
    return memoryFolder + QLatin1Char('/') + QLatin1String(MemoryFileName::kIndexFileName);
}

FolderLock::FolderLock(const QString& memoryFolder) : m_folder(folderKey(memoryFolder))
{
    std::unique_lock lock(g_lockedFoldersMutex);
    g_folderReleased.wait(lock, [this] { return !g_lockedFolders.contains(m_folder); });
    g_lockedFolders.insert(m_folder);
}

FolderLock::~FolderLock()
{
    {
        std::lock_guard lock(g_lockedFoldersMutex);
        g_lockedFolders.remove(m_folder);
    }
    g_folderReleased.notify_all();
}

std::optional<QString> writeLocked(const QString& memoryFolder, const QString& text)
{
    QString error;
    if (!AtomicFile::write(path(memoryFolder), text.toUtf8(), &error))
        return error;
    return std::nullopt;
}

std::optional<QString> append(const QString& memoryFolder, const QString& fileName, const QString& description)
{
    const FolderLock lock(memoryFolder);
    QString current;
    if (QFileInfo::exists(path(memoryFolder))) {
        const std::optional<QString> read = readIndex(memoryFolder);
        if (!read)
            return QStringLiteral("The memory index %1 could not be read; fix or remove it, then try again.")
                .arg(path(memoryFolder));
        current = *read;
    } else {
        current = kHeading;
    }
    if (!current.isEmpty() && !current.endsWith(QLatin1Char('\n')))
        current += QLatin1Char('\n');
    return writeLocked(memoryFolder, current + text({{fileName, description}}).mid(kHeading.size()));
}

std::optional<QString> remove(const QString& memoryFolder, const QString& fileName)
{
    const FolderLock lock(memoryFolder);
    const std::optional<QString> current = readIndex(memoryFolder);
    if (!current)
        return std::nullopt;
    const QString marker = QLatin1Char('[') + fileName + QLatin1Char(']');
    QStringList kept;
    for (const QString& line : current->split(QLatin1Char('\n'))) {
        if (!line.contains(marker))
            kept << line;
    }
    return writeLocked(memoryFolder, kept.join(QLatin1Char('\n')));
}

QString text(const QList<Entry>& entries)
{
    QString result = kHeading;
    for (const auto& [fileName, description] : entries)
        result += QStringLiteral("- [%1](%1) - %2\n").arg(fileName, description);
    return result;
}

}  // namespace MemoryIndexFile
