#pragma once

#include "L10n.h"
#include "SidebarTab.h"

#include <QPoint>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;

// One line of the sidebar tab list: a drag handle, the tab's symbol and name, and, for the tabs the
// sidebar shows, their place. Pressing and moving the pointer on it asks for a drag.
class SidebarTabOrderRow : public QWidget {
    Q_OBJECT
public:
    SidebarTabOrderRow(SidebarTab tab, const QString& label, QWidget* parent = nullptr);

    SidebarTab tab() const { return m_tab; }
    // The place counted from 0; the first `shownCount` places are the ones the sidebar shows.
    void setPlace(int place, int shownCount);
    // The number shown at the end of the line; empty for a tab the sidebar does not show.
    QString numberText() const;
    // Drawn faint while it is the tab being dragged.
    void setDragged(bool dragged);
    bool isDragged() const;

signals:
    void dragRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    SidebarTab m_tab;
    bool m_shown = true;
    QLabel* m_handle;
    QLabel* m_symbol;
    QLabel* m_label;
    QLabel* m_number;
    QGraphicsOpacityEffect* m_opacity;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
