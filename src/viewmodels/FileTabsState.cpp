/*
 * Holds the list of open tabs and lets an editor keep a tab's newest text until somebody reads the
 * tabs. followEditorText() leaves a text function in m_editorTexts; openFiles(), updateFile() and
 * releaseEditor() call such functions and put the texts into m_openFiles. Storing a text or a
 * whole list drops the held text it replaces, so the later write wins.
 */
#include "FileTabsState.h"

#include "StoreField.h"
#include "TabReorder.h"

#include <algorithm>
#include <utility>

FileTabsState::FileTabsState(QObject* parent) : QObject(parent) {}

const QList<OpenFile>& FileTabsState::openFiles() const
{
    takeEditorTexts();
    return m_openFiles;
}

void FileTabsState::takeEditorTexts() const
{
    if (m_editorTexts.isEmpty())
        return;
    // Emptied first: reading an editor's text must not come back here.
    const QHash<QUuid, HeldText> pending = std::exchange(m_editorTexts, {});
    // An editor destroyed without releaseEditor() leaves a null pointer here: its function is not
    // called and the tab keeps the text last stored.
    for (auto entry = pending.cbegin(); entry != pending.cend(); ++entry) {
        if (!entry->editor)
            continue;
        for (OpenFile& file : m_openFiles) {
            if (file.id == entry.key())
                file.content = entry->currentText();
        }
    }
}

void FileTabsState::setOpenFiles(const QList<OpenFile>& value)
{
    // The tabs given are the newest: an editor's text taken now would overwrite them.
    m_editorTexts.clear();
    StoreField::assignIfChanged(*this, m_openFiles, value, &FileTabsState::openFilesChanged);
}

void FileTabsState::followEditorText(const QUuid& fileId, QObject* editor, std::function<QString()> currentText)
{
    // Searches m_openFiles itself, as openFiles() would call the editors' text functions at each
    // keystroke.
    const auto found = std::find_if(m_openFiles.cbegin(), m_openFiles.cend(), [&fileId](const OpenFile& file) { return file.id == fileId; });
    if (found == m_openFiles.cend())
        return;
    if (!found->hasChanges) {
        m_openFiles[int(found - m_openFiles.cbegin())].hasChanges = true;
        // Announced before the text is left with the editor: what the listeners read is the tab as it
        // was, so the first keystroke copies no more than the others.
        emit openFilesChanged();
    }
    // Replaces an earlier entry of the same tab, so a tab has one holder at a time: the editor
    // that reported last.
    m_editorTexts.insert(fileId, HeldText {editor, std::move(currentText)});
}

void FileTabsState::releaseEditor(QObject* editor)
{
    for (auto entry = m_editorTexts.begin(); entry != m_editorTexts.end();) {
        if (entry->editor != editor) {
            ++entry;
            continue;
        }
        // Text and id are copied out first, since erase() destroys the entry they come from.
        const QString text = entry->currentText();
        const QUuid fileId = entry.key();
        entry = m_editorTexts.erase(entry);
        for (OpenFile& file : m_openFiles) {
            if (file.id == fileId)
                file.content = text;
        }
    }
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
    for (const OpenFile& file : openFiles()) {
        if (file.id == fileId)
            return file;
    }
    return std::nullopt;
}

std::optional<PaneID> FileTabsState::paneOwningFile(const QUuid& fileId) const
{
    // A held text does not change a tab's pane, so none is taken in here.
    for (const OpenFile& file : m_openFiles) {
        if (file.id == fileId)
            return file.paneId;
    }
    return std::nullopt;
}

void FileTabsState::updateFile(const QUuid& fileId, const std::function<void(OpenFile&)>& mutate)
{
    // Taken in first, so that `mutate` sees the newest text and no older one is put over what it
    // sets.
    takeEditorTexts();
    for (OpenFile& file : m_openFiles) {
        if (file.id != fileId)
            continue;
        mutate(file);
        emit openFilesChanged();
        // Leaves at once: a listener may have replaced the list the loop was walking.
        return;
    }
}

void FileTabsState::updateFileContent(const QUuid& fileId, const QString& content)
{
    // Left in place, the editor's older text would overwrite `content` at the next read.
    m_editorTexts.remove(fileId);
    for (int i = 0; i < m_openFiles.size(); ++i) {
        const OpenFile& current = m_openFiles.at(i);
        if (current.id != fileId)
            continue;
        // Equal text is passed over only in a tab already marked; a clean tab goes on to get its
        // mark.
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
    // openFiles() has emptied the held texts into this copy, so the clearing in setOpenFiles()
    // loses nothing typed.
    QList<OpenFile> files = openFiles();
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
    QList<OpenFile> files = openFiles();
    if (TabReorder::moveOnto(files, draggedId, targetId))
        setOpenFiles(files);
}
