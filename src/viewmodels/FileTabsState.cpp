#include "FileTabsState.h"

#include "StoreField.h"
#include "TabReorder.h"

FileTabsState::FileTabsState(QObject* parent) : QObject(parent) {}

void FileTabsState::setOpenFiles(const QList<OpenFile>& value)
{
    StoreField::assignIfChanged(*this, m_openFiles, value, &FileTabsState::openFilesChanged);
}

void FileTabsState::setFileConflictFileId(const std::optional<QUuid>& value)
{
    StoreField::assignIfChanged(*this, m_fileConflictFileId, value, &FileTabsState::fileConflictFileIdChanged);
}

void FileTabsState::setDeletedFileId(const std::optional<QUuid>& value)
{
    StoreField::assignIfChanged(*this, m_deletedFileId, value, &FileTabsState::deletedFileIdChanged);
}

void FileTabsState::setSaveRedirect(const std::optional<SaveRedirect>& value)
{
    StoreField::assignIfChanged(*this, m_saveRedirect, value, &FileTabsState::saveRedirectChanged);
}

std::optional<OpenFile> FileTabsState::openFile(const QUuid& fileId) const
{
    for (const OpenFile& file : m_openFiles) {
        if (file.id == fileId)
            return file;
    }
    return std::nullopt;
}

std::optional<PaneID> FileTabsState::paneOwningFile(const QUuid& fileId) const
{
    for (const OpenFile& file : m_openFiles) {
        if (file.id == fileId)
            return file.paneId;
    }
    return std::nullopt;
}

void FileTabsState::updateFile(const QUuid& fileId, const std::function<void(OpenFile&)>& mutate)
{
    for (OpenFile& file : m_openFiles) {
        if (file.id != fileId)
            continue;
        mutate(file);
        emit openFilesChanged();
        return;
    }
}

void FileTabsState::updateFileContent(const QUuid& fileId, const QString& content)
{
    // Called on every keystroke: only the one tab is looked at, never the whole list's texts.
    for (int i = 0; i < m_openFiles.size(); ++i) {
        const OpenFile& current = m_openFiles.at(i);
        if (current.id != fileId)
            continue;
        if (current.hasChanges && current.content.size() == content.size() && current.content == content)
            return;
        OpenFile& edited = m_openFiles[i];
        edited.content = content;
        edited.hasChanges = true;
        emit openFilesChanged();
        return;
    }
}

void FileTabsState::toggleFileViewMode(const QUuid& fileId)
{
    QList<OpenFile> files = m_openFiles;
    for (OpenFile& file : files) {
        if (file.id != fileId || !file.hasPreviewMode())
            continue;
        file.viewMode = file.viewMode == FileViewMode::Source ? FileViewMode::Preview : FileViewMode::Source;
        setOpenFiles(files);
        return;
    }
}

void FileTabsState::reorderFileTabs(const QUuid& draggedId, const QUuid& targetId)
{
    QList<OpenFile> files = m_openFiles;
    if (TabReorder::moveOnto(files, draggedId, targetId))
        setOpenFiles(files);
}
