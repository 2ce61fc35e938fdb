/*
 * Drives a terminal view against real child processes and checks what reaches the child, what the
 * view shows and what it reports through its callbacks. Each start makes a new pseudo-terminal,
 * attaches it to the current view and runs a program on it; output then flows back through the
 * view into its text, which the tests poll. For input tests the child is a shell loop that prints
 * each byte it receives in hex, so the keys, drops and pastes sent to the view can be read back
 * from its own screen. Waits for child output run on real time with a limit, while the view's and
 * the pseudo-terminals' timers follow a manual clock that moves when a test advances it.
 */
#include "ManualRuntimeClock.h"
#include "TempHomeTest.h"
#include "terminal/ClipboardImageStore.h"
#include "terminal/IMETerminalView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <sys/wait.h>

namespace {

// An upper limit, not a delay: the waits return as soon as their condition holds, so a large value
// costs time only when a test fails.
constexpr int kWaitMs = 20000;

// Echoes every byte the terminal sends as two hex digits, so tests see exactly what a key or a paste
// typed. `setup` is printed first (for example to switch modes on), then "ready".
QString keyEchoScript(const QString& setup = QString())
{
    // Raw mode hands over bytes such as 0x03 and 0x0d untouched, and -echo keeps the typed text
    // itself off the screen. Since stty runs before the printf, seeing "ready" proves both are in
    // force. `setup` lands inside a single-quoted printf format, so its \033 is turned into ESC by
    // the child, and it must hold no single quote or stray percent sign. Leaving $b unquoted drops
    // the blank od puts before each byte.
    return QStringLiteral("stty raw -echo; printf '%1ready\\r\\n'; "
                          "while :; do b=$(dd bs=1 count=1 2>/dev/null | od -An -tx1); printf '%s ' $b; done")
        .arg(setup);
}

// Records the URLs the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, because the tests compare the whole list.
    QList<QUrl> opened;
public slots:
    // Must stay a slot with this name: QDesktopServices::setUrlHandler() finds it by the string
    // "open" at run time, so a rename would still compile.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class IMETerminalViewTest : public TempHomeTest {
protected:
    // Declared first: the views' timers run on it until they go.
    ManualRuntimeClock m_clock;

