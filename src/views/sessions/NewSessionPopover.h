#pragma once

#include <QFrame>

#include <functional>

struct Agent;
class Catalogues;
class PresetState;
class SessionLauncher;
class WorkspaceScope;
class SidebarState;
class QVBoxLayout;

// The small window of ways to start a session: a quick terminal session, the configuration sheet,
// each session preset, each agent, and a new preset. Every row closes the popover first, then starts
// what it names; a row that raises a sheet does so a turn later, once the popover has gone.
class NewSessionPopover : public QFrame {
    Q_OBJECT
public:
    static constexpr int width = 260;
    static constexpr int maximumHeight = 420;

    NewSessionPopover(PresetState& presets, Catalogues& catalogues, WorkspaceScope& scope, SessionLauncher& launcher,
                      SidebarState& sidebar, QWidget* parent = nullptr);

    // Opens under `anchor`, lined up with its left edge.
    void showBelow(QWidget* anchor);

    // Starts an agent-tool session named "Terminal" with the defaults, in the scope's project folder.
    static void quickStart(WorkspaceScope& scope, SessionLauncher& launcher);

signals:
    // The popover has closed, by a row or by a click elsewhere.
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void addActionRow(const QString& title, const QString& symbol, std::function<void()> action);
    void addAgentRow(const Agent& agent);
    void addSectionHeader(const QString& title);

    WorkspaceScope& m_scope;
    SessionLauncher& m_launcher;
    SidebarState& m_sidebar;
    QVBoxLayout* m_rows;
};
