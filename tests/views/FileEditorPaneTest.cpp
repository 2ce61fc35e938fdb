/*
 * Exercises the file editor pane on a real store: drops, typing, saves, refreshes from disk and
 * the switch to the preview. openInPane() opens a file in the store, finishes its read, then
 * builds and shows the pane, after which the tests compare the editor with the store's tab and the
 * file on disk. A fake preview records the positions passed to it, so no page has to be rendered.
 * Large files arrive in parts, and those tests process events until the whole text is in.
 */
#include "AppStateFixture.h"
#include "FileOperations.h"
#include "FileTabsState.h"
#include "OpenFileWatcherService.h"
#include "PanesState.h"
#include "StoreServices.h"
#include "WorkspaceScope.h"
#include "editor/SyntaxHighlightTextView.h"
#include "files/FileEditorPane.h"
#include "files/FilePreview.h"

#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Stands in for the rendered page: records the position it is given and reports where its reader went.
class FakePreview : public FilePreview {
public:
    QWidget* widget() override { return &m_widget; }
    void show(const OpenFile&, bool visible) override { shown = visible; }
    void setRelativeScrollPosition(double position) override { given = position; }
    void onRelativeScrollPositionChanged(std::function<void(double)> moved) override { readerMoved = std::move(moved); }

    bool shown = false;
    // Lies outside the range of 0 to 1, so a position that was not passed on can be told from the
    // top of the page.
    double given = -1;
    // Calling this plays the reader scrolling the page; it is empty until the pane registers its
    // callback.
    std::function<void(double)> readerMoved;

private:
    // Held as a member, so the preview has to be destroyed before a parent widget that would
    // delete it as a child.
    QWidget m_widget;
};

QByteArray numberedLines(int count, const QString& prefix = QStringLiteral("line"))
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1 %2\n").arg(prefix).arg(i);
    return text.toUtf8();
}

}  // namespace

class FileEditorPaneTest : public AppStateFixture {
protected:
    // The store with the file open in the primary pane's editor, shown.
    AppState& openInPane(const QString& path, FileEditorPane::PreviewFactory previews = {})
    {
        AppState& state = startStore();
        state.files().openFile(QUrl::fromLocalFile(path));
        // The read is completed before the pane is made, so the tests can look at the editor as
        // soon as this returns.
        finishFileReads();
        m_pane = std::make_unique<FileEditorPane>(state.fileTabs(), state.panes(), state.scope(), state.editorPreferences(),
                                                  state.files(), PaneID::Primary, std::move(previews));
        // At this height a text of 300 lines does not fit, which gives the scrolling tests
        // something to scroll.
        m_pane->resize(600, 300);
        m_pane->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pane.get()));
        return state;
    }

    void TearDown() override
    {
        // The pane works on the store's objects, so it has to go before the base class tears down.
        m_pane.reset();
        AppStateFixture::TearDown();
    }

    std::unique_ptr<FileEditorPane> m_pane;
};

TEST_F(FileEditorPaneTest, FilesDroppedOnTheEditorGoInAsTheirPaths)
{
    const QString path = writeHomeFile(QStringLiteral("proj/notes.txt"), "first line\n");
    AppState& state = openInPane(path);
    SyntaxHighlightTextView* editor = m_pane->editor();
    QMimeData dragged;
    // A space and a "#" are characters that a URL encodes; both must come out as they are in the
    // path.
    dragged.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a photo.png")), QUrl::fromLocalFile(QStringLiteral("/srv/b#1.txt"))});
    QWidget* target = editor->viewport();
    const QPoint at(40, 20);
    // Enter, move and drop are sent in the order of a real drag, and to the viewport, where a
    // scroll area receives them.
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());

    // The text lands on the empty line after the newline, with one space between the paths and
    // neither quotes nor a final break.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("first line\n/tmp/a photo.png /srv/b#1.txt"));
    EXPECT_EQ(state.fileTabs().openFiles().first().content, editor->toPlainText());
    EXPECT_TRUE(state.fileTabs().openFiles().first().hasChanges);
    // The editor's undo takes the drop back.
    editor->undo();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("first line\n"));
}

