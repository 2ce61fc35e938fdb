#pragma once

#include "L10n.h"
#include "SidebarTab.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class SidebarTabOrderRow;

// The "Sidebar" group of the General tab: the six sidebar tabs in the stored order, reordered by
// dragging. The order lives in the same setting the sidebar's tab strip reads, which shows the first
// four; every step of a drag is stored at once, so the strip follows while the user drags.
class SidebarTabsSection : public QWidget {
    Q_OBJECT
public:
    explicit SidebarTabsSection(const L10n& l10n, QWidget* parent = nullptr);

    // `order` with `from` put directly before `to`; unchanged when `from` is missing or is `to`, and
    // `from` goes last when `to` is missing.
    static QList<SidebarTab> movedOrder(QList<SidebarTab> order, SidebarTab from, SidebarTab to);

    // The tabs in the order the setting gives (see SidebarTabPicker::allOrderedTabs()).
    QList<SidebarTab> orderedTabs() const;
    // Moves `from` directly before `to` and stores the whole new order.
    void moveTab(SidebarTab from, SidebarTab to);

    // The drag of one row: it starts on the row, moves its tab before each row the pointer enters,
    // and ends wherever the pointer is let go.
    void beginDrag(SidebarTab tab);
    void dragEntered(SidebarTab target);
    void endDrag();
    std::optional<SidebarTab> draggedTab() const { return m_draggedTab; }

    SidebarTabOrderRow* row(SidebarTab tab) const { return m_rows.value(tab); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showOrder();
    void runDrag(SidebarTab tab);
    std::optional<SidebarTab> tabAt(const QPoint& position) const;

    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QMap<SidebarTab, SidebarTabOrderRow*> m_rows;
    std::optional<SidebarTab> m_draggedTab;
    // The row the pointer entered last during the drag: a move happens once per row entered.
    std::optional<SidebarTab> m_lastEntered;
};
