#include "FileOperations.h"

#include "AppState.h"
#include "AtomicFile.h"
#include "DefinitionEditing.h"
#include "FileTabsState.h"
#include "FileTreeActions.h"
#include "L10n.h"
#include "Navigation.h"
#include "OpenFilePath.h"
#include "OpenFileReader.h"
#include "OpenFileWatcherService.h"
#include "PanesState.h"
#include "PaneUpdates.h"
#include "SessionTabsState.h"
#include "StoreServices.h"
#include "Utf8Text.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

FileOperations::FileOperations(AppState& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}
void FileOperations::openFile(const QUrl& url, FileOpenDone done)
{
    if (focusOpenFile(url)) {
        if (done)
            done({});
        return;
    }
    m_store.services().openFileReader().readLater(url.toLocalFile(), [this, url, done](FileKind kind, const OpenFileReader::Content& content) {
        if (!content.ok()) {
            settleFailedFileOpen(content.reason(), done);
            return;
        }
        // Another request may have opened the file while it was read: its tab is the one to show.
        if (!focusOpenFile(url)) {
            const QUuid fileId = appendOpenFile(url, kind, content.value(), m_store.panes().activePaneId(), FileViewMode::Source);
            PaneUpdates::apply(m_store.panes(), m_store.panes().activePaneId(), [&fileId](PaneState& pane) {
                pane.selectedFileId = fileId;
                pane.centerPane = CenterPane::FileEditor;
            });
        }
        if (done)
            done({});
    });
}

bool FileOperations::focusOpenFile(const QUrl& url)
{
    const QString wanted = OpenFilePath::identity(url);
    for (const OpenFile& file : m_store.fileTabs().openFiles()) {
        if (OpenFilePath::identity(file.url) != wanted)
            continue;
        const PaneID owner = file.paneId;
        const QUuid fileId = file.id;
        PaneUpdates::apply(m_store.panes(), owner, [&fileId](PaneState& pane) {
            pane.selectedFileId = fileId;
            pane.centerPane = CenterPane::FileEditor;
        });
        m_store.panes().setActivePaneId(owner);
        return true;
    }
    return false;
}

QUuid FileOperations::appendOpenFile(const QUrl& url, FileKind kind, const QString& content, PaneID pane, FileViewMode mode)
{
    OpenFile file;
    file.url = url;
    file.kind = kind;
    file.content = content;
    file.paneId = pane;
    file.viewMode = mode;
    file.openedIdentity = OpenFilePath::identity(url);
    QList<OpenFile> files = m_store.fileTabs().openFiles();
    files.append(file);
    m_store.fileTabs().setOpenFiles(files);
    if (kind == FileKind::Text)
        m_store.services().openFileWatcher().watch(file.id, url.toLocalFile());
    return file.id;
}

void FileOperations::settleFailedFileOpen(const FileReadError& error, const FileOpenDone& done)
{
    if (done) {
        done(error);
        return;
    }
    // Text that is not UTF-8 or a file gone meanwhile opens nothing without a word, as it always has.
    if (error.isRefusal())
        m_store.window().setErrorMessage(error.message() + QLatin1Char('.'));
}

std::optional<OpenFile> FileOperations::activeEditorFile() const
{
    const PaneState active = m_store.panes().activePane();
    if (active.centerPane != CenterPane::FileEditor || !active.selectedFileId)
        return std::nullopt;
    for (const OpenFile& file : m_store.fileTabs().openFiles()) {
        if (file.id == *active.selectedFileId)
            return file;
    }
    return std::nullopt;
}

