#pragma once

#include "lists/PresetRowView.h"
#include "ShellPreset.h"

class ElidedLabel;

// One shell preset in the Shells tab: a pin and its name, and under it its folder ("." for none) and
// the command it types.
class ShellPresetRowView : public PresetRowView {
    Q_OBJECT
public:
    ShellPresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar, QWidget* parent = nullptr);

    void setPreset(const ShellPreset& preset);
    const ShellPreset& preset() const { return m_preset; }
    // The second line: the folder or ".", then the command when there is one.
    QString detailText() const;

protected:
    QUuid presetId() const override { return m_preset.id; }
    ItemReorderList reorderList() override;
    void start() override;
    std::function<void()> editAction() override;
    std::function<void()> deleteAction() override;
    void applyColours() override { render(); }

private:
    void render();

    ShellPreset m_preset;
    ElidedLabel* m_directory;
    QLabel* m_arrow;
    ElidedLabel* m_command;
};
