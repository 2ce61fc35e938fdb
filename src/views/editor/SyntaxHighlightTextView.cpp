#include "SyntaxHighlightTextView.h"

#include "UiFont.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/SyntaxHighlighter>
#include <KSyntaxHighlighting/Theme>

#include <QEvent>
#include <QPainter>
#include <QTextBlock>

namespace {

constexpr int kGutterPadding = 8;

KSyntaxHighlighting::Repository& repository()
{
    static KSyntaxHighlighting::Repository shared;
    return shared;
}

}  // namespace

class SyntaxHighlightTextView::LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(SyntaxHighlightTextView* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return QSize(m_editor->lineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintLineNumbers(event); }

private:
    SyntaxHighlightTextView* m_editor;
};

SyntaxHighlightTextView::SyntaxHighlightTextView(QWidget* parent)
    : QPlainTextEdit(parent),
      m_highlighter(new KSyntaxHighlighting::SyntaxHighlighter(document())),
      m_lineNumbers(new LineNumberArea(this))
{
    setFont(UiFont::monospaced(12));
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &SyntaxHighlightTextView::updateGutter);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            m_lineNumbers->scroll(0, dy);
        else
            m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
    });
    applyTheme();
    updateGutter();
}

void SyntaxHighlightTextView::setLanguage(const QString& language)
{
    m_highlighter->setDefinition(repository().definitionForName(language));
    m_highlighter->rehighlight();
}

QString SyntaxHighlightTextView::language() const
{
    return m_highlighter->definition().name();
}

void SyntaxHighlightTextView::setShowLineNumbers(bool show)
{
    m_showLineNumbers = show;
    m_lineNumbers->setVisible(show);
    updateGutter();
}

void SyntaxHighlightTextView::setWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

bool SyntaxHighlightTextView::wordWrap() const
{
    return lineWrapMode() == QPlainTextEdit::WidgetWidth;
}

int SyntaxHighlightTextView::lineNumberAreaWidth() const
{
    if (!m_showLineNumbers)
        return 0;
    const int digits = QString::number(std::max(1, blockCount())).size();
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 2) + 2 * kGutterPadding;
}

void SyntaxHighlightTextView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_lineNumbers->setGeometry(QRect(area.left(), area.top(), lineNumberAreaWidth(), area.height()));
}

void SyntaxHighlightTextView::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void SyntaxHighlightTextView::updateGutter()
{
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
    const QRect area = contentsRect();
    m_lineNumbers->setGeometry(QRect(area.left(), area.top(), lineNumberAreaWidth(), area.height()));
}

void SyntaxHighlightTextView::applyTheme()
{
    m_highlighter->setTheme(repository().themeForPalette(palette()));
    m_highlighter->rehighlight();
}

void SyntaxHighlightTextView::paintLineNumbers(QPaintEvent* event)
{
    QPainter painter(m_lineNumbers);
    QColor number = palette().color(QPalette::Text);
    number.setAlphaF(0.4);
    painter.setPen(number);
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int right = m_lineNumbers->width() - kGutterPadding;
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, right, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        top += height;
        block = block.next();
    }
}