TEST_F(FileEditorPaneTest, AFileRefreshedFromDiskKeepsTheCaretsLineAndTheView)
{
    const QString path = writeHomeFile(QStringLiteral("proj/long.txt"), numberedLines(400));
    AppState& state = openInPane(path);
    SyntaxHighlightTextView* editor = m_pane->editor();
    QTextCursor caret(editor->document()->findBlockByNumber(200));
    caret.setPosition(caret.position() + 3);
    editor->setTextCursor(caret);
    QScrollBar* bar = editor->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    const QUuid id = state.fileTabs().openFiles().first().id;

    // Another program rewrites the file; the clean tab takes the new text where the reader was.
    writeHomeFile(QStringLiteral("proj/long.txt"), numberedLines(400, QStringLiteral("row")));
    // The change is reported by hand, so the test does not depend on when the file system's notice
    // arrives.
    state.services().openFileWatcher().onFileChanged(id);
    finishFileReads();
    ASSERT_TRUE(editor->toPlainText().startsWith(QStringLiteral("row 0")));
    EXPECT_EQ(editor->textCursor().blockNumber(), 200);
    EXPECT_EQ(editor->textCursor().positionInBlock(), 3);
    // Both texts have the same number of lines, so an equal bar value means the same lines are in
    // view.
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);

    // A text grown shorter than the caret's line puts the caret on its last line.
    writeHomeFile(QStringLiteral("proj/long.txt"), "one\ntwo");
    state.services().openFileWatcher().onFileChanged(id);
    finishFileReads();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("one\ntwo"));
    // Block 200 is gone. "one\ntwo" has blocks 0 and 1, and column 3 is the end of "two".
    EXPECT_EQ(editor->textCursor().blockNumber(), 1);
    EXPECT_EQ(editor->textCursor().positionInBlock(), 3);
}

TEST_F(FileEditorPaneTest, AMarkdownSourceAndItsPreviewShareTheReadersPlace)
{
    const QString path = writeHomeFile(QStringLiteral("proj/README.md"), numberedLines(300));
    FakePreview* preview = nullptr;
    AppState& state = openInPane(path, [&preview](const OpenFile&) {
        auto made = std::make_unique<FakePreview>();
        // The pane takes ownership of the preview; this pointer is just for looking at it and is
        // good while the pane keeps it.
        preview = made.get();
        return made;
    });
    ASSERT_NE(preview, nullptr);
    SyntaxHighlightTextView* editor = m_pane->editor();
    const QUuid id = state.fileTabs().openFiles().first().id;

    // The source scrolled to its middle: the preview opens there.
    QScrollBar* bar = editor->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const double middle = editor->relativeScrollPosition();
    EXPECT_NEAR(middle, 0.5, 0.01);
    // Each toggle swaps source and preview. The position is handed over on the way into the
    // preview, so `given` is checked after those toggles.
    state.fileTabs().toggleFileViewMode(id);
    EXPECT_TRUE(preview->shown);
    EXPECT_DOUBLE_EQ(preview->given, middle);

    // The reader scrolls the page on; back in the source, the editor follows once the page tells.
    state.fileTabs().toggleFileViewMode(id);
    ASSERT_TRUE(preview->readerMoved);
    // Called with the source already showing, like a page that reports its position late; the
    // editor must still follow it.
    preview->readerMoved(0.8);
    EXPECT_NEAR(editor->relativeScrollPosition(), 0.8, 0.01);
    state.fileTabs().toggleFileViewMode(id);
    EXPECT_DOUBLE_EQ(preview->given, 0.8);
    // A position past either end is kept at the end.
    state.fileTabs().toggleFileViewMode(id);
    preview->readerMoved(1.3);
    state.fileTabs().toggleFileViewMode(id);
    // 1.3 was reported, and the end of the text, 1.0, is what comes back to the preview.
    EXPECT_DOUBLE_EQ(preview->given, 1.0);
}

TEST_F(FileEditorPaneTest, ThePreviewSwitchDrawsItsSymbolInTheColourOfTheSideThatIsOn)
{
    const QString path = writeHomeFile(QStringLiteral("proj/README.md"), numberedLines(3));
    AppState& state = openInPane(path, [](const OpenFile&) { return std::make_unique<FakePreview>(); });
    QToolButton* toggle = nullptr;
    for (QToolButton* button : m_pane->findChildren<QToolButton*>()) {
        // The tooltip names the side the switch leads to, so this finds the button while the
        // source shows.
        if (button->toolTip() == QStringLiteral("Show Preview"))
            toggle = button;
    }
    ASSERT_NE(toggle, nullptr);
    const QColor accent = toggle->palette().color(QPalette::Highlight);
    // Counts the pixels close to the highlight colour in a picture of the button, taken anew at
    // each call.
    const auto accentPixels = [&toggle, &accent] {
        const QImage image = toggle->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The red, green and blue differences are added up: 10, 10 and 9 make 29 and count
                // as the accent, while 10, 10 and 10 make 30 and do not.
                if (std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green())
                        + std::abs(pixel.blue() - accent.blue()) < 30)
                    ++count;
            }
        }
        return count;
    };

    // No text that a font may lack: a drawn symbol, muted while the source shows.
    EXPECT_TRUE(toggle->text().isEmpty());
    EXPECT_FALSE(toggle->icon().isNull());
    EXPECT_EQ(accentPixels(), 0);

    state.fileTabs().toggleFileViewMode(state.fileTabs().openFiles().first().id);
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show Source"));
    EXPECT_TRUE(toggle->text().isEmpty());
    EXPECT_GT(accentPixels(), 0);
}

