#pragma once

#include "lists/CatalogueListModel.h"
#include "lists/RefreshOnce.h"
#include "lists/SidebarListPages.h"

#include <QList>
#include <QWidget>

class CatalogueListView;
class Catalogues;
class Navigation;
class PanesState;
class QLabel;
class QPushButton;
class QStackedLayout;
class SessionActions;
class SessionLauncher;
class SessionProcesses;
class SessionTabsState;
class SidebarState;
class WindowState;
class WorkspaceScope;

// The Agents tab: the catalogue in groups by where the definitions live (the workspace's project or
// each project, then the user's), below them the definition files that failed to load and the relation
// warnings; or, with no agent at all, an empty state with a new-agent menu. The rows are one list
// drawn by a delegate. Its menus ask for sheets and confirmations through the sidebar's state, and the
// sidebar presents them.
class AgentsTabView : public QWidget {
    Q_OBJECT
public:
    // The store's objects the tab shows and calls, built by its parent.
    struct Store {
        Catalogues& catalogues;
        WorkspaceScope& scope;
        PanesState& panes;
        SessionTabsState& sessionTabs;
        SessionProcesses& sessionProcesses;
        SessionActions& sessionActions;
        Navigation& navigation;
        SessionLauncher& launcher;
        WindowState& window;
    };

    AgentsTabView(const Store& store, SidebarState& sidebar, QWidget* parent = nullptr);

    bool isShowingEmptyState() const;
    // The catalogue's groups as listed, with their rows.
    QList<CatalogueListModel::Group> groups() const;
    // The warning groups shown ("PARSE ERRORS", then the relation warnings), each only while it has rows.
    QList<CatalogueListModel::Group> warningGroups() const;
    // The rows of the two warning groups, top to bottom; empty while a group is not shown.
    QList<CatalogueListRow> parseErrorRows() const;
    QList<CatalogueListRow> relationWarningRows() const;
    CatalogueListView* list() const { return m_list; }
    QPushButton* emptyStateButton() const { return m_empty.button; }

    // Builds the tab from the store now rather than on the next turn of the event loop.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    QList<CatalogueListRow> rowsOfKind(CatalogueListRow::Kind kind) const;
    QList<CatalogueListRow> warningRows() const;
    void retranslate();
    void applyColours();
    void showCreationMenu(const QPoint& globalPosition);
    void showMenu(const CatalogueListRow& row, const QPoint& globalPosition);
    void openRow(const CatalogueListRow& row);
    void startRow(const CatalogueListRow& row);

    Store m_store;
    SidebarState& m_sidebar;
    RefreshOnce m_refreshOnce {this, [this] { refresh(); }};

    QStackedLayout* m_pages;
    SidebarListPages::EmptyState m_empty;
    CatalogueListView* m_list;
};
