#include "IMETerminalView.h"

#include "ClipboardImageStore.h"
#include "controls/FilePathDrop.h"
#include "files/FileDragSession.h"
#include "Logger.h"
#include "TerminalColorSchemeFiles.h"
#include "TerminalFont.h"
#include "TerminalLibrary.h"
#include "TerminalLinkFinder.h"
#include "TerminalOutputFeed.h"
#include "TerminalPathQuoting.h"
#include "TerminalPromptReader.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>

#include <cstring>
#include <utility>

#include <sys/ioctl.h>
#include <termios.h>

namespace {

const Logger kLog(QStringLiteral("IMETerminalView"));

constexpr double kDefaultFontPoints = 13;

const QByteArray kResumeMarker = QByteArrayLiteral("--resume");
const QByteArray kShiftReturn = QByteArrayLiteral("\x1b[13;2u");
const QByteArray kBracketedPasteStart = QByteArrayLiteral("\x1b[200~");
const QByteArray kBracketedPasteEnd = QByteArrayLiteral("\x1b[201~");

// Links from a child's output that the desktop may open; anything else could start a program.
const QSet<QString> kOpenableSchemes = {
    QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"), QStringLiteral("file"),
};

// The characters the emulator averages to find the width of its cells.
const char kCellWidthSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgjijklmnopqrstuvwxyz0123456789./+@";

const QSet<QString> kImageExtensions = {
    QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("webp"),
    QStringLiteral("bmp"), QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("svg"),
};

// Whether the chunk holds the resume marker. Every chunk of output is searched: the marker's first
// character, a dash, is rare in what tools print, so finding each with memchr and comparing there costs
// a small part of a generic search.
bool containsResumeMarker(const QByteArray& chunk)
{
    const char* next = chunk.constData();
    const char* const end = next + chunk.size();
    const auto markerSize = std::size_t(kResumeMarker.size());
    while (std::size_t(end - next) >= markerSize) {
        next = static_cast<const char*>(std::memchr(next, kResumeMarker.front(), std::size_t(end - next) - markerSize + 1));
        if (!next)
            return false;
        if (std::memcmp(next, kResumeMarker.constData(), markerSize) == 0)
            return true;
        ++next;
    }
    return false;
}

// The final byte of a cursor key's sequence, or 0 for any other key.
char cursorKeyLetter(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return 'A';
    case Qt::Key_Down:
        return 'B';
    case Qt::Key_Right:
        return 'C';
    case Qt::Key_Left:
        return 'D';
    default:
        return 0;
    }
}

// Shift 1, Alt 2, Control 4; other modifiers do not count.
int modifierValue(Qt::KeyboardModifiers modifiers)
{
    int value = 0;
    if (modifiers & Qt::ShiftModifier)
        value += 1;
    if (modifiers & Qt::AltModifier)
        value += 2;
    if (modifiers & Qt::ControlModifier)
        value += 4;
    return value;
}

QImage clipboardImage(const QMimeData* mime)
{
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    if (!image.isNull())
        return image;
    for (const char* format : {"image/png", "image/tiff"}) {
        const QString type = QString::fromLatin1(format);
        if (mime->hasFormat(type))
            return QImage::fromData(mime->data(type));
    }
    return QImage();
}

// The emulator chooses its first font while its own part of this view is built, before the body of
// the constructor runs; `startNow` passes through.
int withFixedPitchGenericFamily(int startNow)
{
    TerminalFont::makeGenericFamilyFixedPitch();
    return startNow;
}

bool offersImage(const QMimeData* mime)
{
    return mime->hasImage() || mime->hasFormat(QStringLiteral("image/png"))
        || mime->hasFormat(QStringLiteral("image/tiff"));
}

}  // namespace

