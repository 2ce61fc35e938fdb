#include "AppState.h"

#include "OpenFileWatcherService.h"
#include "Utf8Text.h"

#include <QFileInfo>

namespace {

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
