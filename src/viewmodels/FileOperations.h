#pragma once

#include "FileReadError.h"
#include "OpenFile.h"
#include "PaneID.h"

#include <QObject>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class AppState;
struct FileNode;

// Opening, saving and closing files in tabs, the files a session's terminal links to, and creating
// files and folders in the file tree.
class FileOperations : public QObject {
    Q_OBJECT

public:
    explicit FileOperations(AppState& store, QObject* parent = nullptr);

    // What became of a request to show a file, once it is settled: success when its tab is shown, else
    // why nothing opened.
    using FileOpenDone = std::function<void(const Result<void, FileReadError>&)>;


    // Files beside a session.
    // The path as written in a session's terminal, made absolute ("~" is the home folder, a relative
    // path is taken in the session's working folder), when something exists there.
    std::optional<QString> resolveLocalPath(const QString& path, const QUuid& sessionId) const;
    // Shows the file in the pane beside the session's pane (splitting the editor when needed), while
    // the session's pane stays active. A new tab's file is read off the GUI thread (OpenFileReader) and
    // the tab opens when it has been read; see openFile() for what opens nothing.
    void openFileBesideSession(const QUrl& url, const std::optional<QUuid>& sessionId, FileOpenDone done = {});
    // A link clicked in the session's terminal: a file URL or a local path (with an optional line and
    // column) opens beside the session, a folder in the desktop's file manager. False for anything
    // else, which the terminal then leaves to the desktop.
    bool openTerminalLink(const QString& link, const QUuid& sessionId);

    // Open files and the file tree.
    // Focuses the tab of the URL in its own pane (which becomes active), or reads the file off the GUI
    // thread (OpenFileReader) and then opens a new tab in the active pane. A text file that cannot be read
    // as UTF-8 opens nothing; nor does what is no regular file or is too large, for which, when there is
    // no `done` to hear it, the error message says why.
    void openFile(const QUrl& url, FileOpenDone done = {});
    // Reads the tab's file again: readable UTF-8 text replaces the tab's text and clears its changed
    // mark; anything else leaves the tab as it was. Nothing for an unknown id.
    void reloadFileFromDisk(const QUuid& fileId);
    // The file tab the active pane shows while its centre is the file editor; none otherwise.
    std::optional<OpenFile> activeEditorFile() const;
    // Writes the tab's text to its file, atomically, and clears its changed mark. False when the write
    // failed: the tab keeps its text and mark, and the error message says why. False too, writing
    // nothing, when the tab's path no longer leads to the file it opened (a link put in its place, a
    // folder on the way replaced) or to no regular file: the tabs' save redirect then asks the user.
    // True for an unknown id.
    bool saveFile(const QUuid& fileId);
    // The user's answer to the save redirect: with `saveThere`, the tab takes the new place as its file
    // and is saved there (see saveFile()); either way the question is cleared. Whether it was saved.
    bool answerSaveRedirect(bool saveThere);
    // Closes the tab without saving (the views ask about unsaved edits first) and stops watching its
    // file. Its pane, when it had the tab selected, selects its last remaining file tab; a pane left
    // without file tabs whose centre showed the file editor shows the terminal again.
    void closeFileTab(const QUuid& fileId);
    // Asks for the name of a new file (folder) in `folder`; without one, in the folder of the Files
    // tab's selection while the sidebar shows that tab, else at the tree's root.
    void promptCreateFile(const std::shared_ptr<FileNode>& folder = nullptr);
    void promptCreateDirectory(const std::shared_ptr<FileNode>& folder = nullptr);
    // The name prompt's confirm: creates the named file (never over an existing item) or folder in the
    // prompt's folder, else at the tree's root, lists the tree again and opens a new file in a tab. A
    // name that is empty once trimmed creates nothing; a folder that cannot be made is left unmade.
    void confirmFileCreation();
    // Rebuilds the file tree of the workspace scope, debounced: calls within a short moment rebuild once.
    void loadFileTree();

private:
    // Selects the URL's tab in its own pane, which becomes active; false when no tab shows the URL.
    bool focusOpenFile(const QUrl& url);
    // Appends a tab of a file just read to `pane` and watches a text tab's file; the tab's id.
    QUuid appendOpenFile(const QUrl& url, FileKind kind, const QString& content, PaneID pane, FileViewMode mode);
    // The secondary pane, showing the file editor, when there is none yet.
    void ensureSecondaryPaneForFiles();
    // Selects the tab in `targetPane` with the file editor shown, and makes `sourcePane` active.
    void showFileBeside(const QUuid& fileId, PaneID targetPane, PaneID sourcePane);
    // Tells `done` why a file did not open or, without one, shows a refusal in the error message.
    void settleFailedFileOpen(const FileReadError& error, const FileOpenDone& done);
    void promptCreateItem(const std::shared_ptr<FileNode>& folder, bool isDirectory);

    AppState& m_store;
};
