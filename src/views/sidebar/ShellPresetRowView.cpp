/*
 * Shows a shell preset as a two-line row and turns mouse input into starting, reordering, editing
 * or deleting it. setPreset() copies the preset into the row and render() derives the shown text
 * and colours from that copy, so the mouse handlers act on what was last shown. A press is
 * recorded in the gesture object, which then decides on a move whether a drag begins and on
 * release whether it was a click. The work itself goes to the launcher, the sidebar state and the
 * preset store.
 */
#include "ShellPresetRowView.h"

#include "SessionLauncher.h"
#include "controls/ElidedLabel.h"
#include "ItemReorderDrag.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "PresetState.h"
#include "RowPressDrag.h"
#include "SidebarReorderLists.h"
#include "SidebarState.h"
#include "controls/SymbolIcon.h"
#include "theme/TextColor.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/SystemColors.h"
#include "theme/UiFont.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

// Builds the labels without content. Texts, pin and colours come with setPreset(), so a new row
// needs its preset before it is shown.
ShellPresetRowView::ShellPresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar,
                                       QWidget* parent)
    : QWidget(parent), m_presets(presets), m_launcher(launcher), m_sidebar(sidebar)
{
    PointingHandCursor::apply(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);

    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(6);
    m_icon = new QLabel(this);
    firstLine->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_name = new ElidedLabel(this);
    m_name->setFont(UiFont::system(12, QFont::Medium));
    firstLine->addWidget(m_name, 1);
    column->addLayout(firstLine);

    auto* detailLine = new QHBoxLayout;
    // The left margin of 15 is the pin's 9 plus the 6 of spacing in the first line, which puts the
    // folder about under the name. The three numbers belong together.
    detailLine->setContentsMargins(15, 0, 0, 0);
    detailLine->setSpacing(4);
    m_directory = new ElidedLabel(this);
    m_directory->setFont(UiFont::monospaced(9));
    // The folder and the command share the width. The folder is cut in its middle, so that its last
    // part, which tells sibling folders apart, stays; the command is cut at its end.
    m_directory->setElideMode(Qt::ElideMiddle);
    detailLine->addWidget(m_directory, 1);
    m_arrow = new QLabel(QStringLiteral("\u2192"), this);
    m_arrow->setFont(UiFont::system(9));
    detailLine->addWidget(m_arrow);
    m_command = new ElidedLabel(this);
    m_command->setFont(UiFont::monospaced(9));
    detailLine->addWidget(m_command, 1);
    column->addLayout(detailLine);
}

void ShellPresetRowView::setPreset(const ShellPreset& preset)
{
    m_preset = preset;
    render();
}

// Follows the same rules as render(), so the two must change together. No folder and the command
// "make" give ". → make"; the folder "/srv" without a command gives just "/srv".
QString ShellPresetRowView::detailText() const
{
    QString text = m_preset.directory.isEmpty() ? QStringLiteral(".") : m_preset.directory;
    if (m_preset.command && !m_preset.command->isEmpty())
        text += QStringLiteral(" \u2192 ") + *m_preset.command;
    return text;
}

void ShellPresetRowView::render()
{
    // The orange is fitted to the current palette's surface and the pixmap is drawn for the
    // current pixel ratio. Both are fixed into the image, so a new palette needs a new pixmap.
    m_icon->setPixmap(SymbolIcon::tinted(
        QStringLiteral("pin.fill"),
        ColorContrast::readable(SystemColors::color(SystemColors::Orange), AppColors::themedSurface(palette()),
                                ColorContrast::kIcon),
        9, devicePixelRatioF()));
    m_name->setText(m_preset.name);
    const QColor tertiary = AppColors::color(AppColors::AppTertiary, this);
    m_directory->setText(m_preset.directory.isEmpty() ? QStringLiteral(".") : m_preset.directory);
    m_directory->setTextColor(tertiary);
    // An absent command and an empty one count as the same. Arrow and command are then hidden, and
    // the layout leaves their width to the folder.
    const bool hasCommand = m_preset.command && !m_preset.command->isEmpty();
    m_arrow->setVisible(hasCommand);
    TextColor::apply(m_arrow, tertiary);
    m_command->setVisible(hasCommand);
    m_command->setText(m_preset.command.value_or(QString()));
    m_command->setTextColor(tertiary);
}

void ShellPresetRowView::mousePressEvent(QMouseEvent* event)
{
    m_gesture.press(*event);
    QWidget::mousePressEvent(event);
}

void ShellPresetRowView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_gesture.startsDrag(*event)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    ItemReorderDrag::exec(this, m_preset.id, SidebarReorderLists::shellPresets(m_presets, m_sidebar), event->pos());
}

void ShellPresetRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // Asked before the base handler runs, while the start waits until after it, so the event is
    // dealt with before a session is launched.
    const bool clicked = m_gesture.clicks(*this, *event);
    QWidget::mouseReleaseEvent(event);
    if (clicked)
        m_launcher.startShellPreset(m_preset);
}

void ShellPresetRowView::contextMenuEvent(QContextMenuEvent* event)
{
    const L10n l10n = L10nEnvironment::of(this);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns before anything is chosen, so the preset is captured by value. The actions
    // then also keep to the preset that was right-clicked if setPreset() changes the row
    // meanwhile.
    const ShellPreset preset = m_preset;
    SidebarState& sidebar = m_sidebar;
    PresetState& presets = m_presets;
    menu->addAction(l10n.text(QStringLiteral("Edit"), QStringLiteral("編集")), &sidebar, [&sidebar, preset] {
        PresetSheetConfig<ShellPreset> config;
        // With `editing` filled, ShellPresetSheet opens as an edit and saves under the preset's
        // existing id.
        config.editing = preset;
        sidebar.setShellPresetSheetConfig(config);
    });
    menu->addSeparator();
    menu->addAction(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), &presets,
                    [&presets, preset] { presets.deleteShellPreset(preset); });
    menu->popup(event->globalPos());
}

void ShellPresetRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The tinted pin and the text colours were computed from the old palette and do not follow a
    // new one by themselves.
    if (event->type() == QEvent::PaletteChange)
        render();
}