IMETerminalView::IMETerminalView(RuntimeClock& clock, QWidget* parent)
    : QTermWidget(withFixedPitchGenericFamily(0), parent)
{
    // Flow control belongs to the child's own terminal, not to the emulator's idle one.
    setFlowControlEnabled(false);
    setFontSize(kDefaultFontPoints);
    setScrollBarPosition(ScrollBarRight);
    startTerminalTeletype();

    m_display = focusProxy();
    m_scrollBar = m_display ? m_display->findChild<QScrollBar*>() : nullptr;
    if (m_display) {
        m_display->installEventFilter(this);
        connect(m_display, SIGNAL(changedContentSizeSignal(int, int)), this, SLOT(copyWindowSizeToChild()));
    }
    m_blockInput = EmulatorBlockInput::find(*this);
    if (!m_blockInput) {
        // Output waits in the feed until the emulator has read it; a long wait holds the child back.
        m_feed = new TerminalOutputFeed(getPtySlaveFd(), this);
        connect(this, &QTermWidget::receivedData, this, [this](const QString& block) { m_feed->consumed(block.size()); });
        connect(m_feed, &TerminalOutputFeed::chunkConsumed, this, &IMETerminalView::reportShown);
        connect(m_feed, &TerminalOutputFeed::drained, this, &IMETerminalView::reportExitWhenShown);
    }

    connect(this, &QTermWidget::sendData, this, [this](const char* data, int size) { write(QByteArray(data, size)); });
    connect(this, &QTermWidget::urlActivated, this, [this](const QUrl& url, bool) { handleOpenLink(url.toString()); });
    m_pathClickTimer = clock.makeTimer(RuntimeTimer::Mode::SingleShot, [this] { openPathAt(m_clickedCell); });
    connect(this, &QTermWidget::bell, this, [] { QApplication::beep(); });
}

IMETerminalView::~IMETerminalView()
{
    // The emulator is taken down after this part of the view: nothing it still sends may reach it.
    if (m_display)
        m_display->removeEventFilter(this);
    disconnect(this, nullptr, this, nullptr);
    delete m_feed;
}

void IMETerminalView::attach(PtyProcess& pty)
{
    m_process = &pty;
    connect(&pty, &PtyProcess::outputReceived, this, &IMETerminalView::receiveOutput);
    connect(&pty, &PtyProcess::finished, this, [this](int waitStatus) {
        m_pendingExitStatus = waitStatus;
        reportExitWhenShown();
    });
    if (m_feed)
        connect(m_feed, &TerminalOutputFeed::congestionChanged, &pty, &PtyProcess::setReadingPaused);
}

void IMETerminalView::write(const QByteArray& bytes)
{
    if (m_process)
        m_process->write(bytes);
}

