#pragma once

#include "AgentScope.h"
#include "L10n.h"
#include "creation/ScopeLocationRows.h"

#include <QObject>
#include <QString>

#include <optional>

class QFormLayout;
class QWidget;
class WorkspaceScope;

// Where a sheet places a new or copied definition, and the rows it is chosen with: the scope and, for
// a project, the folder picked with Browse, else the workspace's single project. Switching to the
// user's folders forgets a picked folder. The sheet says what the location reads and whether it can
// go ahead, on each `changed()`.
class ScopeDestination : public QObject {
    Q_OBJECT
public:
    // Adds the rows to `form`, with `owner` as their parent.
    ScopeDestination(QFormLayout* form, QWidget* owner, const L10n& l10n, const WorkspaceScope& workspace);

    const ScopeLocationRows& rows() const { return m_rows; }
    AgentScope scope() const { return m_scope; }
    void setScope(AgentScope scope);
    // Takes a folder as Browse does.
    void setPickedFolder(const QString& folder);
    std::optional<QString> projectFolder() const;
    // Asks for a folder, the dialog opening at `startAt` (its own choice when empty).
    void browse(const QString& startAt);
    // Shows the project row for a project only, the folder (or "Not selected") and `location`.
    void show(const QString& location, const L10n& l10n) const;

signals:
    void changed();

private:
    QWidget* m_owner;
    const WorkspaceScope& m_workspace;
    ScopeLocationRows m_rows;
    AgentScope m_scope = AgentScope::User;
    std::optional<QString> m_pickedFolder;
};
