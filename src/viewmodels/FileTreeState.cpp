#include "FileTreeState.h"

#include "RuntimeClock.h"
#include "StoreField.h"

#include <QUrl>

using StoreField::assignAndNotify;
using StoreField::assignIfChanged;

namespace {

// Reload requests closer together than this make one listing of the tree.
constexpr std::chrono::milliseconds kReloadDebounce {150};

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

FileTreeState::FileTreeState(RuntimeClock& clock, QObject* parent)
    : QObject(parent), m_reloadTimer(clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { emit reloadDue(); }))
{
}

void FileTreeState::setRoots(const QList<std::shared_ptr<FileNode>>& value)
{
    assignAndNotify(*this, m_roots, value, &FileTreeState::rootsChanged);
}

void FileTreeState::setSelectedNodeIds(const QSet<QUuid>& value)
{
    assignIfChanged(*this, m_selectedNodeIds, value, &FileTreeState::selectedNodeIdsChanged);
}

void FileTreeState::setSelectionAnchorId(const std::optional<QUuid>& value)
{
    assignIfChanged(*this, m_selectionAnchorId, value, &FileTreeState::selectionAnchorIdChanged);
}

void FileTreeState::setCutPasteboardChangeCount(int value)
{
    assignIfChanged(*this, m_cutPasteboardChangeCount, value, &FileTreeState::cutPasteboardChangeCountChanged);
}

void FileTreeState::setShowingFileCreationAlert(bool value)
{
    assignIfChanged(*this, m_showingFileCreationAlert, value, &FileTreeState::showingFileCreationAlertChanged);
}

void FileTreeState::setFileCreationIsDirectory(bool value)
{
    assignIfChanged(*this, m_fileCreationIsDirectory, value, &FileTreeState::fileCreationIsDirectoryChanged);
}

void FileTreeState::setFileCreationParentNode(const std::shared_ptr<FileNode>& value)
{
    assignAndNotify(*this, m_fileCreationParentNode, value, &FileTreeState::fileCreationParentNodeChanged);
}

void FileTreeState::setFileCreationName(const QString& value)
{
    assignIfChanged(*this, m_fileCreationName, value, &FileTreeState::fileCreationNameChanged);
}

void FileTreeState::openCreationPrompt(const std::shared_ptr<FileNode>& folder, bool isDirectory)
{
    setFileCreationParentNode(folder);
    setFileCreationIsDirectory(isDirectory);
    setFileCreationName(QString());
    setShowingFileCreationAlert(true);
}

std::shared_ptr<FileNode> FileTreeState::selectionFolder() const
{
    std::shared_ptr<FileNode> selected;
    if (m_selectionAnchorId && m_selectedNodeIds.contains(*m_selectionAnchorId))
        selected = nodeWithId(m_roots, *m_selectionAnchorId);
    if (!selected) {
        for (const auto& node : m_roots) {
            if (m_selectedNodeIds.contains(node->id)) {
                selected = node;
                break;
            }
        }
    }
    if (!selected || selected->isDirectory)
        return selected;
    return nodeAt(m_roots, selected->url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash));
}

void FileTreeState::requestReload()
{
    m_reloadTimer->start(kReloadDebounce);
}
