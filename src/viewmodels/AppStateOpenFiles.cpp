#include "AppState.h"

#include "OpenFileWatcherService.h"
#include "Utf8Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

PaneID otherPane(PaneID pane)
{
    return pane == PaneID::Primary ? PaneID::Secondary : PaneID::Primary;
}

bool isHtml(const QUrl& url)
{
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    return extension == QLatin1String("html") || extension == QLatin1String("htm");
}

// The tab's text, or nothing when a text file cannot be read as UTF-8; media tabs hold no text.
std::optional<QString> tabContent(const QUrl& url, FileKind kind)
{
    if (kind != FileKind::Text)
        return QString();
    return Utf8Text::readFile(url.toLocalFile());
}

}  // namespace

void AppState::openFile(const QUrl& url)
{
    for (const OpenFile& file : m_openFiles) {
        if (file.url != url)
            continue;
        const PaneID owner = file.paneId;
        updatePane(owner, [&file](PaneState& pane) {
            pane.selectedFileId = file.id;
            pane.centerPane = CenterPane::FileEditor;
        });
        setActivePaneId(owner);
        return;
    }
    const FileKind kind = fileKindFromExtension(QFileInfo(url.path()).suffix());
    const std::optional<QString> content = tabContent(url, kind);
    if (!content)
        return;
    OpenFile file;
    file.url = url;
    file.kind = kind;
    file.content = *content;
    file.paneId = m_activePaneId;
    QList<OpenFile> files = m_openFiles;
    files.append(file);
    setOpenFiles(files);
    updatePane(m_activePaneId, [&file](PaneState& pane) {
        pane.selectedFileId = file.id;
        pane.centerPane = CenterPane::FileEditor;
    });
    if (kind == FileKind::Text)
        m_openFileWatcher->watch(file.id, url.toLocalFile());
}

void AppState::moveOpenFile(const QUuid& fileId, PaneID toPane)
{
    const auto moved = std::find_if(m_openFiles.begin(), m_openFiles.end(),
                                    [&fileId](const OpenFile& file) { return file.id == fileId; });
    if (moved == m_openFiles.end() || (toPane == PaneID::Secondary && !m_secondaryPane) || moved->paneId == toPane)
        return;
    const PaneID fromPane = moved->paneId;
    QList<OpenFile> files = m_openFiles;
    std::optional<QUuid> lastRemaining;
    for (OpenFile& file : files) {
        if (file.id == fileId)
            file.paneId = toPane;
        else if (file.paneId == fromPane)
            lastRemaining = file.id;
    }
    setOpenFiles(files);
    updatePane(fromPane, [&](PaneState& pane) {
        if (pane.selectedFileId == fileId)
            pane.selectedFileId = lastRemaining;
        if (!lastRemaining && pane.centerPane == CenterPane::FileEditor)
            pane.centerPane = CenterPane::Terminal;
    });
    updatePane(toPane, [&fileId](PaneState& pane) {
        pane.selectedFileId = fileId;
        pane.centerPane = CenterPane::FileEditor;
    });
}

void AppState::openFileBesideSession(const QUrl& url, const std::optional<QUuid>& sessionId)
{
    const PaneID sourcePane = (sessionId ? paneOwningSession(*sessionId) : std::nullopt).value_or(m_activePaneId);
    const PaneID targetPane = otherPane(sourcePane);
    const FileKind kind = fileKindFromExtension(QFileInfo(url.path()).suffix());
    if (!m_secondaryPane) {
        PaneState secondary(PaneID::Secondary);
        secondary.centerPane = CenterPane::FileEditor;
        setSecondaryPane(secondary);
    }
    const auto showInTarget = [this, targetPane, sourcePane](const QUuid& fileId) {
        updatePane(targetPane, [&fileId](PaneState& pane) {
            pane.selectedFileId = fileId;
            pane.centerPane = CenterPane::FileEditor;
        });
        setActivePaneId(sourcePane);
    };

    for (const OpenFile& file : m_openFiles) {
        if (file.url != url)
            continue;
        const OpenFile found = file;
        if (found.kind == FileKind::Text) {
            if (found.paneId != targetPane)
                moveOpenFile(found.id, targetPane);
            if (isHtml(url) && !found.hasChanges) {
                QList<OpenFile> files = m_openFiles;
                for (OpenFile& candidate : files) {
                    if (candidate.id == found.id)
                        candidate.viewMode = FileViewMode::Preview;
                }
                setOpenFiles(files);
            }
            showInTarget(found.id);
            return;
        }
        // A media tab is opened afresh in the target pane, so that its player starts from the file.
        m_openFileWatcher->unwatch(found.id);
        QList<OpenFile> files = m_openFiles;
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&found](const OpenFile& candidate) { return candidate.id == found.id; }),
                    files.end());
        setOpenFiles(files);
        break;
    }

    const std::optional<QString> content = tabContent(url, kind);
    if (!content)
        return;
    OpenFile file;
    file.url = url;
    file.kind = kind;
    file.content = *content;
    file.paneId = targetPane;
    file.viewMode = isHtml(url) ? FileViewMode::Preview : FileViewMode::Source;
    QList<OpenFile> files = m_openFiles;
    files.append(file);
    setOpenFiles(files);
    if (kind == FileKind::Text)
        m_openFileWatcher->watch(file.id, url.toLocalFile());
    showInTarget(file.id);
}

std::optional<QString> AppState::resolveLocalPath(const QString& text, const QUuid& sessionId) const
{
    QString path = text;
    if (path == QLatin1String("~"))
        path = QDir::homePath();
    else if (path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (path.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(path) ? std::optional<QString>(path) : std::nullopt;

    const auto session = std::find_if(m_activeSessions.begin(), m_activeSessions.end(),
                                      [&sessionId](const AgentSession& candidate) { return candidate.id == sessionId; });
    if (session == m_activeSessions.end() || session->workingDirectory.isEmpty())
        return std::nullopt;
    const QString resolved = QDir::cleanPath(session->workingDirectory + QLatin1Char('/') + path);
    return QFileInfo::exists(resolved) ? std::optional<QString>(resolved) : std::nullopt;
}