std::optional<SessionTerminal::WindowSize> IMETerminalView::windowSize()
{
    struct winsize size = {};
    if (::ioctl(getPtySlaveFd(), TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return std::nullopt;
    return WindowSize{size.ws_row, size.ws_col};
}

void IMETerminalView::sendBytes(const QByteArray& bytes)
{
    write(bytes);
}

void IMETerminalView::sendText(const QString& text)
{
    write(text.toUtf8());
}

void IMETerminalView::sendAsInput(const QString& text)
{
    if (bracketedPasteMode())
        write(kBracketedPasteStart + text.toUtf8() + kBracketedPasteEnd);
    else
        write(text.toUtf8());
}

bool IMETerminalView::bracketedPasteMode()
{
    QString probe;
    bracketText(probe);
    return !probe.isEmpty();
}

void IMETerminalView::showNotice(const QString& text)
{
    // Through the emulator's own input, after whatever the child printed; a new line on either side
    // keeps it apart from the child's last line.
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = "\r\n" + lines.toUtf8() + "\r\n";
    if (m_blockInput)
        m_blockInput->take(bytes);
    else
        m_feed->write(bytes, false);
}

std::optional<QString> IMETerminalView::terminalText()
{
    QBuffer buffer;
    if (!buffer.open(QIODevice::ReadWrite))
        return std::nullopt;
    saveHistory(&buffer);
    return QString::fromUtf8(buffer.data());
}

void IMETerminalView::setFontSize(double points)
{
    // Every font handed to the emulator measures its cells and lays the screen out again.
    if (m_fontPoints == points)
        return;
    m_fontPoints = points;
    setTerminalFont(TerminalFont::monospaced(points));
}

void IMETerminalView::setScrollbackLines(int lines)
{
    // A new size copies the scroll-back into a buffer of its own.
    if (m_scrollbackLines == lines)
        return;
    m_scrollbackLines = lines;
    setHistorySize(lines);
}

void IMETerminalView::setCursorStyle(TerminalCursorStyleSetting style)
{
    switch (style) {
    case TerminalCursorStyleSetting::Block:
        setKeyboardCursorShape(KeyboardCursorShape::BlockCursor);
        break;
    case TerminalCursorStyleSetting::Bar:
        setKeyboardCursorShape(KeyboardCursorShape::IBeamCursor);
        break;
    case TerminalCursorStyleSetting::Underline:
        setKeyboardCursorShape(KeyboardCursorShape::UnderlineCursor);
        break;
    }
    setBlinkingCursor(false);
}

void IMETerminalView::setColors(const TerminalTheme& theme, const TerminalPalette& palette)
{
    const QString scheme = TerminalColorSchemeFiles::schemeFile(theme, palette);
    // The file is named after its colours: the same name is the same colours, already shown.
    if (scheme.isEmpty() || scheme == m_colorSchemeFile)
        return;
    m_colorSchemeFile = scheme;
    setColorScheme(scheme);
    update();
}

void IMETerminalView::detachFromWindow()
{
    setParent(nullptr);
}

void IMETerminalView::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    const QStringList files = FilePathDrop::droppedPaths(mime);
    if (!files.isEmpty()) {
        QStringList images;
        for (const QString& path : files) {
            if (kImageExtensions.contains(QFileInfo(path).suffix().toLower()))
                images << path;
        }
        if (images.isEmpty())
            pasteClipboard();
        else
            sendPaths(images);
        return;
    }
    if (offersImage(mime)) {
        if (const auto saved = ClipboardImageStore::save(clipboardImage(mime))) {
            sendPaths({*saved});
            return;
        }
    }
    pasteClipboard();
}

void IMETerminalView::sendPaths(const QStringList& paths)
{
    QStringList words;
    for (const QString& path : paths) {
        const auto word = TerminalPathQuoting::quote(path);
        if (!word) {
            kLog.warning(QStringLiteral("Refused to type a file path holding a control character"));
            return;
        }
        words << *word;
    }
    // A program that reads pastes gets each path as a paste of its own.
    if (bracketedPasteMode()) {
        for (const QString& word : words)
            sendAsInput(word);
    } else {
        sendText(words.join(QLatin1Char(' ')));
    }
}

bool IMETerminalView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_display)
        return QTermWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride: {
        // Keys the view handles itself reach it even where the application binds them.
        const KeyAction action = keyHandling(static_cast<QKeyEvent*>(event)).action;
        if (action == KeyAction::PassOn || action == KeyAction::SubmitPrompt)
            return false;
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        handleMouseEvent(static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::InputMethod:
        m_hasMarkedText = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (offersFiles(drag)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (performDragOperation(drop)) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

IMETerminalView::KeyHandling IMETerminalView::keyHandling(const QKeyEvent* event) const
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;

    if ((key == Qt::Key_V && modifiers == controlShift) || (key == Qt::Key_Insert && modifiers == Qt::ShiftModifier))
        return {KeyAction::Paste};
    if (key == Qt::Key_C && modifiers == controlShift)
        return {KeyAction::Copy};
    // While an input method composes, the keys below belong to it.
    if (m_hasMarkedText)
        return {KeyAction::PassOn};

    // Backspace sends DEL, as the terminal type's description (and the child terminal's erase
    // character) says; Control+Backspace sends ^H instead, Alt puts an escape in front.
    if (key == Qt::Key_Backspace) {
        QByteArray sequence = (modifiers & Qt::ControlModifier) ? QByteArrayLiteral("\b") : QByteArrayLiteral("\x7f");
        if (modifiers & Qt::AltModifier)
            sequence.prepend('\x1b');
        return {KeyAction::Send, sequence};
    }

    const char letter = cursorKeyLetter(key);
    if (letter && keyboardEnhancementFlags() != 0) {
        const int value = modifierValue(modifiers);
        QByteArray sequence = QByteArrayLiteral("\x1b[");
        if (value > 0)
            sequence += "1;" + QByteArray::number(value + 1);
        return {KeyAction::Send, sequence + letter};
    }

    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (modifiers & Qt::ShiftModifier)
            return {KeyAction::Send, kShiftReturn};
        return {KeyAction::SubmitPrompt};
    }
    return {KeyAction::PassOn};
}

bool IMETerminalView::handleKeyPress(const QKeyEvent* event)
{
    const KeyHandling handling = keyHandling(event);
    switch (handling.action) {
    case KeyAction::Paste:
        paste();
        return true;
    case KeyAction::Copy:
        copyClipboard();
        return true;
    case KeyAction::Send:
        write(handling.bytes);
        return true;
    case KeyAction::SubmitPrompt: {
        // Read before the Return reaches the child, which may redraw the prompt line at once.
        const std::optional<QString> prompt = extractCurrentPrompt();
        if (onPromptSubmitted)
            onPromptSubmitted(prompt);
        return false;
    }
    case KeyAction::PassOn:
        return false;
    }
    return false;
}

std::optional<QString> IMETerminalView::extractCurrentPrompt()
{
    const std::optional<QStringList> lines = outputLines();
    if (!lines)
        return std::nullopt;
    const QStringList rows =
        TerminalPromptReader::visibleLines(*lines, rowsScrolledBack(), screenLinesCount(), screenColumnsCount());
    return TerminalPromptReader::promptFrom(rows);
}

int IMETerminalView::rowsScrolledBack() const
{
    // The display redraws a moment after the emulator has taken output in, so its scroll bar may lag:
    // only the distance the user scrolled back from the bottom is taken from it.
    return m_scrollBar ? qMax(0, m_scrollBar->maximum() - m_scrollBar->value()) : 0;
}

std::optional<QStringList> IMETerminalView::outputLines()
{
    const std::optional<QString> text = terminalText();
    if (!text)
        return std::nullopt;
    // The emulator writes one row more than its screen has: the spare row under it (blank, or what a
    // shrinking screen cut off), followed by a line break when it is shorter than the screen is wide.
    QStringList lines = text->split(QLatin1Char('\n'));
    if (text->endsWith(QLatin1Char('\n')))
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeLast();
    return lines;
}

void IMETerminalView::handleMouseEvent(const QMouseEvent* event)
{
    const bool plainLeft = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressedCell.reset();
        // A URL under the pointer is the emulator's own link; it has opened it already.
        if (plainLeft && !getHotSpotAt(m_display->mapTo(this, event->pos())))
            m_pressedCell = cellAt(event->pos());
        break;
    case QEvent::MouseButtonRelease:
        // A click, not a drag.
        if (plainLeft && m_pressedCell && *m_pressedCell == cellAt(event->pos())) {
            m_clickedCell = *m_pressedCell;
            m_pathClickTimer->start(std::chrono::milliseconds(QApplication::doubleClickInterval()));
        }
        m_pressedCell.reset();
        break;
    case QEvent::MouseButtonDblClick:
        m_pathClickTimer->stop();
        m_pressedCell.reset();
        break;
    default:
        break;
    }
}

