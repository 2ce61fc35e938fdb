#include "FileOperations.h"

#include "AppState.h"

FileOperations::FileOperations(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

std::optional<QString> FileOperations::resolveLocalPath(const QString& path, const QUuid& sessionId) const
{
    return m_store.resolveLocalPath(path, sessionId);
}

void FileOperations::openFileBesideSession(const QUrl& url, const std::optional<QUuid>& sessionId, FileOpenDone done)
{
    return m_store.openFileBesideSession(url, sessionId, done);
}

bool FileOperations::openTerminalLink(const QString& link, const QUuid& sessionId)
{
    return m_store.openTerminalLink(link, sessionId);
}

void FileOperations::openFile(const QUrl& url, FileOpenDone done)
{
    return m_store.openFile(url, done);
}

void FileOperations::reloadFileFromDisk(const QUuid& fileId)
{
    return m_store.reloadFileFromDisk(fileId);
}

std::optional<OpenFile> FileOperations::activeEditorFile() const
{
    return m_store.activeEditorFile();
}

bool FileOperations::saveFile(const QUuid& fileId)
{
    return m_store.saveFile(fileId);
}

void FileOperations::closeFileTab(const QUuid& fileId)
{
    return m_store.closeFileTab(fileId);
}

void FileOperations::promptCreateFile(const std::shared_ptr<FileNode>& folder)
{
    return m_store.promptCreateFile(folder);
}

void FileOperations::promptCreateDirectory(const std::shared_ptr<FileNode>& folder)
{
    return m_store.promptCreateDirectory(folder);
}

void FileOperations::confirmFileCreation()
{
    return m_store.confirmFileCreation();
}

void FileOperations::loadFileTree()
{
    return m_store.loadFileTree();
}
