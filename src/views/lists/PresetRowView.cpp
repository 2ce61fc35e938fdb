/*
 * Gives preset rows their layout, mouse handling and menu, and leaves what depends on the preset
 * to virtual methods. Press, move and release pass through one gesture object, which tells a click
 * from a drag.
 */
#include "lists/PresetRowView.h"

#include "lists/ItemReorderDrag.h"
#include "controls/ElidedLabel.h"
#include "controls/PointingHandCursor.h"
#include "language/L10nEnvironment.h"
#include "PresetState.h"
#include "lists/SidebarState.h"
#include "theme/UiFont.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

// Leaves the icon and the name empty and calls none of the virtual methods: the subclass is not
// constructed yet at this point, so it has to fill the row itself.
PresetRowView::PresetRowView(PresetState& presets, SessionLauncher& launcher, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_presets(presets), m_launcher(launcher), m_sidebar(sidebar)
{
    PointingHandCursor::apply(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(8, 6, 8, 6);
    m_column->setSpacing(2);

    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(6);
    m_icon = new QLabel(this);
    firstLine->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_name = new ElidedLabel(this);
    m_name->setFont(UiFont::system(12, QFont::Medium));
    firstLine->addWidget(m_name, 1);
    m_column->addLayout(firstLine);
}

void PresetRowView::mousePressEvent(QMouseEvent* event)
{
    m_gesture.press(*event);
    QWidget::mousePressEvent(event);
}

void PresetRowView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_gesture.startsDrag(*event)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Returns only when the drag has ended. Nothing here touches the row afterwards, as it may
    // have been rebuilt meanwhile.
    ItemReorderDrag::exec(this, presetId(), reorderList(), event->pos());
}

void PresetRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // The answer is taken before the base class handles the event, and `start` runs last, so no
    // later step depends on what starting does to the row.
    const bool clicked = m_gesture.clicks(*this, *event);
    QWidget::mouseReleaseEvent(event);
    if (clicked)
        start();
}

void PresetRowView::contextMenuEvent(QContextMenuEvent* event)
{
    const L10n l10n = L10nEnvironment::of(this);
    auto* menu = new QMenu(this);
    // `popup` returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // `editAction` and `deleteAction` are called now, while the menu is built; choosing an entry
    // later runs only the function they returned.
    menu->addAction(l10n.text(QStringLiteral("Edit"), QStringLiteral("編集")), &m_sidebar, editAction());
    menu->addSeparator();
    menu->addAction(l10n.text(QStringLiteral("Delete"), QStringLiteral("削除")), &m_presets, deleteAction());
    menu->popup(event->globalPos());
}

void PresetRowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
