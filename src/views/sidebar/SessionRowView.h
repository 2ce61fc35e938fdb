#pragma once

#include "InlineRenameField.h"
#include "SessionRowModel.h"

#include <QWidget>

class ElidedLabel;
class QLabel;
class QLineEdit;
class Navigation;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionStatusIcon;
class SessionTabsState;
class SidebarState;

// One open session in the Sessions tab: its state, its agent's colour, its name (or the field that
// renames it), an unread mark, its folder; under it a status line with the time and its shortcut,
// then the last prompt. A click selects the session, a double click renames it, a right click opens its menu.
class SessionRowView : public QWidget {
    Q_OBJECT
public:
    SessionRowView(Navigation& navigation, SessionProcesses& processes, SessionTabsState& tabs, SessionLauncher& launcher,
                   SessionActions& actions, SidebarState& sidebar, QWidget* parent = nullptr);

    void setModel(const SessionRowModel& model);
    const SessionRowModel& model() const { return m_model; }
    // While the session is being renamed: the field.
    QLineEdit* renameField() const { return m_renameField; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void updateRenameField();

    Navigation& m_navigation;
    SessionProcesses& m_processes;
    SessionTabsState& m_tabs;
    SessionLauncher& m_launcher;
    SessionActions& m_actions;
    SidebarState& m_sidebar;
    SessionRowModel m_model;
    SessionStatusIcon* m_statusIcon;
    QWidget* m_colorBar;
    QLabel* m_scheduledIcon;
    ElidedLabel* m_nameLabel;
    InlineRenameField* m_renameField = nullptr;
    QWidget* m_nameGroup;
    QWidget* m_unreadDot;
    QLabel* m_folderLabel;
    ElidedLabel* m_promptLabel;
    QLabel* m_statusLabel;
    QLabel* m_timeLabel;
    QLabel* m_shortcutLabel;
};
