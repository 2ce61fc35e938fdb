#pragma once

#include "KeyedWidgets.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QWidget>

class AgentGroupSection;
class AgentWarningRow;
class AppState;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SidebarState;

// The Agents tab: the catalogue in groups by where the definitions live (the workspace's project or
// each project, then the user's), below them the definition files that failed to load and the relation
// warnings; or, with no agent at all, an empty state with a new-agent menu. Its menus ask for sheets
// and confirmations through the sidebar's state, and the sidebar presents them.
class AgentsTabView : public QWidget {
    Q_OBJECT
public:
    AgentsTabView(AppState& state, SidebarState& sidebar, QWidget* parent = nullptr);

    bool isShowingEmptyState() const;
    QList<AgentGroupSection*> groups() const;
    // The rows of the two warning groups, top to bottom; empty while a group is not shown.
    QList<AgentWarningRow*> parseErrorRows() const;
    QList<AgentWarningRow*> relationWarningRows() const;
    QLabel* parseErrorHeader() const { return m_parseErrorHeader; }
    QLabel* relationWarningHeader() const { return m_relationWarningHeader; }
    QPushButton* emptyStateButton() const { return m_emptyButton; }

    // Builds the tab from the store now rather than on the next turn of the event loop.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void watchProcesses();
    void refreshWarnings(bool force);
    void retranslate();
    void applyColours();

    AppState& m_state;
    SidebarState& m_sidebar;
    bool m_refreshPending = false;
    QSet<QObject*> m_watched;

    QStackedLayout* m_pages;
    QWidget* m_emptyPage;
    QLabel* m_emptySymbol;
    QLabel* m_emptyTitle;
    QLabel* m_emptyHint;
    QPushButton* m_emptyButton;
    QScrollArea* m_listPage;
    KeyedWidgets<QString, AgentGroupSection> m_groups {QBoxLayout::TopToBottom};

    QWidget* m_parseErrorSection;
    QLabel* m_parseErrorHeader;
    QVBoxLayout* m_parseErrorRows;
    QWidget* m_relationWarningSection;
    QLabel* m_relationWarningHeader;
    QVBoxLayout* m_relationWarningRows;
    // What the warning groups were last built from; unchanged lists are not rebuilt, so that a row's
    // open menu survives unrelated updates.
    QList<QUuid> m_shownParseErrors;
    QList<QUuid> m_shownRelationWarnings;
};
