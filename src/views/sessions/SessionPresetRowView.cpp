/*
 * Draws a preset as an icon, a name and a second line of short texts, and supplies the base row
 * with the actions to start, edit, delete and reorder it. setPreset() stores the preset and calls
 * render(), which rebuilds the labels and ends in applyColours(); colours can thus be applied
 * again without remaking labels. Until setPreset() is called the second line is empty.
 */
#include "sessions/SessionPresetRowView.h"

#include "controls/ElidedLabel.h"
#include "controls/PermissionModeLabel.h"
#include "PresetState.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarState.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/SystemColors.h"
#include "theme/UiFont.h"
#include "SessionLauncher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SessionPresetRowView::SessionPresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar,
                                           QWidget* parent)
    : PresetRowView(presets, launcher, sidebar, parent)
{
    m_detailLine = new QWidget(this);
    m_detailLayout = new QHBoxLayout(m_detailLine);
    m_detailLayout->setContentsMargins(15, 0, 0, 0);
    m_detailLayout->setSpacing(4);
    m_column->addWidget(m_detailLine);
}

void SessionPresetRowView::setPreset(const SessionPreset& preset)
{
    m_preset = preset;
    render();
}

QStringList SessionPresetRowView::detailTexts(const SessionPreset& preset)
{
    // A command stands alone: the folder is left out here even if the preset has one.
    if (preset.rawCommand)
        return {*preset.rawCommand};
    QStringList texts;
    if (preset.model != AgentModel::inherit())
        texts.append(preset.model.displayName());
    if (preset.permissionMode != PermissionMode::Default)
        texts.append(PermissionModeLabel::text(preset.permissionMode));
    if (!preset.directory.isEmpty())
        texts.append(preset.directory);
    return texts;
}

void SessionPresetRowView::render()
{
    m_name->setText(m_preset.name);
    // Only a new preset rebuilds the second line: a change of palette is delivered to every widget
    // from a list taken beforehand, so a label deleted then would still be sent it.
    while (QLayoutItem* item = m_detailLayout->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted. The stretch at the end has
        // no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    // These pointers are stale now, and applyColours() walks this list.
    m_details.clear();
    const bool runsCommand = m_preset.rawCommand.has_value();
    for (const QString& text : detailTexts(m_preset)) {
        auto* label = new ElidedLabel(m_detailLine);
        label->setFont(UiFont::monospaced(9));
        label->setText(text);
        // With a model and a folder, the model's label gets stretch 0 and the folder's stretch 1.
        const bool takesTheRest = runsCommand || text == m_preset.directory;
        // The model and the permission mode are short and always shown whole; only a command or a
        // folder is cut to the space left.
        if (!takesTheRest)
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_detailLayout->addWidget(label, takesTheRest ? 1 : 0);
        m_details.append(label);
    }
    m_detailLayout->addStretch(0);
    applyColours();
}

void SessionPresetRowView::applyColours()
{
    const bool runsCommand = m_preset.rawCommand.has_value();
    const QColor accent = SystemColors::color(runsCommand ? SystemColors::Green : SystemColors::Blue);
    // The accent is adjusted to the surface behind it, so the icon depends on the palette and has
    // to be drawn again when that changes.
    m_icon->setPixmap(SymbolIcon::tinted(
        runsCommand ? QStringLiteral("terminal") : QStringLiteral("pin.fill"),
        ColorContrast::readable(accent, AppColors::themedSurface(palette()), ColorContrast::kIcon), 9,
        devicePixelRatioF()));
    for (ElidedLabel* label : m_details)
        label->setTextColor(AppColors::color(AppColors::AppTertiary, this));
}

ItemReorderList SessionPresetRowView::reorderList()
{
    return SidebarReorderLists::sessionPresets(m_presets, m_sidebar);
}

void SessionPresetRowView::start()
{
    m_launcher.startSessionPreset(m_preset);
}

std::function<void()> SessionPresetRowView::editAction()
{
    // Captures the sidebar and a copy of the preset instead of the row, so the action still works
    // after the row is gone. The sidebar must outlive it. deleteAction() does the same with the
    // preset state.
    return [&sidebar = m_sidebar, preset = m_preset] {
        PresetSheetConfig<SessionPreset> config;
        config.editing = preset;
        sidebar.setSessionPresetSheetConfig(config);
    };
}

std::function<void()> SessionPresetRowView::deleteAction()
{
    return [&presets = m_presets, preset = m_preset] { presets.deleteSessionPreset(preset); };
}
