/*
 * Shows the triggers of a CloudTriggerListModel as painted rows and turns presses and menu
 * requests into signals, leaving the action to the receiver. The selection is an id set from
 * outside through setSelectedId(), not a row, so it stays with its trigger when rows move; a press
 * alone does not change it.
 */
#include "CloudTriggerListView.h"

#include "CloudTriggerListModel.h"
#include "CloudTriggerRowDelegate.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

CloudTriggerListView::CloudTriggerListView(CloudTriggerState& triggers, QWidget* parent)
    : InlineListView(parent), m_model(new CloudTriggerListModel(triggers, this))
{
    // The delegate asks at paint time, so a changed id needs only the repaint that setSelectedId()
    // requests.
    setItemDelegate(new CloudTriggerRowDelegate(
        [this](const QModelIndex& index) { return isRowSelected(index.row()); }, this));
    setModel(m_model);
    // A click takes the focus from an editor, as the rows always did.
    setFocusPolicy(Qt::ClickFocus);
}

void CloudTriggerListView::setSelectedId(const std::optional<QString>& id)
{
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    viewport()->update();
}

int CloudTriggerListView::rowCount() const
{
    return m_model->rowCount();
}

const CloudTrigger& CloudTriggerListView::trigger(int row) const
{
    return m_model->trigger(row);
}

bool CloudTriggerListView::isRowSelected(int row) const
{
    // The range is checked before the model is asked for the row. An id that is no longer listed
    // selects nothing.
    return m_selectedId && row >= 0 && row < rowCount() && m_model->trigger(row).id == *m_selectedId;
}

QString CloudTriggerListView::scheduleText(int row) const
{
    return CloudTriggerListModel::scheduleText(trigger(row));
}

std::optional<QString> CloudTriggerListView::badgeText(int row) const
{
    return CloudTriggerListModel::badgeText(trigger(row));
}

std::optional<QString> CloudTriggerListView::disabledText(int row) const
{
    return CloudTriggerRowDelegate::disabledText(trigger(row).enabled, this);
}

void CloudTriggerListView::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(event->pos());
    if (event->button() != Qt::LeftButton || row < 0)
        return;
    // A copy: what the press starts may change the list.
    const CloudTrigger trigger = m_model->trigger(row);
    emit triggerPressed(trigger);
}

// From the keyboard the menu belongs to the selected row and opens at its centre; with the mouse
// it belongs to the row under the pointer. Without such a row no menu is requested.
void CloudTriggerListView::contextMenuEvent(QContextMenuEvent* event)
{
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    const int row = fromKeyboard ? (m_selectedId ? m_model->rowOf(*m_selectedId) : -1)
                                 : rowAt(viewport()->mapFrom(this, event->pos()));
    if (row < 0)
        return;
    emit menuRequested(m_model->trigger(row),
                       fromKeyboard ? viewport()->mapToGlobal(rowRect(row).center()) : event->globalPos());
}

void CloudTriggerListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
    InlineListView::changeEvent(event);
}
