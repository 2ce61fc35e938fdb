/*
 * Turns mouse, key and drag events on a list into signals that carry the row concerned. A press
 * stores its position and row, a move past the drag distance uses the position up, and a release
 * on the same row that still finds it set becomes a click. Reordering is handed to m_drops, while
 * updatePulse() switches the pulse whose steps call repaintRunningAgents().
 */
#include "lists/CatalogueListView.h"

#include "lists/CatalogueListDelegate.h"
#include "controls/StatusPulseFollower.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

CatalogueListView::CatalogueListView(QWidget* parent)
    : QListView(parent),
      m_model(new CatalogueListModel(this)),
      m_pulse(new StatusPulseFollower(this, [this] { repaintRunningAgents(); }))
{
    m_delegate = new CatalogueListDelegate([this] { return m_pulse->opacity(); }, this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setResizeMode(QListView::Adjust);
    // Moves must arrive with no button held for updateCursor() to follow the pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // mouseMoveEvent() starts the drags itself, so the list view's own are off.
    setDragEnabled(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

// Looks at the rows as they stand, so it has to be called again after rows or their states change.
void CatalogueListView::updatePulse()
{
    bool running = false;
    for (const CatalogueListRow& row : m_model->rows())
        running = running || (row.kind == CatalogueListRow::Kind::Agent
                              && row.status.statusCase() == AgentProcessStatus::Case::Running);
    m_pulse->setPulsing(running);
}

void CatalogueListView::repaintRunningAgents()
{
    for (int index = 0; index < m_model->rowCount(); ++index) {
        const CatalogueListRow& row = m_model->row(index);
        if (row.kind == CatalogueListRow::Kind::Agent && row.status.statusCase() == AgentProcessStatus::Case::Running)
            viewport()->update(CatalogueListDelegate::statusIconRect(row, rowRect(index)));
    }
}

bool CatalogueListView::isPulsing() const
{
    return m_pulse->isPulsing();
}

bool CatalogueListView::isAnimating() const
{
    return m_pulse->isAnimating();
}

QRect CatalogueListView::rowRect(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return visualRect(m_model->index(row));
}

int CatalogueListView::rowAt(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    return index.isValid() ? index.row() : -1;
}

void CatalogueListView::mousePressEvent(QMouseEvent* event)
{
    // Cleared first, so a press with another button, in a gap or below the rows leaves no click or
    // drag pending.
    m_pressPosition.reset();
    m_pressedRow = rowAt(event->pos());
    if (event->button() != Qt::LeftButton || m_pressedRow < 0)
        return;
    // A copy, because a slot on the signal may call setRows(), which replaces the rows a reference
    // would point into.
    const CatalogueListRow row = m_model->row(m_pressedRow);
    if (!CatalogueListDelegate::contentRect(row, rowRect(m_pressedRow)).contains(event->pos()))
        return;
    m_pressPosition = event->pos();
    // The arrow keys and a menu opened by key start from this row.
    setCurrentIndex(m_model->index(m_pressedRow));
    if (row.isItem())
        emit itemPressed(row);
}

void CatalogueListView::mouseMoveEvent(QMouseEvent* event)
{
    updateCursor(event->pos());
    // With a start distance of 10, a move by (6, 3) measures 9 and may still end as a click, while
    // (6, 4) measures 10 and goes on.
    if (!m_pressPosition || !(event->buttons() & Qt::LeftButton)
        || (event->pos() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    const QPoint pressed = *m_pressPosition;
    // From here the release is no click, even where the checks below start no drag, as on a
    // header.
    m_pressPosition.reset();
    if (m_pressedRow < 0 || m_pressedRow >= m_model->rowCount() || !m_drops.hasList())
        return;
    const CatalogueListRow row = m_model->row(m_pressedRow);
    if (!row.isItem())
        return;
    const QRect content = CatalogueListDelegate::contentRect(row, rowRect(m_pressedRow));
    // The last argument is where the press lies within the drawn row: pressed at (50, 120) with
    // the content at (10, 100), it is (40, 20).
    m_drops.exec(this, CatalogueListDelegate::render(row, this, viewport()->width()), row.id, pressed - content.topLeft());
}

void CatalogueListView::mouseReleaseEvent(QMouseEvent* event)
{
    // A set position means the press hit a row's content, so m_pressedRow is not -1, and the match
    // with rowAt() shows that the index is still listed.
    const bool clicked = m_pressPosition && event->button() == Qt::LeftButton && rowAt(event->pos()) == m_pressedRow;
    m_pressPosition.reset();
    if (!clicked)
        return;
    const CatalogueListRow row = m_model->row(m_pressedRow);
    const QRect rect = rowRect(m_pressedRow);
    if (const auto button = CatalogueListDelegate::buttonAt(row, rect, event->pos())) {
        const QRect face = CatalogueListDelegate::buttonRect(row, rect, *button);
        emit buttonClicked(row, *button, QRect(viewport()->mapToGlobal(face.topLeft()), face.size()));
        return;
    }
    // Comes for headers, placeholders and warnings too, so a receiver has to look at the row's
    // kind.
    emit itemClicked(row);
}

// Sets no press position, so the release that ends a double click gives no second itemClicked().
void CatalogueListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int index = rowAt(event->pos());
    if (event->button() != Qt::LeftButton || index < 0)
        return;
    const CatalogueListRow row = m_model->row(index);
    if (row.isItem() && CatalogueListDelegate::contentRect(row, rowRect(index)).contains(event->pos()))
        emit itemDoubleClicked(row);
}

void CatalogueListView::contextMenuEvent(QContextMenuEvent* event)
{
    int index = -1;
    // A menu asked for by key concerns the current row, wherever the pointer is, and opens at that
    // row's centre.
    if (event->reason() == QContextMenuEvent::Keyboard)
        index = currentIndex().isValid() ? currentIndex().row() : -1;
    else
        index = rowAt(viewport()->mapFrom(this, event->pos()));
    if (index < 0 || !m_model->row(index).hasMenu())
        return;
    const QPoint position = event->reason() == QContextMenuEvent::Keyboard
        ? viewport()->mapToGlobal(rowRect(index).center())
        : event->globalPos();
    emit menuRequested(m_model->row(index), position);
}

void CatalogueListView::keyPressEvent(QKeyEvent* event)
{
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    // Skips rows that are not items: from agent 1, with a header at 2 and an agent at 3, Down
    // lands on 3. With no current row, Down starts at 0, while Up starts at -2 and does nothing.
    // Past the last item the current row stays.
    const auto step = [this, current](int direction) {
        for (int index = current + direction; index >= 0 && index < m_model->rowCount(); index += direction) {
            if (m_model->row(index).isItem()) {
                setCurrentIndex(m_model->index(index));
                scrollTo(m_model->index(index));
                // As a click on the row: the press, then the click.
                const CatalogueListRow row = m_model->row(index);
                emit itemPressed(row);
                emit itemClicked(row);
                return;
            }
        }
    };
    switch (event->key()) {
    case Qt::Key_Up:
        step(-1);
        return;
    case Qt::Key_Down:
        step(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0 && m_model->row(current).isItem())
            emit itemDoubleClicked(m_model->row(current));
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

std::optional<QUuid> CatalogueListView::itemAt(const QPoint& position) const
{
    const int index = rowAt(position);
    if (index < 0 || !m_model->row(index).isItem())
        return std::nullopt;
    return m_model->row(index).id;
}

void CatalogueListView::dragEnterEvent(QDragEnterEvent* event)
{
    // Over a header, a warning or empty space itemAt() gives none, so m_drops follows the drag
    // without a target row.
    m_drops.follow(event, itemAt(event->pos()));
}

void CatalogueListView::dragMoveEvent(QDragMoveEvent* event)
{
    m_drops.follow(event, itemAt(event->pos()));
}

void CatalogueListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_drops.leave();
    event->accept();
}

void CatalogueListView::dropEvent(QDropEvent* event)
{
    m_drops.drop(event);
}

void CatalogueListView::updateCursor(const QPoint& position)
{
    const int index = rowAt(position);
    bool clickable = false;
    if (index >= 0) {
        const CatalogueListRow& row = m_model->row(index);
        const QRect rect = rowRect(index);
        clickable = (row.isItem() && CatalogueListDelegate::contentRect(row, rect).contains(position))
            || CatalogueListDelegate::buttonAt(row, rect, position).has_value()
            || (row.kind == CatalogueListRow::Kind::ParseError && !row.filePath.isEmpty());
    }
    if (clickable)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void CatalogueListView::leaveEvent(QEvent* event)
{
    // No move follows once the pointer is outside, so the hand cursor is taken back here.
    viewport()->unsetCursor();
    QListView::leaveEvent(event);
}
