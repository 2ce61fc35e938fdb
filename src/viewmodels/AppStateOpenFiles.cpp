/*
 * Opens files as tabs and brings an already open file to the front instead of adding it twice.
 * openFile tries focusOpenFile first, then reads through m_openFileReader and continues in a
 * callback that adds and selects a tab or settles the failure. If given, done receives nullopt on
 * success and the error on failure.
 */
#include "AppState.h"
#include "PanesState.h"
#include "FileTabsState.h"

#include "OpenFilePath.h"
#include "OpenFileReader.h"
#include "OpenFileWatcherService.h"
#include "WindowState.h"

#include <QFileInfo>

void AppState::openFile(const QUrl& url, FileOpenDone done)
{
    if (focusOpenFile(url)) {
        if (done)
            done(std::nullopt);
        return;
    }
    m_openFileReader->readLater(url.toLocalFile(), [this, url, done](FileKind kind, const OpenFileReader::Content& content) {
        if (const auto* error = std::get_if<FileReadError>(&content)) {
            settleFailedFileOpen(*error, done);
            return;
        }
        // Another request may have opened the file while it was read: its tab is the one to show.
        if (!focusOpenFile(url)) {
            // The active pane is looked up when the read ends, so the tab lands in the pane active
            // then, not the one active at the request.
            const QUuid fileId = appendOpenFile(url, kind, std::get<QString>(content), m_panes->activePaneId(), FileViewMode::Source);
            m_panes->updatePane(m_panes->activePaneId(), [&fileId](PaneState& pane) {
                pane.selectedFileId = fileId;
                pane.centerPane = CenterPane::FileEditor;
            });
        }
        if (done)
            done(std::nullopt);
    });
}

bool AppState::focusOpenFile(const QUrl& url)
{
    const QString wanted = OpenFilePath::identity(url);
    for (const OpenFile& file : m_fileTabs->openFiles()) {
        // Compared by identity, so two different URLs with the same identity share one tab.
        if (OpenFilePath::identity(file.url) != wanted)
            continue;
        const PaneID owner = file.paneId;
        const QUuid fileId = file.id;
        m_panes->updatePane(owner, [&fileId](PaneState& pane) {
            pane.selectedFileId = fileId;
            pane.centerPane = CenterPane::FileEditor;
        });
        m_panes->setActivePaneId(owner);
        return true;
    }
    return false;
}

QUuid AppState::appendOpenFile(const QUrl& url, FileKind kind, const QString& content, PaneID pane, FileViewMode mode)
{
    OpenFile file;
    file.url = url;
    file.kind = kind;
    file.content = content;
    file.paneId = pane;
    file.viewMode = mode;
    // The list is copied, extended and set back as a whole, so the change goes through
    // setOpenFiles.
    QList<OpenFile> files = m_fileTabs->openFiles();
    files.append(file);
    m_fileTabs->setOpenFiles(files);
    // Only text files are watched, under the id that OpenFile already has on construction.
    if (kind == FileKind::Text)
        m_openFileWatcher->watch(file.id, url.toLocalFile());
    return file.id;
}

void AppState::settleFailedFileOpen(const FileReadError& error, const FileOpenDone& done)
{
    // With a callback the caller alone gets the error, and no window message appears.
    if (done) {
        done(error);
        return;
    }
    // Text that is not UTF-8 or a file gone meanwhile opens nothing without a word, as it always has.
    if (error.isRefusal())
        window().setErrorMessage(error.message() + QLatin1Char('.'));
}
