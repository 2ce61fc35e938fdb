#pragma once

#include "L10n.h"

#include <memory>

class EditorPreferences;
class FileOperations;
class FileTreeActions;
class FileTreeState;
class WorkspaceScope;
class QMenu;
class QWidget;
struct FileNode;

// The file tree's context menus: one for a row (a single item, or the whole selection when the row is
// part of a larger one) and one for the tree's background. Texts in the interface language.
namespace FileTreeMenus {

// The store's objects the menus' items call.
struct Store {
    FileTreeState& fileTree;
    FileTreeActions& fileActions;
    FileOperations& files;
    WorkspaceScope& workspace;
    EditorPreferences& preferences;
};

QMenu* forNode(const Store& state, const std::shared_ptr<FileNode>& node, const L10n& l10n, QWidget* parent);
QMenu* forBackground(const Store& state, const L10n& l10n, QWidget* parent);

// The items' paths (relative to the project folder when `relative` and the scope is one project), one
// per line, no line feed at the end.
QString joinedPaths(const Store& state, const QList<std::shared_ptr<FileNode>>& nodes, bool relative);

}  // namespace FileTreeMenus
