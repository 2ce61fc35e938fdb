#pragma once

#include "L10n.h"
#include "SidebarTab.h"

#include <QList>
#include <QWidget>

class WindowState;
class QHBoxLayout;
class QToolButton;

// The strip of tab buttons at the top of the sidebar. It shows the first four tabs of the user's tab
// order as buttons and the others in a menu at its end; picking one selects it in the store.
class SidebarTabPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownTabCount = 4;

    explicit SidebarTabPicker(WindowState& window, QWidget* parent = nullptr);

    // The full order a stored value gives: the names it holds that exactly name a tab, in its order,
    // then every tab it leaves out, in the tabs' own order.
    static QList<SidebarTab> allOrderedTabs(const QString& storedOrder);
    // The order after moving `tab` into the last shown slot: the first three shown tabs stay, the one
    // that was fourth becomes the first of the menu.
    static QList<SidebarTab> promotedOrder(const QString& storedOrder, SidebarTab tab);
    // The stored form of an order: the tabs' names joined by commas.
    static QString storedForm(const QList<SidebarTab>& order);
    static QString tabLabel(SidebarTab tab, const L10n& l10n);
    // The name of the tab's symbol.
    static QString tabSymbol(SidebarTab tab);

    QList<SidebarTab> displayedTabs() const;
    QList<SidebarTab> overflowTabs() const;
    QToolButton* overflowButton() const { return m_overflowButton; }
    // Makes a tab of the menu one of the shown four and stores the full order.
    void promoteToVisible(SidebarTab tab);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    WindowState& m_window;
    QHBoxLayout* m_buttons;
    QToolButton* m_overflowButton;
};