bool FileOperations::saveFile(const QUuid& fileId)
{
    const auto found = std::find_if(m_store.fileTabs().openFiles().cbegin(), m_store.fileTabs().openFiles().cend(),
                                    [&fileId](const OpenFile& file) { return file.id == fileId; });
    if (found == m_store.fileTabs().openFiles().cend())
        return true;
    const OpenFile written = *found;
    const QString path = written.url.toLocalFile();
    // Written now, the text would land at the place the file is leaving; the tab follows a move once it
    // is done, so the user can save there then.
    if (const FileTreeActions::Departure departure = m_store.fileActions().holdSave(fileId, path); departure != FileTreeActions::Departure::None) {
        const L10n l10n = L10n::fromSettings();
        const QString name = QFileInfo(path).fileName();
        m_store.window().setErrorMessage(departure == FileTreeActions::Departure::Trash ? l10n.saveRefusedWhileTrashing(name)
                                                                                       : l10n.saveRefusedWhileMoving(name));
        return false;
    }
    // Another program may have put a link (or another folder on the way) at the tab's path since it
    // was read: the text goes nowhere but the file the user opened without asking.
    if (!written.openedIdentity.isEmpty()) {
        const QString leadsTo = OpenFilePath::identity(written.url);
        const QFileInfo target(leadsTo);
        // A folder or a pipe there takes no text, whatever the user answers: say so instead of asking.
        if (target.exists() && !target.isFile()) {
            m_store.window().setErrorMessage(L10n::fromSettings().saveFailed(
                QFileInfo(path).fileName(), QStringLiteral("%1 is not a regular file").arg(leadsTo)));
            return false;
        }
        if (leadsTo != written.openedIdentity) {
            m_store.fileTabs().setSaveRedirect(FileTabsState::SaveRedirect {fileId, leadsTo});
            return false;
        }
    }
    if (const Result<void> saved = AtomicFile::write(path, written.content.toUtf8(), {false, {}}); !saved.ok()) {
        m_store.window().setErrorMessage(L10n::fromSettings().saveFailed(QFileInfo(path).fileName(), saved.error()));
        return false;
    }
    // Only the text that was written is clean; edits made meanwhile keep the mark.
    QList<OpenFile> files = m_store.fileTabs().openFiles();
    for (OpenFile& file : files) {
        if (file.id == fileId && file.content == written.content)
            file.hasChanges = false;
    }
    m_store.fileTabs().setOpenFiles(files);
    return true;
}

bool FileOperations::answerSaveRedirect(bool saveThere)
{
    const std::optional<FileTabsState::SaveRedirect> redirect = m_store.fileTabs().saveRedirect();
    m_store.fileTabs().setSaveRedirect(std::nullopt);
    if (!redirect || !saveThere || !m_store.fileTabs().openFile(redirect->fileId))
        return false;
    const QString target = redirect->target;
    m_store.fileTabs().updateFile(redirect->fileId, [&target](OpenFile& file) { file.openedIdentity = target; });
    // Checked again: should the path have moved on once more, the user is asked about the new place.
    return saveFile(redirect->fileId);
}

void FileOperations::closeFileTab(const QUuid& fileId)
{
    m_store.services().openFileWatcher().unwatch(fileId);
    const PaneID owner = m_store.fileTabs().paneOwningFile(fileId).value_or(m_store.panes().activePaneId());
    QList<OpenFile> files = m_store.fileTabs().openFiles();
    files.erase(std::remove_if(files.begin(), files.end(), [&fileId](const OpenFile& file) { return file.id == fileId; }),
                files.end());
    std::optional<QUuid> lastLeft;
    for (const OpenFile& file : files) {
        if (file.paneId == owner)
            lastLeft = file.id;
    }
    m_store.fileTabs().setOpenFiles(files);
    PaneUpdates::apply(m_store.panes(), owner, [&](PaneState& pane) {
        if (pane.selectedFileId == fileId)
            pane.selectedFileId = lastLeft;
        if (!lastLeft && pane.centerPane == CenterPane::FileEditor)
            pane.centerPane = CenterPane::Terminal;
    });
}

