#pragma once

#include "RowPressDrag.h"
#include "SessionPreset.h"

#include <QStringList>
#include <QWidget>

class ElidedLabel;
class QHBoxLayout;
class QLabel;
class PresetState;
class SessionLauncher;
class SidebarState;

// One session preset in the Sessions tab: a pin (or, for a command line, a terminal) and its name,
// and under it what it runs. A click starts it; it can be dragged to reorder the presets, edited and
// deleted from its menu.
class SessionPresetRowView : public QWidget {
    Q_OBJECT
public:
    SessionPresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar, QWidget* parent = nullptr);

    void setPreset(const SessionPreset& preset);
    const SessionPreset& preset() const { return m_preset; }

    // The second line's texts: the command line of a preset that has one; else the model (unless it is
    // the default), the permission mode (unless default) and the folder, each only when it applies.
    static QStringList detailTexts(const SessionPreset& preset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Shows the preset, making the second line's labels again.
    void render();
    // Colours the icon and the second line for the palette.
    void applyColours();

    PresetState& m_presets;
    SessionLauncher& m_launcher;
    SidebarState& m_sidebar;
    SessionPreset m_preset;
    RowPressDrag m_gesture;
    QLabel* m_icon;
    ElidedLabel* m_name;
    QWidget* m_detailLine;
    QHBoxLayout* m_detailLayout;
    QList<ElidedLabel*> m_details;
};
