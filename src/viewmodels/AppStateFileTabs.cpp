#include "AppState.h"

#include "AtomicFile.h"
#include "OpenFileWatcherService.h"

#include <QFileInfo>

#include <algorithm>

std::optional<OpenFile> AppState::activeEditorFile() const
{
    const PaneState active = pane(m_activePaneId);
    if (active.centerPane != CenterPane::FileEditor || !active.selectedFileId)
        return std::nullopt;
    for (const OpenFile& file : m_openFiles) {
        if (file.id == *active.selectedFileId)
            return file;
    }
    return std::nullopt;
}

bool AppState::saveFile(const QUuid& fileId)
{
    const auto found = std::find_if(m_openFiles.cbegin(), m_openFiles.cend(),
                                    [&fileId](const OpenFile& file) { return file.id == fileId; });
    if (found == m_openFiles.cend())
        return true;
    const OpenFile written = *found;
    const QString path = written.url.toLocalFile();
    QString error;
    if (!AtomicFile::write(path, written.content.toUtf8(), &error, {false, {}})) {
        setErrorMessage(QStringLiteral("Could not save %1: %2. Save it under another name or discard the changes.")
                            .arg(QFileInfo(path).fileName(), error));
        return false;
    }
    // Only the text that was written is clean; edits made meanwhile keep the mark.
    QList<OpenFile> files = m_openFiles;
    for (OpenFile& file : files) {
        if (file.id == fileId && file.content == written.content)
            file.hasChanges = false;
    }
    setOpenFiles(files);
    return true;
}

void AppState::closeFileTab(const QUuid& fileId)
{
    m_openFileWatcher->unwatch(fileId);
    const PaneID owner = paneOwningFile(fileId).value_or(m_activePaneId);
    QList<OpenFile> files = m_openFiles;
    files.erase(std::remove_if(files.begin(), files.end(), [&fileId](const OpenFile& file) { return file.id == fileId; }),
                files.end());
    std::optional<QUuid> lastLeft;
    for (const OpenFile& file : files) {
        if (file.paneId == owner)
            lastLeft = file.id;
    }
    setOpenFiles(files);
    updatePane(owner, [&](PaneState& pane) {
        if (pane.selectedFileId == fileId)
            pane.selectedFileId = lastLeft;
        if (!lastLeft && pane.centerPane == CenterPane::FileEditor)
            pane.centerPane = CenterPane::Terminal;
    });
}

void AppState::updateFileContent(const QUuid& fileId, const QString& content)
{
    // Called on every keystroke: only the one tab is looked at, never the whole list's texts.
    for (int i = 0; i < m_openFiles.size(); ++i) {
        const OpenFile& current = m_openFiles.at(i);
        if (current.id != fileId)
            continue;
        if (current.hasChanges && current.content.size() == content.size() && current.content == content)
            return;
        QList<OpenFile> files = m_openFiles;
        files[i].content = content;
        files[i].hasChanges = true;
        assignAndNotify(m_openFiles, files, &AppState::openFilesChanged);
        return;
    }
}

void AppState::toggleFileViewMode(const QUuid& fileId)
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
