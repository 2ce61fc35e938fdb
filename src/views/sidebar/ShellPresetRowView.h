#pragma once

#include "RowPressDrag.h"
#include "ShellPreset.h"

#include <QWidget>


class ElidedLabel;
class QLabel;
class PresetState;
class SessionLauncher;
class SidebarState;

// One shell preset in the Shells tab: a pin and its name, and under it its folder ("." for none) and
// the command it types. A click starts it; it can be dragged to reorder the presets, edited and
// deleted from its menu.
class ShellPresetRowView : public QWidget {
    Q_OBJECT
public:
    ShellPresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar, QWidget* parent = nullptr);

    void setPreset(const ShellPreset& preset);
    const ShellPreset& preset() const { return m_preset; }
    // The second line: the folder or ".", then the command when there is one.
    QString detailText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();

    PresetState& m_presets;
    SessionLauncher& m_launcher;
    SidebarState& m_sidebar;
    ShellPreset m_preset;
    RowPressDrag m_gesture;
    QLabel* m_icon;
    ElidedLabel* m_name;
    ElidedLabel* m_directory;
    QLabel* m_arrow;
    ElidedLabel* m_command;
};
