#pragma once

#include <QObject>

#include <functional>

class QAction;
class QWidget;

// The keys for a new file (Ctrl+Shift+N) and a new folder (Ctrl+Alt+Shift+N) in the main window: they
// act only while that window has the keyboard and take the key press, so it reaches nothing else.
// Terminal programs keep plain Ctrl+N. The menus place these same actions, so a key is bound once.
class FileCreationShortcuts : public QObject {
    Q_OBJECT
public:
    // Adds both actions to `window`.
    FileCreationShortcuts(QWidget* window, std::function<void()> onNewFile, std::function<void()> onNewFolder);

    QAction* newFileAction() const { return m_newFile; }
    QAction* newFolderAction() const { return m_newFolder; }

private:
    QAction* m_newFile;
    QAction* m_newFolder;
};