void FileOperations::reloadFileFromDisk(const QUuid& fileId)
{
    if (m_store.editing().reloadEditedDefinition(fileId))
        return;
    const std::optional<OpenFile> file = m_store.fileTabs().openFile(fileId);
    if (!file)
        return;
    // Read on the reader's worker: a large file would hold the window while it is read and decoded.
    const QUrl url = file->url;
    m_store.services().openFileReader().readTextLater(url.toLocalFile(), [this, fileId, url](const OpenFileReader::Content& content) {
        if (!content.ok()) {
            // The edits stay; a file that cannot be shown as text says why, as opening it does.
            settleFailedFileOpen(content.reason(), {});
            return;
        }
        // The tab may have been closed while the file was read.
        const std::optional<OpenFile> open = m_store.fileTabs().openFile(fileId);
        if (!open || open->url != url)
            return;
        const QString text = content.value();
        m_store.fileTabs().updateFile(fileId, [&text](OpenFile& reloaded) {
            reloaded.content = text;
            reloaded.hasChanges = false;
        });
    });
}

void FileOperations::promptCreateFile(const std::shared_ptr<FileNode>& folder)
{
    promptCreateItem(folder, false);
}

void FileOperations::promptCreateDirectory(const std::shared_ptr<FileNode>& folder)
{
    promptCreateItem(folder, true);
}

void FileOperations::promptCreateItem(const std::shared_ptr<FileNode>& folder, bool isDirectory)
{
    // Without a folder, the Files tab's selection says where while the sidebar shows that tab.
    std::shared_ptr<FileNode> parent = folder;
    if (!parent && m_store.window().sidebarTab() == SidebarTab::Files)
        parent = m_store.fileTree().selectionFolder();
    m_store.fileTree().openCreationPrompt(parent, isDirectory);
}

void FileOperations::confirmFileCreation()
{
    const QString name = m_store.fileTree().fileCreationName().trimmed();
    if (name.isEmpty())
        return;
    const std::shared_ptr<FileNode>& parentNode = m_store.fileTree().fileCreationParentNode();
    const QString parent = parentNode ? parentNode->url.toLocalFile() : m_store.fileActions().rootFolder();
    // A name may address a path below the folder, never one outside it.
    const std::optional<QString> creation = FileTreeActions::creationTarget(parent, name);
    if (!creation) {
        m_store.window().setErrorMessage(QStringLiteral("\"%1\" would lie outside the folder. Choose a name inside it.").arg(name));
        return;
    }
    const QString target = *creation;
    const bool isDirectory = m_store.fileTree().fileCreationIsDirectory();
    if (isDirectory) {
        if (!QDir().mkdir(target))
            return;
    } else {
        // An item already there is left as it is; the open below then shows it.
        (void)AtomicFile::createNew(target, QByteArray(), {false, {}});
    }
    if (parentNode)
        m_store.fileActions().refreshDirectory(parentNode->url.toLocalFile(), true);
    else
        loadFileTree();
    if (!isDirectory)
        openFile(QUrl::fromLocalFile(target));
}