QPoint IMETerminalView::cellAt(const QPoint& displayPosition) const
{
    // The emulator's own measure: cells as wide as the average of its sample, as high as a line.
    const QFontMetrics metrics(m_display ? m_display->font() : font());
    const double sampleWidth = metrics.horizontalAdvance(QLatin1String(kCellWidthSample));
    const int cellWidth = qMax(1, qRound(sampleWidth / double(qstrlen(kCellWidthSample))));
    const int cellHeight = qMax(1, metrics.height());
    const int margin = getMargin();
    const QPoint inside = displayPosition - QPoint(margin, margin);
    if (inside.x() < 0 || inside.y() < 0)
        return QPoint(-1, -1);
    return QPoint(inside.x() / cellWidth, inside.y() / cellHeight);
}

void IMETerminalView::openPathAt(const QPoint& cell)
{
    // The click selected something after all (a third click selects the line).
    if (!selectedText(false).isEmpty())
        return;
    const std::optional<QStringList> lines = outputLines();
    if (!lines)
        return;
    const std::optional<QString> path = TerminalLinkFinder::pathAt(*lines, rowsScrolledBack(), screenLinesCount(),
                                                                   screenColumnsCount(), cell.y(), cell.x());
    if (path)
        handleOpenLink(*path);
}

bool IMETerminalView::performDragOperation(const QDropEvent* event)
{
    QStringList paths = FilePathDrop::droppedPaths(event->mimeData());
    if (paths.isEmpty()) {
        if (!event->source())
            return false;
        for (const QUrl& url : FileDragSession::draggedURLs())
            paths << url.toLocalFile();
    }
    FileDragSession::end();
    const auto typed = TerminalPathQuoting::quoteAll(paths);
    if (!typed || typed->isEmpty()) {
        if (!typed)
            kLog.warning(QStringLiteral("Refused to type a dropped file path holding a control character"));
        return false;
    }
    sendAsInput(*typed);
    return true;
}

