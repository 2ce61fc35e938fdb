#pragma once

#include "KeyedWidgets.h"
#include "SkillGroups.h"

#include <QUuid>
#include <QWidget>

class AppState;
class QLabel;
class QToolButton;
class ReloadButton;
class SectionPlaceholder;
class SidebarState;
#include "SkillRowView.h"

// One group of the Skills tab: its title in capitals, the statistics, reload and new-skill buttons
// when the group carries them, then its rows or the "No skills" line.
class SkillGroupView : public QWidget {
    Q_OBJECT
public:
    SkillGroupView(AppState& state, SidebarState& sidebar, QWidget* parent = nullptr);

    void setGroup(const SkillGroup& group);
    QList<SkillRowView*> rows() const { return m_rows.shown(); }
    QLabel* title() const { return m_title; }
    QToolButton* usageStatsButton() const { return m_usageStats; }
    ReloadButton* reloadButton() const { return m_reload; }
    QToolButton* newSkillButton() const { return m_newSkill; }
    SectionPlaceholder* placeholder() const { return m_placeholder; }

signals:
    void usageStatsRequested();
    void newSkillMenuRequested(QWidget* anchor);
    void deleteRequested(const Skill& skill);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();

    AppState& m_state;
    SidebarState& m_sidebar;
    SkillGroup m_group;
    QLabel* m_title;
    QToolButton* m_usageStats;
    ReloadButton* m_reload;
    QToolButton* m_newSkill;
    SectionPlaceholder* m_placeholder;
    KeyedWidgets<QUuid, SkillRowView> m_rows {QBoxLayout::TopToBottom};
};
