#pragma once

#include "AgentProcessStatus.h"
#include "AgentSession.h"

#include <QDateTime>
#include <QWidget>

class ElidedLabel;
class FolderTag;
class InlineRenameField;
class QLabel;
class Navigation;
class SessionActions;
class SidebarState;
class WorkspaceScope;

// One open shell in the Shells tab: a terminal sign, its name (or the field that renames it), its
// state and time, and the folder it runs in. A click selects it, a double click renames it, a right
// click offers rename, save as preset (in a project) and close.
class ShellRowView : public QWidget {
    Q_OBJECT
public:
    ShellRowView(WorkspaceScope& scope, Navigation& navigation, SessionActions& actions, SidebarState& sidebar,
                 QWidget* parent = nullptr);

    // The session with what the row shows of it: selected in the active pane, its process state and
    // the time of its latest activity.
    void setSession(const AgentSession& session, bool isSelected, const AgentProcessStatus& status,
                    const QDateTime& activityTime);
    const AgentSession& session() const { return m_session; }
    bool isSelected() const { return m_isSelected; }
    QString shownName() const;
    QString statusText() const;
    // While the shell is being renamed: the field.
    InlineRenameField* renameField() const { return m_renameField; }
    QString folderText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void updateRenameField();

    WorkspaceScope& m_scope;
    Navigation& m_navigation;
    SessionActions& m_actions;
    SidebarState& m_sidebar;
    AgentSession m_session;
    bool m_isSelected = false;
    AgentProcessStatus m_status;
    QDateTime m_activityTime;
    QLabel* m_icon;
    QWidget* m_nameGroup;
    ElidedLabel* m_nameLabel;
    InlineRenameField* m_renameField = nullptr;
    QLabel* m_statusLabel;
    QLabel* m_timeLabel;
    FolderTag* m_folderTag;
};