namespace {

bool isHtml(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

}  // namespace

std::optional<QString> FileOperations::resolveLocalPath(const QString& path, const QUuid& sessionId) const
{
    QString expanded = path;
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    if (expanded.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(expanded) ? std::optional<QString>(expanded) : std::nullopt;
    for (const AgentSession& session : m_store.sessionTabs().activeSessions()) {
        if (session.id != sessionId)
            continue;
        if (session.workingDirectory.isEmpty())
            return std::nullopt;
        const QString resolved = QDir::cleanPath(session.workingDirectory + QLatin1Char('/') + expanded);
        return QFileInfo::exists(resolved) ? std::optional<QString>(resolved) : std::nullopt;
    }
    return std::nullopt;
}

void FileOperations::openFileBesideSession(const QUrl& url, const std::optional<QUuid>& sessionId, FileOpenDone done)
{
    const std::optional<PaneID> sessionPane = sessionId ? m_store.sessionTabs().paneOwningSession(*sessionId) : std::nullopt;
    const PaneID sourcePane = sessionPane.value_or(m_store.panes().activePaneId());
    const PaneID targetPane = sourcePane == PaneID::Primary ? PaneID::Secondary : PaneID::Primary;
    const QString path = url.toLocalFile();
    ensureSecondaryPaneForFiles();

    for (const OpenFile& file : m_store.fileTabs().openFiles()) {
        if (OpenFilePath::identity(file.url) != OpenFilePath::identity(url))
            continue;
        if (file.kind == FileKind::Text) {
            const QUuid fileId = file.id;
            const bool toPreview = isHtml(path) && !file.hasChanges;
            if (file.paneId != targetPane)
                m_store.navigation().moveOpenFile(fileId, targetPane);
            if (toPreview) {
                QList<OpenFile> files = m_store.fileTabs().openFiles();
                for (OpenFile& open : files) {
                    if (open.id == fileId)
                        open.viewMode = FileViewMode::Preview;
                }
                m_store.fileTabs().setOpenFiles(files);
            }
            showFileBeside(fileId, targetPane, sourcePane);
            if (done)
                done({});
            return;
        }
        // A media tab is opened afresh beside the session.
        m_store.services().openFileWatcher().unwatch(file.id);
        const QUuid mediaId = file.id;
        QList<OpenFile> files;
        for (const OpenFile& open : m_store.fileTabs().openFiles()) {
            if (open.id != mediaId)
                files.append(open);
        }
        m_store.fileTabs().setOpenFiles(files);
        break;
    }

    m_store.services().openFileReader().readLater(path, [=, this](FileKind kind, const OpenFileReader::Content& content) {
        if (!content.ok()) {
            settleFailedFileOpen(content.reason(), done);
            return;
        }
        // The split may have been closed while the file was read.
        ensureSecondaryPaneForFiles();
        QUuid fileId;
        for (const OpenFile& open : m_store.fileTabs().openFiles()) {
            // Another request may have opened the file meanwhile: its tab is the one to show.
            if (OpenFilePath::identity(open.url) == OpenFilePath::identity(url))
                fileId = open.id;
        }
        if (fileId.isNull()) {
            const FileViewMode mode = isHtml(path) ? FileViewMode::Preview : FileViewMode::Source;
            fileId = appendOpenFile(url, kind, content.value(), targetPane, mode);
        } else {
            m_store.navigation().moveOpenFile(fileId, targetPane);
        }
        showFileBeside(fileId, targetPane, sourcePane);
        if (done)
            done({});
    });
}

void FileOperations::ensureSecondaryPaneForFiles()
{
    if (m_store.panes().secondaryPane())
        return;
    PaneState secondary(PaneID::Secondary);
    secondary.centerPane = CenterPane::FileEditor;
    m_store.panes().setSecondaryPane(secondary);
}

void FileOperations::showFileBeside(const QUuid& fileId, PaneID targetPane, PaneID sourcePane)
{
    PaneUpdates::apply(m_store.panes(), targetPane, [&fileId](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
    if (m_store.panes().activePaneId() != sourcePane)
        m_store.panes().setActivePaneId(sourcePane);
}

bool FileOperations::openTerminalLink(const QString& link, const QUuid& sessionId)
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

    std::optional<QString> resolved = resolveLocalPath(candidate, sessionId);
    if (!resolved) {
        // "path:12" or "path:12:3": the file without its line and column, unless a file has that name.
        static const QRegularExpression lineSuffix(QStringLiteral(":\\d+(:\\d+)?$"));
        const QRegularExpressionMatch match = lineSuffix.match(candidate);
        if (match.hasMatch())
            resolved = resolveLocalPath(candidate.left(match.capturedStart()), sessionId);
    }
    if (!resolved)
        return false;
    if (QFileInfo(*resolved).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(*resolved));
    else
        openFileBesideSession(QUrl::fromLocalFile(*resolved), sessionId);
    return true;
}

void FileOperations::loadFileTree()
{
    m_store.fileTree().requestReload();
}

