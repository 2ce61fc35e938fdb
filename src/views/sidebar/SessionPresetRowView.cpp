/*
 * Shows one session preset and turns mouse input on it into a start, a reorder drag or a menu.
 * `setPreset` must supply the preset, since the constructor only builds the empty frame; `render`
 * then fills in the texts and `applyColours` the colours. The press, move and release handlers
 * share one gesture object, which tells a click from a drag. The preset list, the launcher and the
 * sidebar are held by reference and must outlive the row.
 */
#include "SessionPresetRowView.h"

#include "controls/ElidedLabel.h"
#include "ItemReorderDrag.h"
#include "language/L10nEnvironment.h"
#include "controls/PermissionModeLabel.h"
#include "controls/PointingHandCursor.h"
#include "PresetState.h"
#include "RowPressDrag.h"
#include "SidebarReorderLists.h"
#include "SidebarState.h"
#include "controls/SymbolIcon.h"
#include "theme/AppColors.h"
#include "theme/ColorContrast.h"
#include "theme/SystemColors.h"
#include "theme/UiFont.h"
#include "SessionLauncher.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

SessionPresetRowView::SessionPresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar,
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

    m_detailLine = new QWidget(this);
    m_detailLayout = new QHBoxLayout(m_detailLine);
    // The left indent of 15 is the icon's size of 9 plus the spacing of 6, which puts the second
    // line under the name.
    m_detailLayout->setContentsMargins(15, 0, 0, 0);
    m_detailLayout->setSpacing(4);
    column->addWidget(m_detailLine);
}

void SessionPresetRowView::setPreset(const SessionPreset& preset)
{
    m_preset = preset;
    render();
}

QStringList SessionPresetRowView::detailTexts(const SessionPreset& preset)
{
    // A raw command replaces the other details, so the model, permission mode and folder are not
    // listed even when they are set.
    if (preset.rawCommand)
        return {*preset.rawCommand};
    // A preset with the inherited model, the default permission mode and the folder "/work" gives
    // just "/work"; with no folder either, the list is empty.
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
        // An item taken from a layout belongs to the caller, and deleting it does not delete its
        // widget, so both are freed. The trailing stretch has no widget, and deleting null does
        // nothing.
        delete item->widget();
        delete item;
    }
    // These pointers refer to the labels just deleted, so they must go before `applyColours` walks
    // the list.
    m_details.clear();
    const bool runsCommand = m_preset.rawCommand.has_value();
    for (const QString& text : detailTexts(m_preset)) {
        auto* label = new ElidedLabel(m_detailLine);
        label->setFont(UiFont::monospaced(9));
        label->setText(text);
        // With a raw command there is one text, the command. Otherwise the folder is recognised by
        // comparing the text, as `detailTexts` returns plain strings without saying which is
        // which.
        const bool takesTheRest = runsCommand || text == m_preset.directory;
        // The model and the permission mode are short and always shown whole; only a command or a
        // folder is cut to the space left.
        if (!takesTheRest)
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_detailLayout->addWidget(label, takesTheRest ? 1 : 0);
        m_details.append(label);
    }
    // When no label stretches, this takes the spare width and keeps the short ones at the left.
    m_detailLayout->addStretch(0);
    // The labels are new and have no colour yet, and the icon depends on whether the preset runs a
    // command.
    applyColours();
}

void SessionPresetRowView::applyColours()
{
    const bool runsCommand = m_preset.rawCommand.has_value();
    const QColor accent = SystemColors::color(runsCommand ? SystemColors::Green : SystemColors::Blue);
    // The accent is adjusted to the current surface and drawn into the pixmap, so the icon has to
    // be made again whenever the palette changes.
    m_icon->setPixmap(SymbolIcon::tinted(
        runsCommand ? QStringLiteral("terminal") : QStringLiteral("pin.fill"),
        ColorContrast::readable(accent, AppColors::themedSurface(palette()), ColorContrast::kIcon), 9,
        devicePixelRatioF()));
    for (ElidedLabel* label : m_details)
        label->setTextColor(AppColors::color(AppColors::AppTertiary, this));
}

void SessionPresetRowView::mousePressEvent(QMouseEvent* event)
{
    // Records where a possible click or drag begins; the move and release handlers are judged
    // against it.
    m_gesture.press(*event);
    QWidget::mousePressEvent(event);
}

void SessionPresetRowView::mouseMoveEvent(QMouseEvent* event)
{
    // Until the gesture counts as a drag, moves are passed on as usual.
    if (!m_gesture.startsDrag(*event)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    ItemReorderDrag::exec(this, m_preset.id, SidebarReorderLists::sessionPresets(m_presets, m_sidebar), event->pos());
}

void SessionPresetRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // The gesture is asked first, but the preset is started only after the base class has handled
    // the release.
    const bool clicked = m_gesture.clicks(*this, *event);
    QWidget::mouseReleaseEvent(event);
    if (clicked)
        m_launcher.startSessionPreset(m_preset);
}

void SessionPresetRowView::contextMenuEvent(QContextMenuEvent* event)
{
    const L10n l10n = L10nEnvironment::of(this);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions capture a copy of the preset and references to the longer-lived state, not the
    // row. The preset they act on is the one shown when the menu opened, even if the row gets
    // another meanwhile.
    const SessionPreset preset = m_preset;
    SidebarState& sidebar = m_sidebar;
    PresetState& presets = m_presets;
    menu->addAction(l10n.text(QStringLiteral("Edit"), QStringLiteral("編集")), &sidebar, [&sidebar, preset] {
        PresetSheetConfig<SessionPreset> config;
        config.editing = preset;
        sidebar.setSessionPresetSheetConfig(config);
    });
    menu->addSeparator();
    menu->addAction(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), &sidebar,
                    [&presets, preset] { presets.deleteSessionPreset(preset); });
    // Returns at once, before anything is chosen, so the actions must not capture locals of this
    // function by reference. The menu frees itself on closing.
    menu->popup(event->globalPos());
}

void SessionPresetRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Recolours the existing labels without rebuilding them, for the reason given in `render`.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
