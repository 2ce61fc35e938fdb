/*
 * Finds, saves and closes the files open in editor tabs. Changes are made on a copy of the
 * open-file list, which is then set back as a whole. The pane id stored with a file decides which
 * tab takes over when the selected one closes.
 */
#include "AppState.h"
#include "PanesState.h"
#include "FileTabsState.h"

#include "AtomicFile.h"
#include "OpenFileWatcherService.h"
#include "WindowState.h"

#include <QFileInfo>

#include <algorithm>

std::optional<OpenFile> AppState::activeEditorFile() const
{
    const PaneState active = m_panes->activePane();
    if (active.centerPane != CenterPane::FileEditor || !active.selectedFileId)
        return std::nullopt;
    for (const OpenFile& file : m_fileTabs->openFiles()) {
        if (file.id == *active.selectedFileId)
            return file;
    }
    return std::nullopt;
}

// False means that the write failed and the text is still unsaved. An id that is not open counts
// as saved, as there is nothing to write.
bool AppState::saveFile(const QUuid& fileId)
{
    const auto found = std::find_if(m_fileTabs->openFiles().cbegin(), m_fileTabs->openFiles().cend(),
                                    [&fileId](const OpenFile& file) { return file.id == fileId; });
    if (found == m_fileTabs->openFiles().cend())
        return true;
    // A copy is kept so that the written text can be compared afterwards: if "ab" was written and
    // the list now holds "abc", the file stays marked as changed.
    const OpenFile written = *found;
    const QString path = written.url.toLocalFile();
    QString error;
    if (!AtomicFile::write(path, written.content.toUtf8(), &error, {false, {}})) {
        window().setErrorMessage(QStringLiteral("Could not save %1: %2. Save it under another name or discard the changes.")
                            .arg(QFileInfo(path).fileName(), error));
        return false;
    }
    // Only the text that was written is clean; edits made meanwhile keep the mark.
    QList<OpenFile> files = m_fileTabs->openFiles();
    for (OpenFile& file : files) {
        if (file.id == fileId && file.content == written.content)
            file.hasChanges = false;
    }
    m_fileTabs->setOpenFiles(files);
    return true;
}

void AppState::closeFileTab(const QUuid& fileId)
{
    m_openFileWatcher->unwatch(fileId);
    // The owner is asked for while the file is still listed; a file without one falls back to the
    // active pane.
    const PaneID owner = m_fileTabs->paneOwningFile(fileId).value_or(m_panes->activePaneId());
    QList<OpenFile> files = m_fileTabs->openFiles();
    files.erase(std::remove_if(files.begin(), files.end(), [&fileId](const OpenFile& file) { return file.id == fileId; }),
                files.end());
    // Ends as the last file in list order that belongs to the same pane, or nullopt when none is
    // left.
    std::optional<QUuid> lastLeft;
    for (const OpenFile& file : files) {
        if (file.paneId == owner)
            lastLeft = file.id;
    }
    m_fileTabs->setOpenFiles(files);
    m_panes->updatePane(owner, [&](PaneState& pane) {
        if (pane.selectedFileId == fileId)
            pane.selectedFileId = lastLeft;
        // Tested apart from the selection: a pane with no file left cannot go on showing the file
        // editor.
        if (!lastLeft && pane.centerPane == CenterPane::FileEditor)
            pane.centerPane = CenterPane::Terminal;
    });
}

