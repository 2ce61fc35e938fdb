#include "ChatInputField.h"

#include "UiFont.h"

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
    connect(this, &QPlainTextEdit::textChanged, this, [this] { updateGeometry(); });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

int ChatInputField::visibleLines() const
{
    // Wrapped lines count as lines: the field grows as the text does on screen.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && lines < kMaximumLines; block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, 1, kMaximumLines);
}

QSize ChatInputField::sizeHint() const
{
    const int height = visibleLines() * fontMetrics().lineSpacing() + 16 + 2;
    return QSize(200, height);
}

QSize ChatInputField::minimumSizeHint() const
{
    return QSize(60, fontMetrics().lineSpacing() + 18);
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
