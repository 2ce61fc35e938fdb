#include "MemoryIndexFile.h"

#include "FolderHandle.h"
#include "Logger.h"
#include "MemoryFileName.h"
#include "NoticeChannel.h"
#include "Utf8Text.h"

#include <QDir>
#include <QSet>
#include <QStringList>

#include <condition_variable>
#include <mutex>

namespace {

const QLatin1String kHeading("# Memory Index\n\n");
// An index is a short list; anything larger is not ours to rewrite.
constexpr qint64 kMaxIndexBytes = 8 * 1024 * 1024;
const QString kIndexName = QLatin1String(MemoryFileName::kIndexFileName);

const Logger kLog(QStringLiteral("Memory"));

// The folders whose lock is taken. A folder's lock is a name in a set rather than a mutex object, so
// nothing has to be kept per folder once nobody holds it.
std::mutex g_lockedFoldersMutex;
std::condition_variable g_folderReleased;
QSet<QString> g_lockedFolders;

QString folderKey(const QString& memoryFolder)
{
    return QDir::cleanPath(QDir(memoryFolder).absolutePath());
}

// The index's text: nothing without an index, the error when it is a link or the system refuses it.
// An index that cannot be decoded, is too large or is no regular file is moved aside first, so that
// what it held is kept when a new one is written.
Result<std::optional<QString>> readOrKeepAside(const FolderHandle& folder, const NoticeChannel* notices)
{
    const auto read = folder.read(kIndexName, kMaxIndexBytes);
    const FileReadError* refused = read.ok() ? nullptr : &read.reason();
    if (!refused) {
        if (std::optional<QString> text = Utf8Text::decode(read.value()))
            return text;
    } else if (refused->reason == FileReadError::Reason::Missing) {
        return std::optional<QString>();
    } else if (refused->reason == FileReadError::Reason::Unreadable
               || refused->detail == QLatin1String("a symbolic link")) {
        return Failure {QStringLiteral("The memory index %1 could not be read (%2); fix or remove it, then try again.")
                            .arg(refused->path, refused->reasonText())};
    }
    const Result<QString> keptAside = folder.keepAside(kIndexName);
    if (!keptAside.ok())
        return keptAside.reason();
    const QString& kept = keptAside.value();
    kLog.warning(QStringLiteral("Kept the memory index that could not be read as %1").arg(folder.filePath(kept)));
    if (notices)
        notices->tell(QStringLiteral("%1. It was kept as %2 and a new index was written; copy what you need "
                                     "from it, then delete it.")
                          .arg(refused ? refused->message()
                                       : FileReadError {FileReadError::Reason::NotUtf8, folder.filePath(kIndexName)}.message(),
                               folder.filePath(kept)));
    return std::optional<QString>();
}

// The description as one line: a line break in it would add lines of its own to the index.
QString oneLine(QString description)
{
    for (QChar& character : description) {
        const char16_t code = character.unicode();
        if (code == u'\n' || code == u'\r' || code == u'\v' || code == u'\f' || code == 0x85 || code == 0x2028
            || code == 0x2029)
            character = QLatin1Char(' ');
    }
    return description;
}

// What an index line holds of the file it lists.
QString listingMarker(const QString& fileName)
{
    return QLatin1Char('[') + fileName + QLatin1Char(']');
}

}  // namespace

namespace MemoryIndexFile {

namespace {

// Adds the entries' lines at the end of the index; the caller holds the folder's lock.
Result<void> appendLocked(const FolderHandle& memoryFolder, const QList<Entry>& entries, const NoticeChannel* notices)
{
    const auto read = readOrKeepAside(memoryFolder, notices);
    if (!read.ok())
        return read.reason();
    QString current = read.value().value_or(kHeading);
    if (!current.isEmpty() && !current.endsWith(QLatin1Char('\n')))
        current += QLatin1Char('\n');
    return memoryFolder.replace(kIndexName, (current + text(entries).mid(kHeading.size())).toUtf8());
}

}  // namespace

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

Result<void> writeLocked(const FolderHandle& memoryFolder, const QString& text, const NoticeChannel* notices)
{
    if (memoryFolder.contains(kIndexName)) {
        const auto current = readOrKeepAside(memoryFolder, notices);
        if (!current.ok())
            return current.reason();
    }
    return memoryFolder.replace(kIndexName, text.toUtf8());
}

Result<void> append(const FolderHandle& memoryFolder, const QString& fileName, const QString& description,
                    const NoticeChannel* notices)
{
    const FolderLock lock(memoryFolder.path());
    return appendLocked(memoryFolder, {{fileName, description}}, notices);
}

Result<void> addMissingLocked(const FolderHandle& memoryFolder, const QList<Entry>& entries,
                              const NoticeChannel* notices)
{
    const auto read = memoryFolder.read(kIndexName, kMaxIndexBytes);
    const std::optional<QString> current = read.ok() ? Utf8Text::decode(read.value()) : std::nullopt;
    QList<Entry> missing;
    for (const Entry& entry : entries) {
        if (!current || !current->contains(listingMarker(entry.first)))
            missing.append(entry);
    }
    if (missing.isEmpty())
        return {};
    return appendLocked(memoryFolder, missing, notices);
}

Result<void> remove(const FolderHandle& memoryFolder, const QString& fileName)
{
    const FolderLock lock(memoryFolder.path());
    const auto read = memoryFolder.read(kIndexName, kMaxIndexBytes);
    const std::optional<QString> current = read.ok() ? Utf8Text::decode(read.value()) : std::nullopt;
    if (!current)
        return {};
    const QString marker = listingMarker(fileName);
    QStringList kept;
    for (const QString& line : current->split(QLatin1Char('\n'))) {
        if (!line.contains(marker))
            kept << line;
    }
    return memoryFolder.replace(kIndexName, kept.join(QLatin1Char('\n')).toUtf8());
}

QString text(const QList<Entry>& entries)
{
    QString result = kHeading;
    for (const auto& [fileName, description] : entries)
        result += QStringLiteral("- [%1](%1) - %2\n").arg(fileName, oneLine(description));
    return result;
}

}  // namespace MemoryIndexFile