    // The callbacks below belong to this first view. A test that puts another view in its place
    // starts without them, so events, waitStatus and textAtExit no longer change there unless the
    // test sets them again.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        view = std::make_unique<IMETerminalView>(m_clock);
        view->resize(800, 600);
        view->show();
        view->onDataReceived = [this] { events << QStringLiteral("data"); };
        view->onResumeLineDetected = [this] { events << QStringLiteral("resume"); };
        // The text is copied inside the callback, so it holds what was on screen at the moment the
        // exit was reported. A report without a status leaves waitStatus empty, and waitForExit()
        // then runs into its limit.
        view->onProcessTerminated = [this](std::optional<int> status) {
            waitStatus = status;
            textAtExit = view->terminalText().value_or(QString());
        };
    }

    void TearDown() override
    {
        // The view goes before the base class tears down, the reverse of the order in SetUp().
        view.reset();
        TempHomeTest::TearDown();
    }

    // Runs the script through /bin/sh with nothing but a PATH by default, enough for the shell to
    // find tools such as stty, seq and sed.
    void start(const QString& script, const QStringList& environment = {QStringLiteral("PATH=/usr/bin:/bin")})
    {
        PtyProcess::Launch launch;
        launch.program = QStringLiteral("/bin/sh");
        launch.arguments = QStringList{QStringLiteral("-c"), script};
        launch.environment = environment;
        const Result<void> started = startChild(launch);
        // A fatal assertion in a helper leaves the helper alone; the calling test carries on and
        // fails at its next wait.
        ASSERT_TRUE(started.ok()) << started.error().toStdString();
    }

    void startKeyEcho(const QString& setup = QString())
    {
        start(keyEchoScript(setup));
        // Keys sent before this point could still meet the terminal's line mode, where they are
        // echoed and translated. typed() also counts from this word.
        ASSERT_TRUE(waitForText(QStringLiteral("ready")));
    }

    // A view that has no text to give reads as an empty string, so polling can begin before any
    // output.
    QString text() { return view->terminalText().value_or(QString()); }
    // Key, mouse and drop events go to the widget that takes the focus for the view. Ask again
    // after replacing the view, since the new one has its own.
    QWidget* display() { return view->focusProxy(); }

    // Searches all the text the view returns, so a needle that is already there matches at once.
    // Pick one that only the awaited step can print.
    bool waitForText(const QString& needle)
    {
        return QTest::qWaitFor([&] { return text().contains(needle); }, kWaitMs);
    }

    bool waitForExit()
    {
        return QTest::qWaitFor([&] { return waitStatus.has_value(); }, kWaitMs);
    }

    // The bytes the key-echo child has received so far.
    QByteArray typed()
    {
        const QString all = text();
        // Skips the five letters of "ready" and joins the rows, since a long echo wraps at the
        // view's width. A screen of "ready", then "0d 1b " on the next row, gives the bytes 0x0d
        // 0x1b. The word must already be on screen, which startKeyEcho() ensures.
        const QString echoed = all.mid(all.indexOf(QStringLiteral("ready")) + 5).remove(QLatin1Char('\n'));
        QByteArray bytes;
        for (const QString& hex : echoed.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            bytes += QByteArray::fromHex(hex.toLatin1());
        return bytes;
    }

    // `expected` covers everything typed since "ready", not just the latest step, so a second
    // check in the same test repeats the first bytes. Waiting on the length and comparing
    // afterwards makes wrong bytes fail at once instead of after the full limit.
    bool waitForTyped(const QByteArray& expected)
    {
        const bool arrived = QTest::qWaitFor([&] { return typed().size() >= expected.size(); }, kWaitMs);
        return arrived && typed() == expected;
    }

    // Each start runs on a pseudo-terminal of its own, attached to the view and at its size, as each
    // session's child does.
    Result<void> startChild(PtyProcess::Launch launch)
    {
        // Attached before the start, so the view is already listening when the first output comes.
        // The size is read from the view next and replaces the rows and columns in `launch`; if
        // the view has none yet, the values in `launch` stand.
        ptys.push_back(std::make_unique<PtyProcess>(m_clock));
        view->attach(*ptys.back());
        if (const std::optional<SessionTerminal::WindowSize> size = view->windowSize()) {
            launch.rows = size->rows;
            launch.columns = size->columns;
        }
        return ptys.back()->start(launch);
    }

    // Grows by one with each start, and earlier entries stay alive until the fixture goes, even
    // when their view has been replaced. Declared before the view, so that members are destroyed
    // with the view first.
    std::vector<std::unique_ptr<PtyProcess>> ptys;
    std::unique_ptr<IMETerminalView> view;
    // Holds "data" and "resume" in the order the callbacks ran, which lets a test check what came
    // directly before a marker.
    QStringList events;
    // A raw wait status, to be read with WIFEXITED and WEXITSTATUS; empty until the exit is
    // reported.
    std::optional<int> waitStatus;
    QString textAtExit;
};

TEST_F(IMETerminalViewTest, ShowsOutputAndTypedTextReachesTheChild)
{
    start(QStringLiteral("echo hello-from-child; read line; echo \"got:$line\""));
    ASSERT_TRUE(waitForText(QStringLiteral("hello-from-child")));
    EXPECT_TRUE(events.contains(QStringLiteral("data")));

    QTest::keyClicks(display(), QStringLiteral("typed words"));
    // The child's terminal is in its default line mode here, which turns the carriage return into
    // the newline that ends `read`.
    QTest::keyClick(display(), Qt::Key_Return);
    // The "got:" prefix matters: the terminal echoes the typed words by itself, so they alone
    // would not prove that the child read them.
    EXPECT_TRUE(waitForText(QStringLiteral("got:typed words")));
    EXPECT_TRUE(waitForExit());
}

TEST_F(IMETerminalViewTest, ChildSeesExactlyTheGivenEnvironment)
{
    // Set in the test's own process, so it would show up in the list if the child inherited
    // anything.
    setEnvironment("BRINDLOW_TEST_LEAK", "from the test");
    PtyProcess::Launch launch;
    // Run directly rather than through a shell, because a shell may add variables of its own, such
    // as PWD, and the list is compared whole.
    launch.program = QStringLiteral("/usr/bin/env");
    launch.environment = QStringList{QStringLiteral("TERM=xterm-256color"), QStringLiteral("ONLY_THIS=1")};
    ASSERT_TRUE(startChild(launch).ok());
    ASSERT_TRUE(waitForExit());
    const QStringList lines = textAtExit.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("TERM=xterm-256color"), QStringLiteral("ONLY_THIS=1")}));
}

