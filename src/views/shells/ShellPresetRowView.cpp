/*
 * Shows one shell preset and supplies the actions its base class asks for. setPreset stores a copy
 * and calls render, which fills all the labels; the base class's applyColours leads to render as
 * well, so texts and colours are refreshed together. The start, edit and delete actions work on
 * the stored copy, so the owner must call setPreset again when the preset changes.
 */
#include "shells/ShellPresetRowView.h"

#include "SessionLauncher.h"
#include "controls/ElidedLabel.h"
#include "PresetState.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarState.h"
#include "theme/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/SystemColors.h"
#include "theme/UiFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ShellPresetRowView::ShellPresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar,
                                       QWidget* parent)
    : PresetRowView(presets, launcher, sidebar, parent)
{
    // The second line goes into m_column, which comes from the base class, below what that class
    // has put there.
    auto* detailLine = new QHBoxLayout;
    detailLine->setContentsMargins(15, 0, 0, 0);
    detailLine->setSpacing(4);
    m_directory = new ElidedLabel(this);
    m_directory->setFont(UiFont::monospaced(9));
    // The folder and the command share the width. The folder is cut in its middle, so that its last
    // part, which tells sibling folders apart, stays; the command is cut at its end.
    m_directory->setElideMode(Qt::ElideMiddle);
    // Both texts have stretch 1 and the arrow has none, so the arrow keeps its own width and the
    // texts divide the rest.
    detailLine->addWidget(m_directory, 1);
    m_arrow = new QLabel(QStringLiteral("\u2192"), this);
    m_arrow->setFont(UiFont::system(9));
    detailLine->addWidget(m_arrow);
    m_command = new ElidedLabel(this);
    m_command->setFont(UiFont::monospaced(9));
    detailLine->addWidget(m_command, 1);
    m_column->addLayout(detailLine);
}

void ShellPresetRowView::setPreset(const ShellPreset& preset)
{
    m_preset = preset;
    render();
}

// Puts together as one text what render spreads over three labels; both must keep the same rules
// for an empty folder and an empty command. An empty folder with the command "ls" gives ". → ls",
// and without a command just ".".
QString ShellPresetRowView::detailText() const
{
    QString text = m_preset.directory.isEmpty() ? QStringLiteral(".") : m_preset.directory;
    if (m_preset.command && !m_preset.command->isEmpty())
        text += QStringLiteral(" \u2192 ") + *m_preset.command;
    return text;
}

void ShellPresetRowView::render()
{
    m_icon->setPixmap(SymbolIcon::tinted(
        QStringLiteral("pin.fill"),
        ColorContrast::readable(SystemColors::color(SystemColors::Orange), AppColors::themedSurface(palette()),
                                ColorContrast::kIcon),
        9, devicePixelRatioF()));
    m_name->setText(m_preset.name);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, this);
    m_directory->setText(m_preset.directory.isEmpty() ? QStringLiteral(".") : m_preset.directory);
    m_directory->setTextColor(tertiary);
    // An unset command and an empty one count alike; the arrow goes too, so that it never points
    // at nothing.
    const bool hasCommand = m_preset.command && !m_preset.command->isEmpty();
    m_arrow->setVisible(hasCommand);
    TextColor::apply(m_arrow, tertiary);
    m_command->setVisible(hasCommand);
    m_command->setText(m_preset.command.value_or(QString()));
    m_command->setTextColor(tertiary);
}

ItemReorderList ShellPresetRowView::reorderList()
{
    return SidebarReorderLists::shellPresets(m_presets, m_sidebar);
}

void ShellPresetRowView::start()
{
    m_launcher.startShellPreset(m_preset);
}

std::function<void()> ShellPresetRowView::editAction()
{
    // Captures the preset by copy and the sidebar state by reference instead of the row, so the
    // function still works after the row is deleted or shows another preset. The sidebar state
    // must outlive it.
    return [&sidebar = m_sidebar, preset = m_preset] {
        PresetSheetConfig<ShellPreset> config;
        config.editing = preset;
        sidebar.setShellPresetSheetConfig(config);
    };
}

std::function<void()> ShellPresetRowView::deleteAction()
{
    // Deletes the preset as it was when the action was requested, even if the row has since been
    // given another.
    return [&presets = m_presets, preset = m_preset] { presets.deleteShellPreset(preset); };
}
