#include "SyntaxHighlightTextView.h"

#include "OptionalLibrary.h"
#include "SyntaxColouring.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTextBlock>

#include <algorithm>
#include <functional>
#include <array>
#include <limits>

namespace {

// The editor's language names and the highlighter's names of the same languages.
const QHash<QString, QString>& highlighterNames()
{
    static const QHash<QString, QString> names {
        {QStringLiteral("python"), QStringLiteral("Python")},
        {QStringLiteral("javascript"), QStringLiteral("JavaScript")},
        {QStringLiteral("typescript"), QStringLiteral("TypeScript")},
        {QStringLiteral("swift"), QStringLiteral("Swift")},
        {QStringLiteral("bash"), QStringLiteral("Bash")},
        {QStringLiteral("ruby"), QStringLiteral("Ruby")},
        {QStringLiteral("go"), QStringLiteral("Go")},
        {QStringLiteral("rust"), QStringLiteral("Rust")},
        {QStringLiteral("java"), QStringLiteral("Java")},
        {QStringLiteral("kotlin"), QStringLiteral("Kotlin")},
        {QStringLiteral("c"), QStringLiteral("C")},
        {QStringLiteral("cpp"), QStringLiteral("C++")},
        {QStringLiteral("csharp"), QStringLiteral("C#")},
        {QStringLiteral("xml"), QStringLiteral("XML")},
        {QStringLiteral("css"), QStringLiteral("CSS")},
        {QStringLiteral("json"), QStringLiteral("JSON")},
        {QStringLiteral("yaml"), QStringLiteral("YAML")},
        {QStringLiteral("markdown"), QStringLiteral("Markdown")},
        {QStringLiteral("sql"), QStringLiteral("SQL")},
        {QStringLiteral("r"), QStringLiteral("R Script")},
        {QStringLiteral("php"), QStringLiteral("PHP/PHP")},
        {QStringLiteral("ini"), QStringLiteral("INI Files")},
        {QStringLiteral("lua"), QStringLiteral("Lua")},
        {QStringLiteral("dockerfile"), QStringLiteral("Dockerfile")},
        {QStringLiteral("makefile"), QStringLiteral("Makefile")},
    };
    return names;
}

const QHash<QString, QString>& extensionLanguages()
{
    static const QHash<QString, QString> table = [] {
        static constexpr std::pair<const char*, const char*> rows[] {
            {"py", "python"},
            {"js", "javascript"}, {"mjs", "javascript"}, {"cjs", "javascript"}, {"jsx", "javascript"},
            {"ts", "typescript"}, {"mts", "typescript"}, {"tsx", "typescript"},
            {"swift", "swift"},
            {"sh", "bash"}, {"bash", "bash"}, {"zsh", "bash"},
            {"rb", "ruby"},
            {"go", "go"},
            {"rs", "rust"},
            {"java", "java"},
            {"kt", "kotlin"}, {"kts", "kotlin"},
            {"c", "c"}, {"h", "c"},
            {"cpp", "cpp"}, {"cc", "cpp"}, {"cxx", "cpp"}, {"hpp", "cpp"},
            {"cs", "csharp"},
            {"html", "xml"}, {"htm", "xml"}, {"xml", "xml"}, {"plist", "xml"},
            {"css", "css"},
            {"json", "json"},
            {"yaml", "yaml"}, {"yml", "yaml"},
            {"md", "markdown"}, {"markdown", "markdown"},
            {"sql", "sql"},
            {"r", "r"},
            {"php", "php"},
            {"toml", "ini"}, {"env", "ini"},
            {"lua", "lua"},
            {"dockerfile", "dockerfile"},
            {"makefile", "makefile"},
        };
        QHash<QString, QString> byExtension;
        for (const auto& [extension, language] : rows)
            byExtension.insert(QString::fromLatin1(extension), QString::fromLatin1(language));
        return byExtension;
    }();
    return table;
}

constexpr qsizetype kMaxHighlightBytes = 1000000;
constexpr int kMaxHighlightLines = 20000;
constexpr int kMaxHighlightLineBytes = 5000;
// Characters coloured before the first paint (at least the visible blocks), and per later turn of the
// event loop: a few milliseconds each, so typing and scrolling stay smooth while a large file colours.
constexpr int kFirstColourChars = 16000;
constexpr int kColourChunkChars = 8000;
// Visible blocks further down than this are coloured out of turn rather than by colouring all above.
constexpr int kMaxInTurnBlocks = 400;
// A text handed over in pieces: the first is several screens, each later one a few milliseconds of
// the document's own work.
constexpr qsizetype kFirstPieceChars = 32 * 1024;
constexpr qsizetype kPieceChars = 128 * 1024;

// Where a piece of `text` from `from` of about `size` characters ends: after a line feed, or in a long
// line anywhere but inside a "\r\n" (two line breaks when apart) or a surrogate pair.
qsizetype pieceEnd(const QString& text, qsizetype from, qsizetype size)
{
    qsizetype cut = from + size;
    if (cut >= text.size())
        return text.size();
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), cut);
    if (lineFeed >= 0 && lineFeed < cut + size)
        return lineFeed + 1;
    while (cut < text.size() && (text.at(cut - 1) == QLatin1Char('\r') || text.at(cut - 1).isHighSurrogate()))
        ++cut;
    return cut;
}

