#pragma once

#include <QString>

class WorkspaceScope;
class QWidget;

// The folder chooser of the preset sheets: it opens in the single project's folder when the scope
// is one project.
class WorkingDirectoryPicker {
public:
    // The chosen folder's plain path; empty when the user cancels.
    static QString choose(QWidget* parent, const WorkspaceScope& scope);
};