TEST_F(IMETerminalViewTest, ReportsTheExitStatusAfterTheLastOutputIsShown)
{
    // Enough output that the child can be gone while some of it is still unread. "last-words"
    // holds no x, so the count of 50000 below is exact and shows that nothing was lost or doubled.
    start(QStringLiteral("head -c 50000 /dev/zero | tr '\\0' x; printf last-words; exit 5"));
    ASSERT_TRUE(waitForExit());
    ASSERT_TRUE(WIFEXITED(*waitStatus));
    EXPECT_EQ(WEXITSTATUS(*waitStatus), 5);
    EXPECT_TRUE(textAtExit.contains(QStringLiteral("last-words")));
    EXPECT_EQ(textAtExit.count(QLatin1Char('x')), 50000);
    EXPECT_GT(ptys.back()->processId(), 0);
    // The process id stays readable after the exit, but a signal is refused: the system may have
    // given that number to another process.
    EXPECT_FALSE(ptys.back()->sendSignal(SIGTERM));
}

TEST_F(IMETerminalViewTest, ANoticeShowsBelowTheChildsLastOutputOnItsOwnLines)
{
    // Ends without a newline, so the cursor is left in the middle of a row and the notice has to
    // start a new one itself.
    start(QStringLiteral("printf 'last words without a line end'; exit 1"));
    ASSERT_TRUE(waitForExit());
    view->showNotice(QStringLiteral("[Brindlow] first line\nsecond line"));
    ASSERT_TRUE(waitForText(QStringLiteral("second line")));
    const QStringList lines = text().split(QLatin1Char('\n'));
    const int first = lines.indexOf(QStringLiteral("[Brindlow] first line"));
    // Guards the look at the row above: indexOf() gives -1 when the notice is missing and 0 when
    // nothing stands before it.
    ASSERT_GT(first, 0) << text().toStdString();
    EXPECT_EQ(lines.at(first - 1).trimmed(), QStringLiteral("last words without a line end"));
    EXPECT_EQ(lines.value(first + 1), QStringLiteral("second line"));
}

TEST_F(IMETerminalViewTest, ResizingTheViewChangesTheChildsWindowSize)
{
    start(QStringLiteral("stty size; read line; stty size; read line"));
    // Built as rows, then columns, the order in which `stty size` prints them.
    const QString before =
        QStringLiteral("%1 %2").arg(view->screenLinesCount()).arg(view->screenColumnsCount());
    ASSERT_TRUE(waitForText(before));

    view->resize(500, 300);
    const QString after = QStringLiteral("%1 %2").arg(view->screenLinesCount()).arg(view->screenColumnsCount());
    // Without a real change of grid, the wait below would be met by the size printed before the
    // resize.
    ASSERT_NE(after, before);
    // Releases the first `read`, so the second `stty size` runs after the resize.
    QTest::keyClick(display(), Qt::Key_Return);
    EXPECT_TRUE(waitForText(after));
}

TEST_F(IMETerminalViewTest, ReturnReportsThePromptReadFromTheScreen)
{
    struct Case {
        const char* name;
        QString screen;
        std::optional<QString> prompt;
    };
    // 150 characters after the "> " come back as 120, the longest prompt this table expects to be
    // reported.
    const QString longPrompt = QString(150, QLatin1Char('p'));
    // Each `screen` becomes a printf format inside double quotes, so the shell expands $(...)
    // first and printf then handles the escapes. In the last case sed ends each number with a
    // literal \r for printf to convert, and the \n after the closing bracket restores the newline
    // that command substitution strips. The third case also covers another prompt sign, followed
    // by a no-break space, with a ruled line below it.
    const Case cases[] = {
        {"no prompt on screen", QStringLiteral("just output\\r\\n"), std::nullopt},
        {"angle prompt", QStringLiteral("> hello world"), QStringLiteral("hello world")},
        {"lower prompt wins over a higher one",
         QStringLiteral("> first\\r\\nnoise\\r\\n\u276F\u00A0second\\r\\n\u2500\u2500\u2500\\r\\n"),
         QStringLiteral("second")},
        {"wrapped long prompt is cut", QStringLiteral("> ") + longPrompt, QString(120, QLatin1Char('p'))},
        {"prompt below a full scroll-back", QStringLiteral("$(seq 1 200 | sed 's/$/\\\\r/')\\n> after history\\r\\n"),
         QStringLiteral("after history")},
    };
    for (const Case& testCase : cases) {
        // A new view for each case, so that no prompt from an earlier screen can be found.
        view = std::make_unique<IMETerminalView>(m_clock);
        view->resize(800, 600);
        view->show();
        std::vector<std::optional<QString>> prompts;
        view->onPromptSubmitted = [&](const std::optional<QString>& prompt) { prompts.push_back(prompt); };
        // Row 999 is beyond the screen, so the cursor stops at the bottom row. The marker is
        // written last; once it shows, the case's whole screen has been drawn.
        start(QStringLiteral("printf \"%1\"; printf '\\033[999;1Hmarker'; read line; echo got:")
                  .arg(testCase.screen));
        ASSERT_TRUE(waitForText(QStringLiteral("marker"))) << testCase.name;
        QTest::keyClick(display(), Qt::Key_Return);
        // Exactly one call is expected even without a prompt on screen: the callback then receives
        // nullopt rather than being skipped.
        ASSERT_EQ(prompts.size(), 1u) << testCase.name;
        EXPECT_EQ(prompts[0], testCase.prompt) << testCase.name;
        EXPECT_TRUE(waitForText(QStringLiteral("got:"))) << testCase.name;
    }
}