int utf8Length(QChar c)
{
    const ushort unit = c.unicode();
    if (unit < 0x80)
        return 1;
    if (unit < 0x800)
        return 2;
    // Each half of a surrogate pair stands for two of the pair's four bytes.
    if (c.isSurrogate())
        return 2;
    return 3;
}



// Where the highlighter library cannot be loaded (the reason is logged), the text is shown plain.
class PlainColouring : public QObject, public SyntaxColouring {
public:
    explicit PlainColouring(QTextDocument* document) : QObject(document), SyntaxColouring(document) {}
    QString languageName() const override { return {}; }
    bool useLanguage(const QString&) override { return false; }
    QString themeName() const override { return {}; }
    bool useTheme(const QString&, const QPalette&) override { return false; }
    void rehighlight() override {}
    void colourNow(const QTextBlock&) override {}
    void colourRange(const QTextBlock&, const QTextBlock&) override {}
    void followEdits(bool) override {}
};

// Owned by the document, and gone with it.
SyntaxColouring* makeColouring(QTextDocument* document)
{
    const auto make = reinterpret_cast<SyntaxColouringMaker>(
        OptionalLibrary::function(QStringLiteral("brindlow_syntax"), syntaxColouringMakerName));
    return make ? make(document) : new PlainColouring(document);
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
    : QPlainTextEdit(parent)
    , m_highlighter(makeColouring(document()))
    , m_lineNumbers(new LineNumberArea(this))
    , m_colourTimer(new QTimer(this))
    , m_pieceTimer(new QTimer(this))
{
    // Settles the colouring Qt would otherwise run over the whole document on the first turn of the
    // event loop; the document is still empty, and the pass colours from here on.
    m_highlighter->rehighlight();
    m_colourTimer->setSingleShot(true);
    m_colourTimer->setInterval(0);
    connect(m_colourTimer, &QTimer::timeout, this, [this] {
        colourBlocks(kColourChunkChars, -1);
        if (m_highlighter->pending)
            m_colourTimer->start();
    });
    m_pieceTimer->setSingleShot(true);
    m_pieceTimer->setInterval(0);
    connect(m_pieceTimer, &QTimer::timeout, this, &SyntaxHighlightTextView::appendArrivingPiece);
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
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { checkLimitsAfterEdit(position, added); });
    m_highlighter->passOn = [this](const QTextBlock& block) { colourOnFrom(block); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const bool shown = !m_placeholder.isEmpty() && document()->isEmpty();
        if (shown != m_placeholderShown) {
            m_placeholderShown = shown;
            viewport()->update();
        }
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_restoringScroll)
            return;
        m_lastScrollPosition = relativeScrollPosition();
        emit relativeScrollPositionChanged(m_lastScrollPosition);
    });
    applyTheme();
    updateGutter();
}

SyntaxHighlightTextView::~SyntaxHighlightTextView() = default;

QString SyntaxHighlightTextView::languageFor(const QString& extension, const QString& fileName)
{
    const QString name = fileName.toLower();
    if (name == QLatin1String(".env") || name.startsWith(QLatin1String(".env.")))
        return QStringLiteral("ini");
    if (name == QLatin1String("dockerfile") || name == QLatin1String("makefile"))
        return name;
    return extensionLanguages().value(extension.toLower());
}

