#pragma once

#include "lists/CatalogueListModel.h"
#include "lists/ItemReorderViewDrops.h"

#include <QListView>
#include <QPoint>

#include <optional>

class CatalogueListDelegate;
class StatusPulseFollower;

// The list of the Agents and Skills tabs, drawn by CatalogueListDelegate. It turns presses, clicks,
// double clicks, right clicks, header-button clicks and the arrow and Return keys into signals with
// the row they concern, drags an agent or skill to reorder the catalogue through `reorderList`, and
// pulses the symbol of a running agent.
class CatalogueListView : public QListView {
    Q_OBJECT
public:
    explicit CatalogueListView(QWidget* parent = nullptr);

    CatalogueListModel& listModel() const { return *m_model; }
    void setReorderList(const ItemReorderList& list) { m_drops.setList(list); }
    // Keeps the running agents' symbols pulsing while any row shows one; they follow the window's
    // StatusPulse only while the list is shown.
    void updatePulse();
    // Whether a row shows a running agent, whose symbol pulses whenever it is seen.
    bool isPulsing() const;
    // Whether it repaints with its window's pulse now: pulsing and shown.
    bool isAnimating() const;
    // Where a row is drawn, in the viewport's coordinates; empty for a row not listed.
    QRect rowRect(int row) const;

signals:
    // The left button went down on an agent or skill.
    void itemPressed(const CatalogueListRow& row);
    // The left button went down and up on the same row without a drag. An arrow key that moves to an
    // agent or skill gives itemPressed() and then itemClicked(), as a click does.
    void itemClicked(const CatalogueListRow& row);
    void itemDoubleClicked(const CatalogueListRow& row);
    void menuRequested(const CatalogueListRow& row, const QPoint& globalPosition);
    // `anchor` is the button's rectangle on the screen.
    void buttonClicked(const CatalogueListRow& row, CatalogueListRow::Button button, const QRect& anchor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int rowAt(const QPoint& position) const;
    // The agent or skill of the row at `position`; none over a header or between rows.
    std::optional<QUuid> itemAt(const QPoint& position) const;
    void updateCursor(const QPoint& position);
    void repaintRunningAgents();

    CatalogueListModel* m_model;
    CatalogueListDelegate* m_delegate;
    StatusPulseFollower* m_pulse;
    ItemReorderViewDrops m_drops;
    std::optional<QPoint> m_pressPosition;
    int m_pressedRow = -1;
};
