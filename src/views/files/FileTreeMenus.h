#pragma once

#include "L10n.h"

#include <memory>

class AppState;
class QMenu;
class QWidget;
struct FileNode;

// The file tree's context menus: one for a row (a single item, or the whole selection when the row is
// part of a larger one) and one for the tree's background. Texts in the interface language.
namespace FileTreeMenus {

QMenu* forNode(AppState& state, const std::shared_ptr<FileNode>& node, const L10n& l10n, QWidget* parent);
QMenu* forBackground(AppState& state, const L10n& l10n, QWidget* parent);

// The items' paths (relative to the project folder when `relative` and the scope is one project), one
// per line, no line feed at the end.
QString joinedPaths(const AppState& state, const QList<std::shared_ptr<FileNode>>& nodes, bool relative);

}  // namespace FileTreeMenus