bool SyntaxHighlightTextView::isHighlightable(const QString& text)
{
    // Every UTF-16 unit is at least one UTF-8 byte.
    if (text.size() > kMaxHighlightBytes)
        return false;
    qsizetype bytes = 0;
    int lines = 1;
    int lineBytes = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            ++bytes;
            if (++lines > kMaxHighlightLines)
                return false;
            lineBytes = 0;
            continue;
        }
        const int length = utf8Length(c);
        bytes += length;
        lineBytes += length;
        if (lineBytes > kMaxHighlightLineBytes || bytes > kMaxHighlightBytes)
            return false;
    }
    return true;
}

QString SyntaxHighlightTextView::themeName(bool dark)
{
    return dark ? QStringLiteral("atom-one-dark") : QStringLiteral("atom-one-light");
}

void SyntaxHighlightTextView::setLanguage(const QString& language)
{
    if (language == m_language)
        return;
    m_language = language;
    applyDefinition();
}

QString SyntaxHighlightTextView::highlightedLanguage() const
{
    return m_highlighter->languageName();
}

QString SyntaxHighlightTextView::themeInUse() const
{
    return m_highlighter->themeName();
}

void SyntaxHighlightTextView::setText(const QString& text)
{
    m_scrollAfterArrival = -1;
    endArrival();
    putText(text, isHighlightable(text));
}

void SyntaxHighlightTextView::putText(const QString& text, bool withinLimits)
{
    m_withinLimits = withinLimits;
    m_settingText = true;
    // Nothing is coloured while the text goes in: the pass afterwards colours what is on screen first.
    m_colourTimer->stop();
    m_highlighter->pending = true;
    m_highlighter->frontier.setPosition(0);
    followEdits(false);
    setPlainText(text);
    m_settingText = false;
    // The new blocks carry no colours yet.
    m_coloured = false;
    if (!applyDefinition())
        restartColouring();
}

void SyntaxHighlightTextView::setText(const QString& text, const QString& language)
{
    m_language = language;
    setText(text);
}

void SyntaxHighlightTextView::setTextInPieces(const QString& text, const QString& language)
{
    const qsizetype first = pieceEnd(text, 0, kFirstPieceChars);
    if (first >= text.size()) {
        setText(text, language);
        return;
    }
    endArrival();
    m_language = language;
    m_readOnlyBeforeArrival = isReadOnly();
    m_undoBeforeArrival = document()->isUndoRedoEnabled();
    // Nothing typed or dropped may land in a text that is not all there: saved, it would cut the file.
    setReadOnly(true);
    m_arriving = text;
    m_arrived = first;
    m_arrivingLines = int(std::min<qsizetype>(text.count(QLatin1Char('\n')) + 1, std::numeric_limits<int>::max()));
    putText(text.left(first), isHighlightable(text));
    document()->setUndoRedoEnabled(false);
    // The first screen is coloured; the pass goes on once the whole text is in, so that it neither
    // hears of each piece nor runs out of text before the last.
    m_colourTimer->stop();
    followEdits(false);
    m_pieceTimer->start();
}

void SyntaxHighlightTextView::appendArrivingPiece()
{
    if (!textArriving())
        return;
    const qsizetype end = pieceEnd(m_arriving, m_arrived, kPieceChars);
    const bool wasPending = m_highlighter->pending;
    const int colouredUpTo = document()->characterCount() - 1;
    QTextCursor atEnd(document());
    atEnd.movePosition(QTextCursor::End);
    m_settingText = true;
    atEnd.insertText(m_arriving.mid(m_arrived, end - m_arrived));
    m_settingText = false;
    m_arrived = end;
    // A pass that had reached the end of the text so far goes on from the new piece.
    if (!wasPending && m_coloured) {
        m_highlighter->pending = true;
        m_highlighter->frontier.setPosition(colouredUpTo);
    }
    if (m_arrived < m_arriving.size()) {
        m_pieceTimer->start();
        return;
    }
    endArrival();
    emit textArrived();
}

void SyntaxHighlightTextView::endArrival()
{
    if (!textArriving())
        return;
    m_pieceTimer->stop();
    m_arriving = QString();
    m_arrived = 0;
    m_arrivingLines = 0;
    document()->setUndoRedoEnabled(m_undoBeforeArrival);
    document()->setModified(false);
    setReadOnly(m_readOnlyBeforeArrival);
    if (m_highlighter->pending) {
        followEdits(true);
        m_colourTimer->start();
    }
    if (m_scrollAfterArrival >= 0) {
        const double position = m_scrollAfterArrival;
        m_scrollAfterArrival = -1;
        m_lastScrollPosition = -1;
        setRelativeScrollPosition(position);
    }
}

