/*
 * Rereads open files from disk and creates files and folders from the tree's prompt. Creation
 * takes two steps that share the file tree's state: the prompt stores the parent folder and the
 * kind of item, and the confirmation reads both back with the typed name, makes the item,
 * refreshes the tree and opens a file.
 */
#include "AppState.h"
#include "FileTabsState.h"

#include "AtomicFile.h"
#include "FileTreeActions.h"
#include "Utf8Text.h"
#include "OpenFileReader.h"
#include "DefinitionEditing.h"
#include "FileOperations.h"
#include "WindowState.h"

#include <QDir>

void AppState::reloadFileFromDisk(const QUuid& fileId)
{
    // Editor watch ids and file tab ids arrive through the same call, so the definition editors
    // get the first look.
    if (editing().reloadEditedDefinition(fileId))
        return;
    for (int index = 0; index < m_fileTabs->openFiles().size(); ++index) {
        if (m_fileTabs->openFiles()[index].id != fileId)
            continue;
        const auto content = OpenFileReader::read(m_fileTabs->openFiles()[index].url.toLocalFile(), FileKind::Text);
        const auto* text = std::get_if<QString>(&content);
        // A read that fails leaves the open text and its unsaved mark as they were.
        if (!text)
            return;
        QList<OpenFile> files = m_fileTabs->openFiles();
        files[index].content = *text;
        files[index].hasChanges = false;
        m_fileTabs->setOpenFiles(files);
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
    // Without a folder, the Files tab's selection says where while the sidebar shows that tab.
    std::shared_ptr<FileNode> parent = folder;
    // In other tabs the parent stays null, which confirmFileCreation() takes as the tree's root
    // folder.
    if (!parent && m_sidebarTab == SidebarTab::Files)
        parent = m_fileTree.selectionFolder();
    m_fileTree.openCreationPrompt(parent, isDirectory);
}

void AppState::confirmFileCreation()
{
    const QString name = m_fileTree.fileCreationName().trimmed();
    if (name.isEmpty())
        return;
    const std::shared_ptr<FileNode>& parentNode = m_fileTree.fileCreationParentNode();
    const QString parent = parentNode ? parentNode->url.toLocalFile() : fileTreeRootFolder();
    // A name may address a path below the folder, never one outside it.
    const std::optional<QString> creation = FileTreeActions::creationTarget(parent, name);
    // Under `/work/app`, the name `docs/a.md` addresses a file inside, while `../a.md` leaves the
    // folder and is refused.
    if (!creation) {
        window().setErrorMessage(QStringLiteral("\"%1\" would lie outside the folder. Choose a name inside it.").arg(name));
        return;
    }
    const QString target = *creation;
    const bool isDirectory = m_fileTree.fileCreationIsDirectory();
    if (isDirectory) {
        // mkdir makes a single level and fails when the folder exists or its parent is missing;
        // the method then ends without a refresh.
        if (!QDir().mkdir(target))
            return;
    } else {
        // An item already there is left as it is; the open below then shows it.
        AtomicFile::createNew(target, QByteArray(), nullptr, nullptr, {false, {}});
    }
    // With a parent node that one folder is refreshed; an item in the root reloads the whole tree.
    if (parentNode)
        m_fileActions->refreshDirectory(parentNode->url.toLocalFile(), true);
    else
        files().loadFileTree();
    if (!isDirectory)
        files().openFile(QUrl::fromLocalFile(target));
}
