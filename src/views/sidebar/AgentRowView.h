#pragma once

#include "Agent.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class AgentColorBar;
class AppState;
class ElidedLabel;
class FolderTag;
class QLabel;
class SessionStatusIcon;
class SidebarState;

// One agent in the Agents tab: the most significant state of its sessions, its colour, its name, under
// it the state while a session is live or else its description, the number of its session tabs and its
// working folder. A click opens it in the agent editor, a double click also starts a session and shows
// the Sessions tab, a drag reorders the catalogue, a right click opens its menu.
class AgentRowView : public QWidget {
    Q_OBJECT
public:
    AgentRowView(AppState& state, SidebarState& sidebar, QWidget* parent = nullptr);

    void setAgent(const Agent& agent);
    const Agent& agent() const { return m_agent; }
    // Reads the sessions, the selection and the language again.
    void render();

    bool isSelected() const;
    // The parts as shown, for tests.
    SessionStatusIcon* statusIcon() const { return m_statusIcon; }
    AgentColorBar* colorBar() const { return m_colorBar; }
    ElidedLabel* secondLine() const { return m_secondLine; }
    QLabel* countBadge() const { return m_countBadge; }
    FolderTag* folderTag() const { return m_folderTag; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AppState& m_state;
    SidebarState& m_sidebar;
    Agent m_agent;
    std::optional<QPoint> m_pressPosition;
    SessionStatusIcon* m_statusIcon;
    AgentColorBar* m_colorBar;
    ElidedLabel* m_nameLabel;
    ElidedLabel* m_secondLine;
    QLabel* m_countBadge;
    FolderTag* m_folderTag;
};