void SyntaxHighlightTextView::colourOnFrom(const QTextBlock& block)
{
    if (m_highlighter->pending && block.position() >= m_highlighter->frontier.position())
        return;
    m_highlighter->pending = true;
    m_highlighter->frontier.setPosition(block.position());
    if (!m_colourTimer->isActive())
        m_colourTimer->start();
}

bool SyntaxHighlightTextView::colouringPending() const
{
    return m_highlighter->pending;
}

void SyntaxHighlightTextView::restartColouring()
{
    m_colourTimer->stop();
    const bool colours = !m_highlighter->languageName().isEmpty() || m_skillVariables;
    if (!colours && !m_coloured) {
        m_highlighter->pending = false;
        followEdits(false);
        return;
    }
    followEdits(true);
    m_coloured = colours;
    m_highlighter->pending = true;
    m_highlighter->frontier.setPosition(0);
    const QTextBlock first = firstVisibleBlock();
    const int lastVisible = first.blockNumber() + viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 1;
    if (lastVisible <= kMaxInTurnBlocks) {
        colourBlocks(kFirstColourChars, lastVisible);
    } else {
        colourBlocks(kFirstColourChars, -1);
        // From whatever state the block above holds; the pass puts them right when it gets there.
        const QSignalBlocker quiet(document());
        m_colouringChunk = true;
        QTextCursor visible(document());
        visible.beginEditBlock();
        for (QTextBlock block = first; block.isValid() && block.blockNumber() <= lastVisible; block = block.next()) {
            m_highlighter->outOfTurn = block.position();
            m_highlighter->colourNow(block);
        }
        m_highlighter->outOfTurn = -1;
        visible.endEditBlock();
        m_colouringChunk = false;
    }
    if (m_highlighter->pending)
        m_colourTimer->start();
}

void SyntaxHighlightTextView::colourBlocks(int characters, int throughBlock)
{
    if (!m_highlighter->pending)
        return;
    // Colours are no edit: without this every block would announce a changed text to its listeners.
    const QSignalBlocker quiet(document());
    m_colouringChunk = true;
    QTextCursor chunk(document());
    chunk.beginEditBlock();
    // A block the frontier fell into by an edit is coloured again from its start.
    QTextBlock block = document()->findBlock(m_highlighter->frontier.position());
    const QTextBlock first = block;
    QTextBlock last = block;
    int done = 0;
    while (block.isValid() && (done < characters || block.blockNumber() <= throughBlock)) {
        done += block.length();
        last = block;
        block = block.next();
    }
    if (block.isValid())
        m_highlighter->frontier.setPosition(block.position());
    else
        m_highlighter->pending = false;
    m_highlighter->colourRange(first, last);
    chunk.endEditBlock();
    m_colouringChunk = false;
    // A pass that only took the colours of an earlier one away leaves nothing to follow.
    if (!m_highlighter->pending && !m_coloured)
        followEdits(false);
}

// Qt's highlighter reformats every block an edit touches, and every block of a new text before it is
// shown, giving each a layout. That is the whole cost of a large text that is never coloured, and of
// a text the pass will colour anyway; so it hears of edits only while there are colours to keep.
void SyntaxHighlightTextView::followEdits(bool follow)
{
    if (follow == m_followingEdits)
        return;
    m_followingEdits = follow;
    m_highlighter->followEdits(follow);
}

bool SyntaxHighlightTextView::applyDefinition()
{
    const QString name =
        m_withinLimits && !m_language.isEmpty() ? highlighterNames().value(m_language, m_language) : QString();
    if (!m_highlighter->useLanguage(name))
        return false;
    // States of another language mean nothing to this one; without them the pass starts each block
    // afresh instead of finding every state changed. Without a language they are never read.
    if (!m_highlighter->languageName().isEmpty()) {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            block.setUserData(nullptr);
    }
    restartColouring();
    return true;
}

void SyntaxHighlightTextView::checkLimitsAfterEdit(int position, int added)
{
    // The pass's own format changes arrive here too; they change no text.
    if (m_language.isEmpty() || m_settingText || m_colouringChunk)
        return;
    // A full count only near the limits, so that a keystroke in an ordinary file stays cheap.
    const QTextBlock edited = document()->findBlock(position + added);
    const bool nearLimits = document()->characterCount() * 3 > kMaxHighlightBytes
        || document()->blockCount() >= kMaxHighlightLines || edited.length() * 3 > kMaxHighlightLineBytes;
    if (m_withinLimits && !nearLimits)
        return;
    // Plainly past a limit (a character is at least one byte): no copy of the whole text per keystroke.
    const bool plainlyPast = document()->characterCount() - 1 > kMaxHighlightBytes
        || document()->blockCount() > kMaxHighlightLines;
    if (!m_withinLimits && plainlyPast)
        return;
    const bool within = isHighlightable(document()->toRawText());
    if (within == m_withinLimits)
        return;
    m_withinLimits = within;
    applyDefinition();
}

