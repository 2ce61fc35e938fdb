#pragma once

#include "lists/ItemReorderList.h"
#include "lists/RowPressDrag.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QLabel;
class QVBoxLayout;
class PresetState;
class SessionLauncher;
class SidebarState;

// What a preset's row in the Sessions and Shells tabs is, whatever the preset: an icon and the name
// on the first line, under it what the kind of preset shows. A click starts the preset; a drag
// reorders the presets of its list; its menu edits or deletes it.
class PresetRowView : public QWidget {
    Q_OBJECT
public:
    PresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar, QWidget* parent);

protected:
    // The preset's id, which a drag carries.
    virtual QUuid presetId() const = 0;
    // The list a drag of this row reorders.
    virtual ItemReorderList reorderList() = 0;
    virtual void start() = 0;
    // What the menu's Edit and Delete do, holding a copy of the preset: the row may be gone by then.
    virtual std::function<void()> editAction() = 0;
    virtual std::function<void()> deleteAction() = 0;
    // Draws the icon and the second line again for the palette now in force.
    virtual void applyColours() = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

    PresetState& m_presets;
    SessionLauncher& m_launcher;
    SidebarState& m_sidebar;
    // The row's column; the second line goes below the first.
    QVBoxLayout* m_column;
    QLabel* m_icon;
    ElidedLabel* m_name;

private:
    RowPressDrag m_gesture;
};
