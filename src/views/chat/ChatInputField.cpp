#include "ChatInputField.h"

#include "theme/UiFont.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

ChatInputField::ChatInputField(QWidget* parent) : QPlainTextEdit(parent)
{
    setFont(UiFont::system(13));
    setPlaceholderText(QStringLiteral("メッセージを入力..."));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(12, 8, 12, 8);
    // The rounded field behind it is drawn by the bar.
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const auto grow = [this] {
        // Beyond the last line shown the field scrolls inside itself.
        setVerticalScrollBarPolicy(visibleLines() > kMaximumLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        updateGeometry();
    };
    connect(this, &QPlainTextEdit::textChanged, this, grow);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, grow);
}

int ChatInputField::visibleLines() const
{
    // Wrapped lines count as lines: the field grows as the text does on screen (one past the most it
    // shows, to tell when it has to scroll).
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && lines <= kMaximumLines; block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, 1, kMaximumLines + 1);
}

QSize ChatInputField::sizeHint() const
{
    const int height = std::min(visibleLines(), kMaximumLines) * fontMetrics().lineSpacing() + 16 + 6;
    return QSize(200, height);
}

QSize ChatInputField::minimumSizeHint() const
{
    return QSize(60, fontMetrics().lineSpacing() + 22);
}

void ChatInputField::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        emit submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
