/*
 * Lists one row per sidebar tab and lets the user reorder them by drag and drop inside this
 * widget. A row's dragRequested starts runDrag, which blocks while Qt delivers move events here;
 * tabAt finds the row under the pointer, and dragEntered passes it to moveTab. The stored setting
 * is the one source of the order: moveTab writes it, and the observer calls showOrder to lay the
 * rows out again. m_draggedTab is set just between beginDrag and endDrag, and the drag handlers
 * rely on it.
 */
#include "SidebarTabsSection.h"

#include "controls/DividerLine.h"
#include "SettingsGroup.h"
#include "SidebarTabOrderRow.h"
#include "lists/SidebarTabPicker.h"
#include "ViewSettingKeys.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QVBoxLayout>

SidebarTabsSection::SidebarTabsSection(const L10n& l10n, QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* group = new SettingsGroup(l10n.text(QStringLiteral("Sidebar"), QStringLiteral("サイドバー")), this);
    column->addWidget(group);

    m_list = new QWidget(group);
    auto* listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(4);
    // The rows get a layout of their own because showOrder takes them out and appends them again;
    // in listColumn they would end up below the divider.
    m_listLayout = new QVBoxLayout;
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(4);
    listColumn->addLayout(m_listLayout);
    auto* divider = new QWidget(m_list);
    auto* dividerPadding = new QVBoxLayout(divider);
    dividerPadding->setContentsMargins(0, 2, 0, 2);
    dividerPadding->addWidget(new DividerLine(Qt::Horizontal, divider));
    listColumn->addWidget(divider);
    for (const SidebarTab tab : allCases<SidebarTab>()) {
        auto* row = new SidebarTabOrderRow(tab, SidebarTabPicker::tabLabel(tab, l10n), m_list);
        connect(row, &SidebarTabOrderRow::dragRequested, this, [this, tab] { runDrag(tab); });
        m_rows.insert(tab, row);
    }
    group->addWidget(m_list);
    group->addHelpText(l10n.text(QStringLiteral("Drag to reorder. The top 4 are shown in the sidebar."),
                                 QStringLiteral("ドラッグで並べ替え。上位4つがサイドバーに表示されます。")));

    Settings::shared().observe(QLatin1String(ViewSettingKeys::sidebarTabOrder.name), this, [this] { showOrder(); });
    // The rows are in no layout until this first call places them.
    showOrder();
}

QList<SidebarTab> SidebarTabsSection::movedOrder(QList<SidebarTab> order, SidebarTab from, SidebarTab to)
{
    const int fromIndex = order.indexOf(from);
    if (fromIndex < 0 || from == to)
        return order;
    order.removeAt(fromIndex);
    // Looked up after the removal, since taking `from` out shifts the tabs behind it. For A, B, C,
    // D with A moved to C, the list is B, C, D, C is at 1, and the result is B, A, C, D.
    const int toIndex = order.indexOf(to);
    order.insert(toIndex < 0 ? order.size() : toIndex, from);
    return order;
}

QList<SidebarTab> SidebarTabsSection::orderedTabs() const
{
    return SidebarTabPicker::allOrderedTabs(Settings::shared().value(ViewSettingKeys::sidebarTabOrder));
}

void SidebarTabsSection::moveTab(SidebarTab from, SidebarTab to)
{
    const QList<SidebarTab> order = orderedTabs();
    if (!order.contains(from) || from == to)
        return;
    Settings::shared().setValue(ViewSettingKeys::sidebarTabOrder, SidebarTabPicker::storedForm(movedOrder(order, from, to)));
}

void SidebarTabsSection::beginDrag(SidebarTab tab)
{
    m_draggedTab = tab;
    // Starting with the dragged tab itself keeps the first move events over its own row from
    // counting as an entry.
    m_lastEntered = tab;
    showOrder();
}

void SidebarTabsSection::dragEntered(SidebarTab target)
{
    if (m_lastEntered == target)
        return;
    // Recorded even when the target is the dragged tab, so that going back to a row entered
    // earlier counts as a new entry and moves the tab again.
    m_lastEntered = target;
    if (m_draggedTab && *m_draggedTab != target)
        moveTab(*m_draggedTab, target);
}

void SidebarTabsSection::endDrag()
{
    m_draggedTab.reset();
    m_lastEntered.reset();
    showOrder();
}

void SidebarTabsSection::runDrag(SidebarTab tab)
{
    beginDrag(tab);
    auto* drag = new QDrag(m_rows.value(tab));
    auto* data = new QMimeData;
    data->setText(toRaw(tab));
    drag->setMimeData(data);
    drag->setPixmap(m_rows.value(tab)->grab());
    // Blocks until the drag ends, while dragMoveEvent keeps changing the order; m_draggedTab must
    // therefore be set before this call and cleared after it.
    drag->exec(Qt::MoveAction);
    // Let go anywhere, or cancelled: the order already holds every step, only the drag itself ends.
    endDrag();
}

std::optional<SidebarTab> SidebarTabsSection::tabAt(const QPoint& position) const
{
    for (SidebarTabOrderRow* row : m_rows) {
        // Row geometry is relative to m_list, but the position is relative to this section, hence
        // the mapping. A point in the spacing between two rows matches none.
        if (row->geometry().contains(m_list->mapFrom(this, position)))
            return row->tab();
    }
    return std::nullopt;
}

void SidebarTabsSection::dragEnterEvent(QDragEnterEvent* event)
{
    // Text dragged in while no row is being dragged is not accepted.
    if (m_draggedTab && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void SidebarTabsSection::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_draggedTab)
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (const std::optional<SidebarTab> target = tabAt(event->pos()))
        dragEntered(*target);
}

void SidebarTabsSection::dropEvent(QDropEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void SidebarTabsSection::showOrder()
{
    const QList<SidebarTab> order = orderedTabs();
    // Removing a row from the layout neither deletes nor hides it; m_list stays its parent.
    for (SidebarTabOrderRow* row : qAsConst(m_rows))
        m_listLayout->removeWidget(row);
    for (int place = 0; place < order.size(); ++place) {
        // Each tab in the order must have a row in m_rows, as the pointer is used unchecked; the
        // constructor makes one for each enum case.
        SidebarTabOrderRow* row = m_rows.value(order[place]);
        m_listLayout->addWidget(row);
        row->setPlace(place, SidebarTabPicker::shownTabCount);
        row->setDragged(m_draggedTab == order[place]);
    }
}
