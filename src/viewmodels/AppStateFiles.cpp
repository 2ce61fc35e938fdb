#include "AppState.h"

#include "AtomicFile.h"
#include "Utf8Text.h"
#include "OpenFileReader.h"

#include <QDir>

namespace {

std::shared_ptr<FileNode> nodeWithId(const QList<std::shared_ptr<FileNode>>& nodes, const QUuid& id)
{
    for (const auto& node : nodes) {
        if (node->id == id)
            return node;
    }
    return nullptr;
}

std::shared_ptr<FileNode> nodeAt(const QList<std::shared_ptr<FileNode>>& nodes, const QUrl& url)
{
    const QUrl wanted = url.adjusted(QUrl::StripTrailingSlash);
    for (const auto& node : nodes) {
        if (node->url.adjusted(QUrl::StripTrailingSlash) == wanted)
            return node;
    }
    return nullptr;
}

}  // namespace

void AppState::reloadFileFromDisk(const QUuid& fileId)
{
    for (int index = 0; index < m_openFiles.size(); ++index) {
        if (m_openFiles[index].id != fileId)
            continue;
        const auto content = OpenFileReader::read(m_openFiles[index].url.toLocalFile(), FileKind::Text);
        const auto* text = std::get_if<QString>(&content);
        if (!text)
            return;
        QList<OpenFile> files = m_openFiles;
        files[index].content = *text;
        files[index].hasChanges = false;
        setOpenFiles(files);
        return;
    }
}

void AppState::promptCreateFile(const std::shared_ptr<FileNode>& folder)
{
    promptCreateItem(folder, false);
}

void AppState::promptCreateDirectory(const std::shared_ptr<FileNode>& folder)
{
    promptCreateItem(folder, true);
}

void AppState::promptCreateItem(const std::shared_ptr<FileNode>& folder, bool isDirectory)
{
    setFileCreationParentNode(folder ? folder : keyboardCreationParentNode());
    setFileCreationIsDirectory(isDirectory);
    setFileCreationName(QString());
    setShowingFileCreationAlert(true);
}

void AppState::confirmFileCreation()
{
    const QString name = m_fileCreationName.trimmed();
    if (name.isEmpty())
        return;
    const QString parent = m_fileCreationParentNode ? m_fileCreationParentNode->url.toLocalFile() : fileTreeRootFolder();
    // The name is one path component below the folder, even when it begins with "/".
    const QString target = QDir::cleanPath(parent + QLatin1Char('/') + name);
    if (m_fileCreationIsDirectory) {
        if (!QDir().mkdir(target))
            return;
    } else {
        // An item already there is left as it is; the open below then shows it.
        AtomicFile::createNew(target, QByteArray(), nullptr, nullptr, {false, {}});
    }
    loadFileTree();
    if (!m_fileCreationIsDirectory)
        openFile(QUrl::fromLocalFile(target));
}

std::shared_ptr<FileNode> AppState::keyboardCreationParentNode() const
{
    if (m_sidebarTab != SidebarTab::Files)
        return nullptr;
    std::shared_ptr<FileNode> selected;
    if (m_treeSelectionAnchorId && m_selectedTreeNodeIds.contains(*m_treeSelectionAnchorId))
        selected = nodeWithId(m_fileTreeRoots, *m_treeSelectionAnchorId);
    if (!selected) {
        for (const auto& node : m_fileTreeRoots) {
            if (m_selectedTreeNodeIds.contains(node->id)) {
                selected = node;
                break;
            }
        }
    }
    if (!selected || selected->isDirectory)
        return selected;
    // A file's folder; a file at the top level lies in the root, which is no node.
    return nodeAt(m_fileTreeRoots, selected->url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash));
}