TEST_F(FileEditorPaneTest, TypingMarksTheTabAndASaveWritesWhatWasTypedInTheFilesLineBreaks)
{
    const QString path = writeHomeFile(QStringLiteral("proj/notes.txt"), "one\r\ntwo\r\n");
    AppState& state = openInPane(path);
    SyntaxHighlightTextView* editor = m_pane->editor();
    // Made after the file is open, so the count covers the typing and nothing from the loading.
    QSignalSpy announced(&state.fileTabs(), &FileTabsState::openFilesChanged);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("three"));
    EXPECT_TRUE(state.fileTabs().openFiles().first().hasChanges);
    // Five keys are typed, and the first of them already marks the tab.
    EXPECT_EQ(announced.count(), 1) << "the mark is told once, not at every key";

    const QUuid id = state.fileTabs().openFiles().first().id;
    ASSERT_TRUE(state.files().saveFile(id));
    // The two loaded lines get their CRLF back, and "three" stays without a break because none was
    // typed after it.
    EXPECT_EQ(readBytes(path), QByteArray("one\r\ntwo\r\nthree"));
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);

    // The next edit marks the tab again, and the store reads it from the editor.
    QTest::keyClicks(editor, QStringLiteral("!"));
    EXPECT_TRUE(state.fileTabs().openFiles().first().hasChanges);
    // The store's content carries the file's line breaks, not the plain newlines the editor works
    // with.
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("one\r\ntwo\r\nthree!"));
}

// A large file goes into the editor over a few turns: until all of it is in, no key, drop or save can
// put a part of it over the file, and once it is, edits and saves work on the whole text.
TEST_F(FileEditorPaneTest, ALargeFileStillGoingInCannotBeSavedAsAPart)
{
    const QByteArray original = numberedLines(100000);
    const QString path = writeHomeFile(QStringLiteral("proj/big.txt"), original);
    AppState& state = openInPane(path);
    SyntaxHighlightTextView* editor = m_pane->editor();
    // The rest of the test means something only if the text is still on its way here, hence the
    // 100000 lines.
    ASSERT_TRUE(editor->textArriving());
    EXPECT_TRUE(editor->toPlainText().startsWith(QStringLiteral("line 0\nline 1\n")));

    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_X);
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    QDropEvent drop(QPoint(40, 20), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor->viewport(), &drop);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // An unmarked tab shows that neither the key nor the drop got in, and the unchanged file that
    // the save wrote no part of the text.
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);
    EXPECT_EQ(readBytes(path), original);

    // The remaining text goes in as events are processed. The limit on turns makes a stalled
    // arrival fail at the assertion below instead of hanging the test.
    for (int turn = 0; editor->textArriving() && turn < 10000; ++turn)
        QCoreApplication::processEvents();
    ASSERT_FALSE(editor->textArriving());
    EXPECT_EQ(editor->toPlainText().toUtf8(), original);
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);
    // Loading must leave no undo step, or an undo would take loaded text out again.
    EXPECT_FALSE(editor->document()->isUndoAvailable());

    // With the caret at the start, the expected file is simply "x" followed by the original bytes.
    editor->moveCursor(QTextCursor::Start);
    QTest::keyClick(editor, Qt::Key_X);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // The tab is clean because the save went through, not because the key was missed; the bytes
    // below tell the two apart.
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);
    EXPECT_EQ(readBytes(path), "x" + original);
}

// A large file rewritten on disk goes in over a few turns too; the reader's line and view come back
// once all of it is in.
TEST_F(FileEditorPaneTest, ALargeFileRefreshedFromDiskKeepsTheCaretsLineAndTheViewOnceItIsIn)
{
    const QString path = writeHomeFile(QStringLiteral("proj/long.txt"), numberedLines(60000));
    AppState& state = openInPane(path);
    SyntaxHighlightTextView* editor = m_pane->editor();
    // Gives up quietly after 10000 turns, so a stalled arrival shows in the checks that follow.
    const auto finishArrival = [editor] {
        for (int turn = 0; editor->textArriving() && turn < 10000; ++turn)
            QCoreApplication::processEvents();
    };
    // Block 30000 and the scroll bar's full range can be relied on once the whole text is in, so
    // the caret and view are set after this.
    finishArrival();
    QTextCursor caret(editor->document()->findBlockByNumber(30000));
    caret.setPosition(caret.position() + 3);
    editor->setTextCursor(caret);
    QScrollBar* bar = editor->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();

    writeHomeFile(QStringLiteral("proj/long.txt"), numberedLines(60000, QStringLiteral("row")));
    state.services().openFileWatcher().onFileChanged(state.fileTabs().openFiles().first().id);
    finishFileReads();
    // Makes sure the refresh also arrives in parts; otherwise this would repeat the small file's
    // test.
    ASSERT_TRUE(editor->textArriving());
    finishArrival();
    EXPECT_EQ(editor->toPlainText().toUtf8(), numberedLines(60000, QStringLiteral("row")));
    EXPECT_EQ(editor->textCursor().blockNumber(), 30000);
    EXPECT_EQ(editor->textCursor().positionInBlock(), 3);
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);
}
