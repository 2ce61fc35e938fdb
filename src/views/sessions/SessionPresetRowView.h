#pragma once

#include "lists/PresetRowView.h"
#include "SessionPreset.h"

#include <QStringList>

class ElidedLabel;
class QHBoxLayout;

// One session preset in the Sessions tab: a pin (or, for a command line, a terminal) and its name,
// and under it what it runs.
class SessionPresetRowView : public PresetRowView {
    Q_OBJECT
public:
    SessionPresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar, QWidget* parent = nullptr);

    void setPreset(const SessionPreset& preset);
    const SessionPreset& preset() const { return m_preset; }

    // The second line's texts: the command line of a preset that has one; else the model (unless it is
    // the default), the permission mode (unless default) and the folder, each only when it applies.
    static QStringList detailTexts(const SessionPreset& preset);

protected:
    QUuid presetId() const override { return m_preset.id; }
    ItemReorderList reorderList() override;
    void start() override;
    std::function<void()> editAction() override;
    std::function<void()> deleteAction() override;
    // Colours the icon and the second line for the palette.
    void applyColours() override;

private:
    // Shows the preset, making the second line's labels again.
    void render();

    SessionPreset m_preset;
    QWidget* m_detailLine;
    QHBoxLayout* m_detailLayout;
    QList<ElidedLabel*> m_details;
};
