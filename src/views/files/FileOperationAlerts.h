#pragma once

#include <QObject>

class FileTreeState;
class QWidget;

// Shows the file tree's failed moves, trash and renames as warning alerts over `window`, one at a
// time, and clears each once shown.
class FileOperationAlerts : public QObject {
    Q_OBJECT

public:
    FileOperationAlerts(FileTreeState& tree, QWidget* window);

private:
    void present();

    FileTreeState& m_tree;
    QWidget* m_window;
};
