#pragma once

#include "Skill.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class AppState;
class ElidedLabel;
class QLabel;
class QMenu;
class SidebarState;

// One skill of the Skills tab: its name and description. A click selects it (opening it in the
// skill editor and the inspector), a drag moves it in the list, and the context menu duplicates,
// reveals or deletes it.
class SkillRowView : public QWidget {
    Q_OBJECT
public:
    SkillRowView(AppState& state, SidebarState& sidebar, const Skill& skill, QWidget* parent = nullptr);

    const Skill& skill() const { return m_skill; }
    // The same skill as the catalogue now holds it (a move renumbers it, an edit renames it).
    void setSkill(const Skill& skill);
    bool isSelected() const;
    // The row's context menu, filled for the skill and the workspace scope; the caller shows it.
    QMenu* buildContextMenu();

signals:
    void deleteRequested(const Skill& skill);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    void duplicateIntoOtherProject();

    AppState& m_state;
    SidebarState& m_sidebar;
    Skill m_skill;
    QLabel* m_icon;
    ElidedLabel* m_name;
    ElidedLabel* m_description;
    std::optional<QPoint> m_pressPosition;
};
