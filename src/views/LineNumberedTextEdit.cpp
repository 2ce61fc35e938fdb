/*
 * Reserves a left viewport margin in a plain-text editor and lays a child widget over it that
 * paints the line numbers. The gutter hands its paint events back to the editor, which knows where
 * the blocks lie. Its width follows the block count, so changes of count, size or visibility go
 * through updateMargins().
 */
#include "LineNumberedTextEdit.h"

#include "theme/AppColors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>

class LineNumberGutter : public QWidget {
public:
    explicit LineNumberGutter(LineNumberedTextEdit* editor) : QWidget(editor), m_editor(editor) {}

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintGutter(event); }

private:
    LineNumberedTextEdit* m_editor;
};

namespace {

constexpr int kGutterPadding = 8;

}  // namespace

LineNumberedTextEdit::LineNumberedTextEdit(QWidget* parent) : QPlainTextEdit(parent), m_gutter(new LineNumberGutter(this))
{
    setFrameShape(QFrame::NoFrame);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &LineNumberedTextEdit::updateMargins);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // When the text scrolls by dy the gutter moves its pixels along with it; otherwise just
        // the strip level with the changed area is repainted.
        if (dy != 0)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    updateMargins();
}

void LineNumberedTextEdit::setShowsLineNumbers(bool shows)
{
    m_showsLineNumbers = shows;
    m_gutter->setVisible(shows);
    updateMargins();
}

void LineNumberedTextEdit::setWrapsLines(bool wraps)
{
    setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

int LineNumberedTextEdit::gutterWidth() const
{
    if (!m_showsLineNumbers)
        return 0;
    // At least two digits are reserved, so the text does not shift between 9 and 10 lines; 1000
    // lines give four digits' width plus 16 pixels of padding.
    const int digits = QString::number(std::max(1, blockCount())).size();
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 2) + 2 * kGutterPadding;
}

void LineNumberedTextEdit::updateMargins()
{
    setViewportMargins(gutterWidth(), 0, 0, 0);
    const QRect area = contentsRect();
    m_gutter->setGeometry(QRect(area.left(), area.top(), gutterWidth(), area.height()));
}

void LineNumberedTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    updateMargins();
}

void LineNumberedTextEdit::paintGutter(QPaintEvent* event)
{
    QPainter painter(m_gutter);
    painter.setFont(font());
    painter.setPen(AppColors::color(AppColors::AppTertiary, this));
    QTextBlock block = firstVisibleBlock();
    // Block geometry is in document coordinates; adding contentOffset() gives the position in the
    // viewport, which the gutter shares vertically.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // A wrapped block advances by its full height but gets one number, beside its first line;
        // blocks above the area to repaint are skipped.
        if (block.isVisible() && top + height >= event->rect().top()) {
            painter.drawText(0, top, m_gutter->width() - kGutterPadding, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        }
        top += height;
        block = block.next();
    }
}
