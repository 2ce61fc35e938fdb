#pragma once

#include "AgentsTabGroups.h"
#include "KeyedWidgets.h"

#include <QUuid>
#include <QWidget>

class AddIconButton;
class AgentRowView;
class AppState;
class QLabel;
class ReloadButton;
class SectionPlaceholder;
class SidebarState;

// One titled group of the Agents tab: the title in capitals, on the group the workspace scope names
// the reload button and the new-agent menu, then the agents' rows, or "No agents". The rows are kept
// across updates, so a drag running from one outlives the reorder it causes.
class AgentGroupSection : public QWidget {
    Q_OBJECT
public:
    AgentGroupSection(AppState& state, SidebarState& sidebar, QWidget* parent = nullptr);

    void setGroup(const AgentsTabGroup& group);
    // Reads the sessions, the selection, the language and the colours again.
    void render();

    QString title() const;
    bool showsButtons() const;
    bool showsPlaceholder() const;
    QList<AgentRowView*> rows() const;
    AddIconButton* addButton() const { return m_addButton; }

private:
    void showCreationMenu();

    AppState& m_state;
    SidebarState& m_sidebar;
    AgentsTabGroup m_group;
    QLabel* m_header;
    ReloadButton* m_reloadButton;
    AddIconButton* m_addButton;
    SectionPlaceholder* m_placeholder;
    KeyedWidgets<QUuid, AgentRowView> m_rows {QBoxLayout::TopToBottom};
};