TEST_F(IMETerminalViewTest, ReturnReadsThePromptFromTheRowsTheUserScrolledTo)
{
    std::vector<std::optional<QString>> prompts;
    view->onPromptSubmitted = [&](const std::optional<QString>& prompt) { prompts.push_back(prompt); };
    start(QStringLiteral("printf '> old prompt\\r\\n'; seq 1 200 | sed 's/$/\\r/'; printf '> new prompt'; read line"));
    ASSERT_TRUE(waitForText(QStringLiteral("> new prompt")));
    auto* scrollBar = display()->findChild<QScrollBar*>();
    // The scroll bar can lag behind the text, and setting it before its range covers the history
    // would not reach the oldest rows reliably.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrollBar->maximum() == view->historyLinesCount(); }, kWaitMs));

    // Return with the keypad modifier reports a prompt as well. The view is at the bottom for this
    // press and at the oldest row for the next, which gives "new prompt", then "old prompt".
    QTest::keyClick(display(), Qt::Key_Return, Qt::KeypadModifier);
    scrollBar->setValue(0);
    QTest::keyClick(display(), Qt::Key_Return);
    EXPECT_EQ(prompts, (std::vector<std::optional<QString>>{QStringLiteral("new prompt"), QStringLiteral("old prompt")}));
}

TEST_F(IMETerminalViewTest, ReturnIgnoresTheRowAScreenOneRowShorterCutOff)
{
    std::vector<std::optional<QString>> prompts;
    view->onPromptSubmitted = [&](const std::optional<QString>& prompt) { prompts.push_back(prompt); };
    // Writes a second prompt on the bottom row, then puts the cursor back at row 1, column 15,
    // directly after the 14 characters of "> typed prompt". With the cursor at the top, shrinking
    // the screen takes the bottom row away.
    start(QStringLiteral("printf '> typed prompt\\033[999;1H> cut off\\033[1;15H'; read line"));
    ASSERT_TRUE(waitForText(QStringLiteral("> cut off")));
    const int rows = view->screenLinesCount();
    int height = view->height();
    // Shrinks pixel by pixel because the row height depends on the font; stopping at the first
    // change loses a single row.
    while (view->screenLinesCount() == rows)
        view->resize(view->width(), --height);
    ASSERT_EQ(view->screenLinesCount(), rows - 1);

    QTest::keyClick(display(), Qt::Key_Return);
    EXPECT_EQ(prompts, (std::vector<std::optional<QString>>{QStringLiteral("typed prompt")}));
}

