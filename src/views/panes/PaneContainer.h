#pragma once

#include "PaneID.h"
#include "panes/TerminalTabView.h"

#include <QWidget>

// One pane of the centre area: the pane's view, outlined while it is the active pane of a split
// editor, made active by a click anywhere in it, and a drop target for a tab dragged over from the
// other pane's strip.
class PaneContainer : public QWidget {
    Q_OBJECT
public:
    // The store's objects its view and tab strip show and call.
    using Store = TerminalTabView::Store;

    PaneContainer(const Store& store, PaneID paneId, QWidget* parent = nullptr);

    PaneID paneId() const { return m_paneId; }
    TerminalTabView* paneView() const { return m_paneView; }
    bool isDropTarget() const { return m_isDropTarget; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A tab of the other pane is being dragged over this one while the editor is split.
    bool acceptsDrag(const QDropEvent* event) const;
    void setDropTarget(bool isTarget);

    Store m_store;
    const PaneID m_paneId;
    TerminalTabView* m_paneView = nullptr;
    QWidget* m_overlay = nullptr;
    bool m_isDropTarget = false;
};