void SyntaxHighlightTextView::setShowLineNumbers(bool show)
{
    m_showLineNumbers = show;
    m_lineNumbers->update();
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
    // Wide enough for the numbers of long files too.
    const int digits = QString::number(std::max({1, blockCount(), m_arrivingLines})).size();
    return std::max(kGutterWidth, fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + kNumberGap + 8);
}

void SyntaxHighlightTextView::setHighlightSkillVariables(bool on)
{
    if (on == m_skillVariables)
        return;
    m_skillVariables = on;
    m_highlighter->skillVariables = on;
    restartColouring();
}

double SyntaxHighlightTextView::relativeScrollPosition() const
{
    const QScrollBar* bar = verticalScrollBar();
    const int range = bar->maximum() - bar->minimum();
    return range > 0 ? std::clamp(double(bar->value() - bar->minimum()) / range, 0.0, 1.0) : 0.0;
}

void SyntaxHighlightTextView::setRelativeScrollPosition(double position)
{
    const double wanted = std::clamp(position, 0.0, 1.0);
    // A place in a text not all there yet is a place in the whole text.
    if (textArriving())
        m_scrollAfterArrival = wanted;
    if (m_lastScrollPosition >= 0 && std::abs(m_lastScrollPosition - wanted) < 0.001)
        return;
    QScrollBar* bar = verticalScrollBar();
    const int range = bar->maximum() - bar->minimum();
    if (range <= 0) {
        m_lastScrollPosition = 0;
        return;
    }
    m_restoringScroll = true;
    bar->setValue(bar->minimum() + qRound(range * wanted));
    m_restoringScroll = false;
    m_lastScrollPosition = wanted;
}

void SyntaxHighlightTextView::setPlaceholderText(const QString& text)
{
    if (text == m_placeholder)
        return;
    m_placeholder = text;
    m_placeholderShown = !m_placeholder.isEmpty() && document()->isEmpty();
    viewport()->update();
}

void SyntaxHighlightTextView::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_placeholder.isEmpty() || !document()->isEmpty())
        return;
    QPainter painter(viewport());
    QColor grey = palette().color(QPalette::Text);
    grey.setAlpha(128);
    painter.setPen(grey);
    painter.setFont(font());
    const qreal margin = document()->documentMargin();
    const QRectF area = QRectF(viewport()->rect()).adjusted(margin, margin, -margin, 0).translated(contentOffset().x(), 0);
    // Plain text: the placeholder is never read as markup.
    painter.drawText(area, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, m_placeholder);
}

void SyntaxHighlightTextView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_lineNumbers->setGeometry(QRect(area.left(), area.top(), gutterWidth(), area.height()));
}

void SyntaxHighlightTextView::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void SyntaxHighlightTextView::updateGutter()
{
    setViewportMargins(gutterWidth(), 0, 0, 0);
    const QRect area = contentsRect();
    m_lineNumbers->setGeometry(QRect(area.left(), area.top(), gutterWidth(), area.height()));
}

void SyntaxHighlightTextView::applyTheme()
{
    if (m_highlighter->useTheme(themeName(AppColors::isDarkMode(palette())), palette()))
        restartColouring();
}

int SyntaxHighlightTextView::gutterWidth() const
{
    // Without numbers the text still keeps off the pane's edge.
    return m_showLineNumbers ? lineNumberAreaWidth() : kTextInset;
}

void SyntaxHighlightTextView::paintLineNumbers(QPaintEvent* event)
{
    QPainter painter(m_lineNumbers);
    // The strip is part of the text's background, numbers or not.
    painter.fillRect(event->rect(), viewport()->palette().color(viewport()->backgroundRole()));
    if (!m_showLineNumbers)
        return;
    QColor number = palette().color(QPalette::Text);
    number.setAlphaF(0.4);
    painter.setPen(number);
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int right = m_lineNumbers->width() - kNumberGap;
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, right, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        top += height;
        block = block.next();
    }
}
