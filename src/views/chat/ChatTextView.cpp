/*
 * Turns a read-only QTextEdit into a label-like view that takes its size from its document. Text
 * comes in through setText() or appendText(), both of which keep m_length in step and ask the
 * layout for a new size; sizeHint() then answers from the laid-out document within the width last
 * set by setAvailableWidth().
 */
#include "ChatTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>

ChatTextView::ChatTextView(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(m_availableWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The vertical policy is fixed at sizeHint(), so the layout has to be told whenever rewrapping
    // changes the document's height.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

void ChatTextView::setText(const QString& text)
{
    setPlainText(text);
    m_length = text.size();
    updateGeometry();
}

bool ChatTextView::shows(const QString& text) const
{
    constexpr qsizetype kComparedInFull = 64 * 1024;
    if (text.size() != m_length)
        return false;
    // At 65536 characters the text is still compared; from 65537 on an equal length is enough.
    return m_length > kComparedInFull || toPlainText() == text;
}

void ChatTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // The text never scrolls: its start stays in view whatever width the layout gives.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void ChatTextView::appendText(const QString& piece)
{
    if (piece.isEmpty())
        return;
    // Read-only mode stops the user's edits, not those made through a cursor on the document.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(piece);
    m_length += piece.size();
    // A longer first line widens the bubble without changing the document's height.
    updateGeometry();
}

void ChatTextView::setAvailableWidth(int width)
{
    // A parent not laid out yet can ask for a negative width, such as 0 - 28; the text is then
    // wrapped at 40.
    width = std::max(width, 40);
    if (width == m_availableWidth)
        return;
    m_availableWidth = width;
    setLineWrapColumnOrWidth(width);
    updateGeometry();
}

QSize ChatTextView::sizeHint() const
{
    const QSizeF size = document()->size();
    // Short text gets a narrow bubble: an ideal width of 120.3 gives 121 + 2 = 123, while a long
    // paragraph stops at m_availableWidth.
    const int width = std::min(m_availableWidth, int(std::ceil(document()->idealWidth())) + 2);
    return QSize(std::max(width, 1), std::max(int(std::ceil(size.height())), fontMetrics().height()));
}

QSize ChatTextView::minimumSizeHint() const
{
    return sizeHint();
}

void ChatTextView::wheelEvent(QWheelEvent* event)
{
    // An ignored event travels on to the parent, so the list scrolls while the pointer is over
    // text.
    event->ignore();
}