void IMETerminalView::handleOpenLink(const QString& link)
{
    if (onOpenLink && onOpenLink(link))
        return;
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !kOpenableSchemes.contains(url.scheme().toLower()))
        return;
    QDesktopServices::openUrl(url);
}

void IMETerminalView::receiveOutput(const QByteArray& chunk)
{
    m_keyboardFlags.feed(chunk);
    const bool resumeMarker = containsResumeMarker(chunk);
    if (m_blockInput) {
        // Parsed before the next chunk is read: the child is held back by its terminal while the
        // emulator is busy, and nothing waits in between.
        m_blockInput->take(chunk);
        reportShown(resumeMarker);
        return;
    }
    m_feed->write(chunk, resumeMarker);
}

void IMETerminalView::reportShown(bool containsResumeMarker)
{
    if (onDataReceived)
        onDataReceived();
    if (containsResumeMarker && onResumeLineDetected)
        onResumeLineDetected();
}

void IMETerminalView::reportExitWhenShown()
{
    if (!m_pendingExitStatus || (m_feed && !m_feed->isIdle()))
        return;
    const int waitStatus = *std::exchange(m_pendingExitStatus, std::nullopt);
    if (onProcessTerminated)
        onProcessTerminated(waitStatus);
}

void IMETerminalView::copyWindowSizeToChild()
{
    if (!m_process)
        return;
    if (const std::optional<WindowSize> size = windowSize())
        m_process->setWindowSize(size->rows, size->columns);
}

extern "C" Q_DECL_EXPORT IMETerminalView* brindlowMakeTerminal(RuntimeClock& clock)
{
    return new IMETerminalView(clock);
}

extern "C" Q_DECL_EXPORT void brindlowReadTerminalColorSchemes()
{
    QTermWidget::availableColorSchemes();
}

static_assert(std::is_same_v<decltype(&brindlowMakeTerminal), TerminalLibrary::TerminalMaker>);
static_assert(std::is_same_v<decltype(&brindlowReadTerminalColorSchemes), TerminalLibrary::ColorSchemeReader>);
