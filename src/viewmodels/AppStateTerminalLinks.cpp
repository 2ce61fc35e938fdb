/*
 * Turns a link clicked in a terminal into a file tab in the pane opposite the session.
 * openTerminalLink accepts local paths only, resolves them against the session's working directory
 * and passes files to openFileBesideSession. That method reuses a text tab that already shows the
 * file, or else has the file read and appends a new tab when the content arrives. Either way
 * showFileBeside selects the tab and leaves the source pane active.
 */
#include "AppState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

#include "OpenFilePath.h"
#include "OpenFileReader.h"
#include "OpenFileWatcherService.h"
#include "FileOperations.h"
#include "Navigation.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isHtml(const QString& path)
{
    // The suffix is what follows the last dot, in any case, so "page.HTML" counts.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

}  // namespace

// Gives a path only if something exists there. An absolute path needs no session; a relative one
// fails when the session is not active or has no working directory.
std::optional<QString> AppState::resolveLocalPath(const QString& path, const QUuid& sessionId) const
{
    QString expanded = path;
    // "~/notes.txt" keeps its slash through mid(1) and lands under the home folder. "~name/x" is
    // not expanded and is treated as relative.
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    if (expanded.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(expanded) ? std::optional<QString>(expanded) : std::nullopt;
    for (const AgentSession& session : m_sessionTabs->activeSessions()) {
        if (session.id != sessionId)
            continue;
        if (session.workingDirectory.isEmpty())
            return std::nullopt;
        // In "/work/app" the path "../lib/a.c" becomes "/work/lib/a.c".
        const QString resolved = QDir::cleanPath(session.workingDirectory + QLatin1Char('/') + expanded);
        return QFileInfo::exists(resolved) ? std::optional<QString>(resolved) : std::nullopt;
    }
    return std::nullopt;
}

void AppState::openFileBesideSession(const QUrl& url, const std::optional<QUuid>& sessionId, FileOpenDone done)
{
    const std::optional<PaneID> sessionPane = sessionId ? m_sessionTabs->paneOwningSession(*sessionId) : std::nullopt;
    // Without a session, or with one that no pane owns, the active pane counts as the source.
    const PaneID sourcePane = sessionPane.value_or(m_panes->activePaneId());
    const PaneID targetPane = sourcePane == PaneID::Primary ? PaneID::Secondary : PaneID::Primary;
    const QString path = url.toLocalFile();
    ensureSecondaryPaneForFiles();

    for (const OpenFile& file : m_fileTabs->openFiles()) {
        // Identities are compared rather than the URLs themselves.
        if (OpenFilePath::identity(file.url) != OpenFilePath::identity(url))
            continue;
        if (file.kind == FileKind::Text) {
            // The id and the preview choice are taken before the move, which sets a new list of
            // files; `file` belongs to the earlier one.
            const QUuid fileId = file.id;
            // A tab with unsaved edits keeps its view mode.
            const bool toPreview = isHtml(path) && !file.hasChanges;
            if (file.paneId != targetPane)
                navigation().moveOpenFile(fileId, targetPane);
            if (toPreview) {
                QList<OpenFile> files = m_fileTabs->openFiles();
                for (OpenFile& open : files) {
                    if (open.id == fileId)
                        open.viewMode = FileViewMode::Preview;
                }
                m_fileTabs->setOpenFiles(files);
            }
            showFileBeside(fileId, targetPane, sourcePane);
            if (done)
                done(std::nullopt);
            return;
        }
        // A media tab is opened afresh beside the session.
        m_openFileWatcher->unwatch(file.id);
        const QUuid mediaId = file.id;
        QList<OpenFile> files;
        for (const OpenFile& open : m_fileTabs->openFiles()) {
            if (open.id != mediaId)
                files.append(open);
        }
        m_fileTabs->setOpenFiles(files);
        // The list has just been replaced, so the loop must end here; the file is then read like
        // one that was not open.
        break;
    }

    // The callback holds copies of the URL, panes and `done`, because it can run after this call
    // has returned. On a failed read `done` is handed to settleFailedFileOpen instead of being
    // called here.
    m_openFileReader->readLater(path, [=, this](FileKind kind, const OpenFileReader::Content& content) {
        if (const auto* error = std::get_if<FileReadError>(&content)) {
            settleFailedFileOpen(*error, done);
            return;
        }
        // The split may have been closed while the file was read.
        ensureSecondaryPaneForFiles();
        // Stays null when no tab shows the file.
        QUuid fileId;
        for (const OpenFile& open : m_fileTabs->openFiles()) {
            // Another request may have opened the file meanwhile: its tab is the one to show.
            if (OpenFilePath::identity(open.url) == OpenFilePath::identity(url))
                fileId = open.id;
        }
        if (fileId.isNull()) {
            const FileViewMode mode = isHtml(path) ? FileViewMode::Preview : FileViewMode::Source;
            fileId = appendOpenFile(url, kind, std::get<QString>(content), targetPane, mode);
        } else {
            navigation().moveOpenFile(fileId, targetPane);
        }
        showFileBeside(fileId, targetPane, sourcePane);
        if (done)
            done(std::nullopt);
    });
}

// An open secondary pane is left as it is; a new one starts on the file editor.
void AppState::ensureSecondaryPaneForFiles()
{
    if (m_panes->secondaryPane())
        return;
    PaneState secondary(PaneID::Secondary);
    secondary.centerPane = CenterPane::FileEditor;
    m_panes->setSecondaryPane(secondary);
}

void AppState::showFileBeside(const QUuid& fileId, PaneID targetPane, PaneID sourcePane)
{
    m_panes->updatePane(targetPane, [&fileId](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
    // The file appears beside the session without taking the active pane away from it.
    if (m_panes->activePaneId() != sourcePane)
        m_panes->setActivePaneId(sourcePane);
}

// Returns true when the link was handled here, and false to leave it to the caller.
bool AppState::openTerminalLink(const QString& link, const QUuid& sessionId)
{
    const QString trimmed = link.trimmed();
    QString candidate;
    if (trimmed.toLower().startsWith(QLatin1String("file:"))) {
        const QUrl url(trimmed);
        if (!url.isValid() || !url.isLocalFile())
            return false;
        candidate = url.toLocalFile();
    } else {
        // Web and other links are the terminal's to hand to the desktop.
        if (trimmed.contains(QLatin1String("://")) || trimmed.toLower().startsWith(QLatin1String("mailto:")))
            return false;
        candidate = trimmed;
    }

    std::optional<QString> resolved = files().resolveLocalPath(candidate, sessionId);
    if (!resolved) {
        // "path:12" or "path:12:3": the file without its line and column, unless a file has that name.
        static const QRegularExpression lineSuffix(QStringLiteral(":\\d+(:\\d+)?$"));
        // For "main.cpp:12:3" the match starts at index 8 and covers both numbers, so left(8) is
        // "main.cpp".
        const QRegularExpressionMatch match = lineSuffix.match(candidate);
        if (match.hasMatch())
            resolved = files().resolveLocalPath(candidate.left(match.capturedStart()), sessionId);
    }
    if (!resolved)
        return false;
    // A folder has no tab to open in and goes to the desktop.
    if (QFileInfo(*resolved).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(*resolved));
    else
        files().openFileBesideSession(QUrl::fromLocalFile(*resolved), sessionId);
    return true;
}
