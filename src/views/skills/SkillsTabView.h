#pragma once

#include "lists/CatalogueListModel.h"
#include "lists/SidebarListPages.h"

#include <QWidget>

class Catalogues;
class Navigation;
class PanesState;
class WorkspaceScope;
class CatalogueListView;
class QMenu;
class QPushButton;
class QStackedLayout;
class SidebarState;

// The sidebar's Skills tab: the skill catalogue in groups by where the skills live, drawn as one list
// by a delegate, or, with no skill loaded, an empty state offering a new skill. Every action is a store
// operation or a field of the sidebar's state, from which the sidebar presents the sheets and the
// delete confirmation.
class SkillsTabView : public QWidget {
    Q_OBJECT
public:
    SkillsTabView(Catalogues& catalogues, WorkspaceScope& scope, PanesState& panes, Navigation& navigation,
                  SidebarState& sidebar, QWidget* parent = nullptr);

    // The groups as listed, with their rows.
    QList<CatalogueListModel::Group> groups() const;
    CatalogueListView* list() const { return m_list; }
    bool showsEmptyState() const;
    QPushButton* emptyStateButton() const { return m_empty.button; }
    // The two creation items, "Create with AI" then "Create Manually".
    QMenu* buildNewSkillMenu(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void applyColours();
    void refresh();
    void showMenu(const CatalogueListRow& row, const QPoint& globalPosition);

    Catalogues& m_catalogues;
    WorkspaceScope& m_scope;
    PanesState& m_panes;
    Navigation& m_navigation;
    SidebarState& m_sidebar;
    QStackedLayout* m_pages;
    SidebarListPages::EmptyState m_empty;
    CatalogueListView* m_list;
};