TEST_F(IMETerminalViewTest, ShiftReturnSendsItsOwnSequenceAndReadsNoPrompt)
{
    int promptCalls = 0;
    view->onPromptSubmitted = [&](const std::optional<QString>&) { ++promptCalls; };
    startKeyEcho();
    QTest::keyClick(display(), Qt::Key_Return, Qt::ShiftModifier);
    // Alt and the keypad change nothing: both presses give ESC [ 13 ; 2 u, where 13 is the code of
    // Return and 2 is 1 plus 1 for Shift.
    QTest::keyClick(display(), Qt::Key_Enter, Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_TRUE(waitForTyped("\x1b[13;2u\x1b[13;2u"));
    EXPECT_EQ(promptCalls, 0);
}

TEST_F(IMETerminalViewTest, BackspaceSendsDeleteAsTheTerminalTypeDescribes)
{
    startKeyEcho();
    QTest::keyClick(display(), Qt::Key_Backspace);
    QTest::keyClick(display(), Qt::Key_Backspace, Qt::AltModifier);
    QTest::keyClick(display(), Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClick(display(), Qt::Key_C, Qt::ControlModifier);
    // In order: DEL for Backspace, ESC DEL with Alt, BS with Control, and 0x03 for Control+C,
    // which arrives as a byte because raw mode raises no signal for it.
    EXPECT_TRUE(waitForTyped("\x7f\x1b\x7f\b\x03"));
}

TEST_F(IMETerminalViewTest, CursorKeysUsePlainSequencesOnlyWhileEnhancedKeysAreOn)
{
    // Application cursor mode makes the emulator's own Up key "ESC O A", which tells the two apart.
    startKeyEcho(QStringLiteral("\\033[?1h"));
    QTest::keyClick(display(), Qt::Key_Up);
    ASSERT_TRUE(waitForTyped("\x1bOA"));
    EXPECT_EQ(view->keyboardEnhancementFlags(), 0);

    // A new view and child start with an empty echo, so the expected bytes below begin from
    // nothing. The setup now adds ESC [ > 1 u, which switches enhanced keys on with flag 1, while
    // application cursor mode stays on.
    view = std::make_unique<IMETerminalView>(m_clock);
    view->show();
    startKeyEcho(QStringLiteral("\\033[?1h\\033[>1u"));
    EXPECT_EQ(view->keyboardEnhancementFlags(), 1);
    QTest::keyClick(display(), Qt::Key_Up);
    QTest::keyClick(display(), Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(display(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(display(), Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // The modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Control: Control gives 5,
    // Shift gives 2, Shift with Alt gives 4. Meta adds nothing here. Plain Up is ESC [ A, although
    // application cursor mode would make it ESC O A.
    EXPECT_TRUE(waitForTyped("\x1b[A\x1b[1;5D\x1b[1;2A\x1b[1;4C"));
}

TEST_F(IMETerminalViewTest, ReturnDuringInputMethodCompositionIsLeftToTheInputMethod)
{
    int promptCalls = 0;
    view->onPromptSubmitted = [&](const std::optional<QString>&) { ++promptCalls; };
    startKeyEcho();

    // Text in preedit without a commit string marks a composition in progress; the event further
    // down has no preedit and a commit string, which ends it.
    QInputMethodEvent composing(QStringLiteral("nihon"), {});
    QApplication::sendEvent(display(), &composing);
    EXPECT_TRUE(view->hasMarkedText());
    QTest::keyClick(display(), Qt::Key_Return);
    EXPECT_EQ(promptCalls, 0);

    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(display(), &committed);
    EXPECT_FALSE(view->hasMarkedText());
    // The Return pressed while composing still arrives as a plain carriage return, though no
    // prompt is reported for it. The two committed characters follow as three UTF-8 bytes each.
    EXPECT_TRUE(waitForTyped("\r\xe6\x97\xa5\xe6\x9c\xac"));
}

TEST_F(IMETerminalViewTest, DroppedFilesAreTypedAsQuotedPaths)
{
    startKeyEcho(QStringLiteral("\\033[?2004h"));
    // Sends the enter event first, as a real drag does, and returns whether the drop itself was
    // taken. Entering is accepted for any of these file lists; the paths are judged at the drop.
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(display(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(display(), &event);
        return event.isAccepted();
    };

    // A newline in a path would act as Return in a shell, so the whole drop is refused. The byte
    // check below also proves that nothing of it was typed.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(QStringLiteral("/tmp/evil\nrm -rf ~"))}));
    EXPECT_TRUE(drop({QUrl::fromLocalFile(QStringLiteral("/tmp/My Files/a\\b.txt")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/it's (1).png"))}));
    // Blanks, quotes, brackets and backslashes each get a backslash. Several dropped files share
    // one bracketed paste with a blank between them, unlike pasted images, which get a paste each.
    EXPECT_TRUE(waitForTyped("\x1b[200~/tmp/My\\ Files/a\\\\b.txt /tmp/it\\'s\\ \\(1\\).png\x1b[201~"));

    QMimeData text;
    text.setText(QStringLiteral("dragged words"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(display(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(IMETerminalViewTest, PastesImageFilesAsPathsAndOtherFilesAsText)
{
    startKeyEcho();
    // The clipboard takes ownership in setMimeData(), so the object is created with new and not
    // deleted here.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/shot 1.PNG")), QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt")),
                    QUrl::fromLocalFile(QStringLiteral("/tmp/b.jpeg"))});
    QApplication::clipboard()->setMimeData(files);
    QTest::keyClick(display(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    // The text file is left out as soon as there are images beside it, and "PNG" counts as an
    // image in capitals too.
    ASSERT_TRUE(waitForTyped("/tmp/shot\\ 1.PNG /tmp/b.jpeg"));

    // With no image among the files, the clipboard's text is pasted instead of a path.
    auto* document = new QMimeData;
    document->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))});
    document->setText(QStringLiteral("as text"));
    QApplication::clipboard()->setMimeData(document);
    QTest::keyClick(display(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(waitForTyped("/tmp/shot\\ 1.PNG /tmp/b.jpegas text"));
}

TEST_F(IMETerminalViewTest, TerminalKeysWinOverApplicationShortcuts)
{
    QWidget window;
    view->setParent(&window);
    // Bound to the same keys as the terminal's own paste, so it would fire if the terminal did not
    // claim the press first.
    QAction paste(&window);
    paste.setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    window.addAction(&paste);
    int triggered = 0;
    QObject::connect(&paste, &QAction::triggered, [&] { ++triggered; });
    window.show();
    window.activateWindow();
    display()->setFocus();
    // Shortcuts work in the active window, so without this check a count of zero would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    startKeyEcho();

    QApplication::clipboard()->setText(QStringLiteral("clip"));
    QTest::keyClick(display(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitForTyped("clip"));
    EXPECT_EQ(triggered, 0);
    // A widget deletes its children, and this view belongs to the fixture's unique_ptr, so it must
    // leave the window before the window is destroyed.
    view->setParent(nullptr);
}

TEST_F(IMETerminalViewTest, PastedImageFilesInBracketedModeArriveAsOnePastePerPath)
{
    startKeyEcho(QStringLiteral("\\033[?2004h"));
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/b c.gif"))});
    QApplication::clipboard()->setMimeData(files);
    view->paste();
    // One pair of markers for each path and no blank between the pairs; the blank inside the
    // second name is still escaped.
    EXPECT_TRUE(waitForTyped("\x1b[200~/tmp/a.png\x1b[201~\x1b[200~/tmp/b\\ c.gif\x1b[201~"));
}

TEST_F(IMETerminalViewTest, PastedImageIsSavedInAPrivateFolderAndTypedAsItsPath)
{
    startKeyEcho(QStringLiteral("\\033[?2004h"));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto* mime = new QMimeData;
    mime->setImageData(image);
    QApplication::clipboard()->setMimeData(mime);
    view->paste();

    // The saved file's name is not known in advance, so the wait looks for the marker that closes
    // the paste instead of a full byte string.
    ASSERT_TRUE(QTest::qWaitFor([&] { return typed().endsWith("\x1b[201~"); }, kWaitMs));
    const QByteArray bytes = typed();
    ASSERT_TRUE(bytes.startsWith("\x1b[200~"));
    // Both markers are six bytes long (ESC [ 2 0 0 ~ and ESC [ 2 0 1 ~), so the path starts at 6
    // and is 12 shorter than the whole.
    const QString path = QString::fromUtf8(bytes.mid(6, bytes.size() - 12));
    const QString folder = ClipboardImageStore::folder();
    EXPECT_TRUE(folder.startsWith(home())) << folder.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^clipboard-[0-9A-F]{8}\\.png$"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Qt also reports separate flags for the current user. Masking with owner, group and others
    // removes those, so the comparison is with mode 0700 exactly.
    const QFileDevice::Permissions everyone = ownerOnly | QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(folder).permissions() & everyone, ownerOnly);
    const QImage saved(path);
    EXPECT_EQ(saved.size(), image.size());
    // PNG is lossless, so the colour can be compared exactly.
    EXPECT_EQ(saved.pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(IMETerminalViewTest, PlainTextPastesAsTheEmulatorDoes)
{
    startKeyEcho();
    QApplication::clipboard()->setText(QStringLiteral("plain words"));
    view->paste();
    EXPECT_TRUE(waitForTyped("plain words"));
}

TEST_F(IMETerminalViewTest, SendAsInputBracketsTextOnlyWhileTheProgramAsksForIt)
{
    startKeyEcho();
    view->sendAsInput(QStringLiteral("one"));
    ASSERT_TRUE(waitForTyped("one"));

    view = std::make_unique<IMETerminalView>(m_clock);
    view->show();
    startKeyEcho(QStringLiteral("\\033[?2004h"));
    view->sendAsInput(QStringLiteral("two"));
    // sendText() adds no markers even in bracketed mode, so the carriage return arrives after the
    // closing marker and counts as a key press, not as part of the paste.
    view->sendText(QStringLiteral("\r"));
    EXPECT_TRUE(waitForTyped("\x1b[200~two\x1b[201~\r"));
}

TEST_F(IMETerminalViewTest, ResumeMarkerIsReportedAfterTheOutputThatHoldsIt)
{
    // The first `read` holds the marker line back, so the test can check that ordinary output
    // reports nothing.
    start(QStringLiteral("printf 'plain line\\r\\n'; read line; printf 'claude --resume abc\\r\\n'; read line"));
    ASSERT_TRUE(waitForText(QStringLiteral("plain line")));
    EXPECT_FALSE(events.contains(QStringLiteral("resume")));

    QTest::keyClick(display(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("resume")); }, kWaitMs));
    EXPECT_TRUE(text().contains(QStringLiteral("--resume abc")));
    const int resumeAt = events.indexOf(QStringLiteral("resume"));
    ASSERT_GT(resumeAt, 0);
    // The report for the output has to come directly before the one for the marker, so whoever
    // handles "resume" finds the line already on screen.
    EXPECT_EQ(events.at(resumeAt - 1), QStringLiteral("data"));
}

TEST_F(IMETerminalViewTest, ScrollBackStaysWhereTheUserLeftItWhileOutputArrives)
{
    start(QStringLiteral("seq 1 300 | sed 's/$/\\r/'; read line; seq 301 400 | sed 's/$/\\r/'; echo done; read line"));
    ASSERT_TRUE(waitForText(QStringLiteral("300")));
    auto* scrollBar = display()->findChild<QScrollBar*>();
    ASSERT_TRUE(scrollBar);
    // Waits until there is enough history for row 50 to lie well above the bottom.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrollBar->maximum() > 200; }, kWaitMs));
    scrollBar->setValue(50);

    const int historyBefore = scrollBar->maximum();
    view->sendText(QStringLiteral("\r"));
    ASSERT_TRUE(waitForText(QStringLiteral("done")));
    // The 100 new lines push at least 100 rows into the history; waiting for that makes sure the
    // position is checked after the scroll bar has caught up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrollBar->maximum() >= historyBefore + 100; }, kWaitMs));
    EXPECT_EQ(scrollBar->value(), 50);
    view->resize(700, 500);
    EXPECT_EQ(scrollBar->value(), 50);

    // The opposite case: a view left at the very end follows new output. This carriage return also
    // ends the child's last `read`.
    scrollBar->setValue(scrollBar->maximum());
    view->sendText(QStringLiteral("\r"));
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(scrollBar->value(), scrollBar->maximum());
}

TEST_F(IMETerminalViewTest, LinksGoToTheApplicationFirst)
{
    UrlRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "open");
    std::optional<bool> answer;
    QStringList asked;
    view->onOpenLink = [&](const QString& link) {
        asked << link;
        return answer.value_or(false);
    };

    // Three outcomes follow: a link the callback claims goes no further, a declined https link
    // goes to the desktop, and a declined link without a scheme is opened nowhere.
    answer = true;
    emit view->urlActivated(QUrl(QStringLiteral("https://example.com/handled")), false);
    answer = false;
    emit view->urlActivated(QUrl(QStringLiteral("https://example.com/opened")), false);
    emit view->urlActivated(QUrl(QStringLiteral("no-scheme-link")), false);
    // With no callback set, the link goes straight to the desktop.
    view->onOpenLink = nullptr;
    emit view->urlActivated(QUrl(QStringLiteral("https://example.com/unclaimed")), false);
    // URL handlers are global to the process, so this one is removed before `desktop` goes out of
    // scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    EXPECT_EQ(asked, (QStringList{QStringLiteral("https://example.com/handled"), QStringLiteral("https://example.com/opened"),
                                  QStringLiteral("no-scheme-link")}));
    EXPECT_EQ(desktop.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.com/opened")),
                                           QUrl(QStringLiteral("https://example.com/unclaimed"))}));
}

TEST_F(IMETerminalViewTest, TheDesktopOpensOnlyWebMailAndFileLinksTheApplicationDeclines)
{
    UrlRecorder desktop;
    const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                 QStringLiteral("file"), QStringLiteral("ssh"), QStringLiteral("javascript"),
                                 QStringLiteral("x-launch")};
    // The schemes that must be refused get a handler too, so that a link let through by mistake is
    // recorded here instead of launching something.
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &desktop, "open");
    view->onOpenLink = [](const QString&) { return false; };

    for (const QString& link :
         {QStringLiteral("http://example.com/a"), QStringLiteral("HTTPS://example.com/b"), QStringLiteral("mailto:a@b.org"),
          QStringLiteral("file:///tmp/c.txt"), QStringLiteral("ssh://host/cmd"), QStringLiteral("javascript:alert(1)"),
          QStringLiteral("x-launch://run?program=sh")})
        view->handleOpenLink(link);
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);

    QStringList opened;
    for (const QUrl& url : desktop.opened)
        opened << url.toString();
    // "HTTPS" comes back in lower case because QUrl normalises the scheme; the capitals must not
    // stop the link from being opened.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("http://example.com/a"), QStringLiteral("https://example.com/b"),
                                   QStringLiteral("mailto:a@b.org"), QStringLiteral("file:///tmp/c.txt")}));
}

TEST_F(IMETerminalViewTest, ClickingAFilePathInTheOutputOffersItAsALink)
{
    QStringList asked;
    view->onOpenLink = [&](const QString& link) {
        asked << link;
        return true;
    };
    start(QStringLiteral("printf 'edit src/app.cpp:12:3. and words\\r\\n'; sleep 30"));
    ASSERT_TRUE(waitForText(QStringLiteral("words")));

    const QFontMetrics metrics(display()->font());
    const char sample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgjijklmnopqrstuvwxyz0123456789./+@";
    // Repeats the display's own measure, the average width over this sample, rounded. If the two
    // differ, the error grows with the column and the clicks land on other characters.
    const int cellWidth = qRound(metrics.horizontalAdvance(QLatin1String(sample)) / double(qstrlen(sample)));
    // Gives the middle of a cell in the first row. Counting from 0 in the printed line, column 8
    // is the slash in "src/app.cpp" and column 27 is the "w" of "words".
    const auto cell = [&](int column) {
        return QPoint(view->getMargin() + column * cellWidth + cellWidth / 2, view->getMargin() + metrics.height() / 2);
    };

    // A click on a plain word opens nothing.
    QTest::mouseClick(display(), Qt::LeftButton, Qt::NoModifier, cell(27));
    // Lets the whole double-click interval pass, so an offer that was merely delayed would show up
    // in the check.
    m_clock.advance(QApplication::doubleClickInterval());
    EXPECT_TRUE(asked.isEmpty());
    // A click on the path offers it once no second click has come.
    QTest::mouseClick(display(), Qt::LeftButton, Qt::NoModifier, cell(8));
    m_clock.advance(QApplication::doubleClickInterval() - 1);
    EXPECT_TRUE(asked.isEmpty()) << "a second click may still come";
    m_clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, kWaitMs));
    // A further interval shows that one click makes one offer. The full stop after "12:3" ends the
    // sentence and is not part of the link.
    m_clock.advance(QApplication::doubleClickInterval());
    EXPECT_EQ(asked, QStringList{QStringLiteral("src/app.cpp:12:3")});
    // A double click selects the word and opens nothing. It comes last: the emulator takes a click soon
    // after a double click, on its own timer, as a triple click that selects the line.
    QTest::mouseClick(display(), Qt::LeftButton, Qt::NoModifier, cell(8));
    QTest::mouseDClick(display(), Qt::LeftButton, Qt::NoModifier, cell(8));
    // The first press of the double click had started a wait of its own; after a full interval the
    // list still holds the single earlier entry, so that offer was dropped.
    m_clock.advance(QApplication::doubleClickInterval());
    EXPECT_EQ(asked, QStringList{QStringLiteral("src/app.cpp:12:3")});
}

#include "IMETerminalViewTest.moc"
