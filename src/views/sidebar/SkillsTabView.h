#pragma once

#include "KeyedWidgets.h"
#include "Skill.h"

#include <QWidget>

class AppState;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class SidebarState;
#include "SkillGroupView.h"

// The sidebar's Skills tab: the skill catalogue in groups by where the skills live, or, with no skill
// loaded, an empty state offering a new skill. Every action is a store operation or a field of the
// sidebar's state, from which the sidebar presents the sheets and the delete confirmation.
class SkillsTabView : public QWidget {
    Q_OBJECT
public:
    SkillsTabView(AppState& state, SidebarState& sidebar, QWidget* parent = nullptr);

    QList<SkillGroupView*> groups() const { return m_groups.shown(); }
    bool showsEmptyState() const;
    QPushButton* emptyStateButton() const { return m_emptyButton; }
    // The two creation items, "Create with AI" then "Create Manually".
    QMenu* buildNewSkillMenu(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AppState& m_state;
    SidebarState& m_sidebar;
    QStackedLayout* m_pages;
    QWidget* m_emptyPage;
    QPushButton* m_emptyButton;
    QScrollArea* m_listPage;
    KeyedWidgets<QString, SkillGroupView> m_groups {QBoxLayout::TopToBottom};
};
