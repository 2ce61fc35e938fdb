#include "AppState.h"

#include "OpenFileWatcherService.h"
#include "Utf8Text.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isHtml(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

}  // namespace

std::optional<QString> AppState::resolveLocalPath(const QString& path, const QUuid& sessionId) const
{
    QString expanded = path;
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded = QDir::homePath() + expanded.mid(1);
    if (expanded.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(expanded) ? std::optional<QString>(expanded) : std::nullopt;
    for (const AgentSession& session : m_activeSessions) {
        if (session.id != sessionId)
            continue;
        if (session.workingDirectory.isEmpty())
            return std::nullopt;
        const QString resolved = QDir::cleanPath(session.workingDirectory + QLatin1Char('/') + expanded);
        return QFileInfo::exists(resolved) ? std::optional<QString>(resolved) : std::nullopt;
    }
    return std::nullopt;
}

void AppState::openFileBesideSession(const QUrl& url, const std::optional<QUuid>& sessionId)
{
    const std::optional<PaneID> sessionPane = sessionId ? paneOwningSession(*sessionId) : std::nullopt;
    const PaneID sourcePane = sessionPane.value_or(m_activePaneId);
    const PaneID targetPane = sourcePane == PaneID::Primary ? PaneID::Secondary : PaneID::Primary;
    const QString path = url.toLocalFile();
    const FileKind kind = fileKindFromExtension(QFileInfo(path).suffix());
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
        if (m_activePaneId != sourcePane)
            setActivePaneId(sourcePane);
    };

    for (const OpenFile& file : m_openFiles) {
        if (file.url != url)
            continue;
        if (file.kind == FileKind::Text) {
            const QUuid fileId = file.id;
            const bool toPreview = isHtml(path) && !file.hasChanges;
            if (file.paneId != targetPane)
                moveOpenFile(fileId, targetPane);
            if (toPreview) {
                QList<OpenFile> files = m_openFiles;
                for (OpenFile& open : files) {
                    if (open.id == fileId)
                        open.viewMode = FileViewMode::Preview;
                }
                setOpenFiles(files);
            }
            showInTarget(fileId);
            return;
        }
        // A media tab is opened afresh beside the session.
        m_openFileWatcher->unwatch(file.id);
        const QUuid mediaId = file.id;
        QList<OpenFile> files;
        for (const OpenFile& open : m_openFiles) {
            if (open.id != mediaId)
                files.append(open);
        }
        setOpenFiles(files);
        break;
    }

    OpenFile opened;
    opened.url = url;
    opened.kind = kind;
    opened.paneId = targetPane;
    opened.viewMode = isHtml(path) ? FileViewMode::Preview : FileViewMode::Source;
    if (kind == FileKind::Text) {
        const std::optional<QString> text = Utf8Text::readFile(path);
        if (!text)
            return;
        opened.content = *text;
    }
    QList<OpenFile> files = m_openFiles;
    files.append(opened);
    setOpenFiles(files);
    if (kind == FileKind::Text)
        m_openFileWatcher->watch(opened.id, path);
    showInTarget(opened.id);
}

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
