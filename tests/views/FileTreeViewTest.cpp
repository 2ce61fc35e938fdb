/*
 * Drives the file tree, its row menus and the file editor pane against real files in a test home
 * folder. A typical test writes files, loads them through projectStore, acts through
 * FileTreeActions or through synthetic key, mouse and drag events, and then compares the disk, the
 * selection, the open tabs and the rows shown. Listings, file operations and file reads can end
 * after the call that asked for them, so the tests call finishListings, finishOperations or
 * finishFileReads before they look at the result. The view and the actions share one
 * FileTreeState, which is why a change made through one can be checked through the other.
 */
#include "AppStateFixture.h"
#include "FileTabsState.h"
#include "FileTreeActions.h"
#include "editor/SyntaxHighlightTextView.h"
#include "files/FileEditorPane.h"
#include "files/FileDragSession.h"
#include "files/FileTreeMenus.h"
#include "files/FileTreeView.h"
#include "files/FileTypeLook.h"
#include "FileOperations.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <algorithm>

class FileTreeViewTest : public AppStateFixture {
protected:
    // Returns once the root listing has been waited for, so node() can be used right away. Files
    // that a test wants in this first listing have to be written before the call; later ones
    // appear only after another listing.
    AppState& projectStore()
    {
        const Project project = registerProject(QStringLiteral("proj"));
        AppState& state = startStore();
        state.scope().loadProject(project);
        state.files().loadFileTree();
        m_clock.advance(1000);
        state.fileActions().finishListings();
        runPostedCalls();
        return state;
    }

    // The relative path is appended unchanged, so an empty one gives the project folder itself
    // with a trailing slash.
    QString proj(const QString& relative) const { return home() + QStringLiteral("/proj/") + relative; }

    // Looks the node up by its file URL in the tree as it stands now. A null answer is how the
    // tests see that an entry has left the tree.
    std::shared_ptr<FileNode> node(AppState& state, const QString& relative) const
    {
        return state.fileTree().findNode(QUrl::fromLocalFile(proj(relative)));
    }

    // The call underneath is a toggle, so pass a folder that is still closed. The wait makes the
    // folder's entries available to node() on return.
    static void open(AppState& state, const std::shared_ptr<FileNode>& folder)
    {
        state.fileActions().toggleExpanded(folder);
        state.fileActions().finishListings();
    }

    // Presses the key on whatever has the focus, as the keyboard would.
    static void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The window gets the key only when no widget has the focus. Tests that check who handles
        // a key must therefore set the focus first.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
};

// The clipboard needs the GUI application these tests run in.
TEST_F(FileTreeViewTest, CopyPasteDuplicatesAndCutPasteMovesWithTheOpenTabFollowing)
{
    QDir().mkpath(proj(QStringLiteral("docs")));
    QDir().mkpath(proj(QStringLiteral("x")));
    writeHomeFile(QStringLiteral("proj/docs/notes.md"), "notes");
    writeHomeFile(QStringLiteral("proj/x/a.txt"), "older");
    writeHomeFile(QStringLiteral("proj/a.txt"), "mine");
    AppState& state = projectStore();
    FileTreeActions& actions = state.fileActions();
    open(state, node(state, QStringLiteral("docs")));
    // The tab's text differs from the "mine" on the disk, so the move below can show that the
    // unsaved edit is carried along and not read again from the file.
    const OpenFile tab = makeOpenFile(proj(QStringLiteral("a.txt")), QStringLiteral("unsaved edit"), true);
    state.fileTabs().setOpenFiles({tab});

    const auto notes = node(state, QStringLiteral("docs/notes.md"));
    actions.copyFileNodes({notes});
    // With the file selected, the paste destination is the folder that holds it. notes.md is taken
    // there, so the copy becomes "notes 2.md" and ends up as the selection.
    state.fileTree().handleSelection(notes, false, false);
    actions.pasteFileNodes(actions.pasteDestination());
    actions.finishOperations();
    EXPECT_TRUE(QFileInfo::exists(proj(QStringLiteral("docs/notes 2.md"))));
    ASSERT_EQ(state.fileTree().selectedNodes().size(), 1);
    EXPECT_EQ(state.fileTree().selectedNodes().first()->name, QStringLiteral("notes 2.md"));
    // A copy stays on the clipboard after its paste, so it can be pasted again and takes the next
    // free number, 3.
    actions.pasteFileNodes(proj(QStringLiteral("docs")));
    actions.finishOperations();
    EXPECT_TRUE(QFileInfo::exists(proj(QStringLiteral("docs/notes 3.md"))));

    actions.cutFileNodes({node(state, QStringLiteral("a.txt"))});
    EXPECT_TRUE(actions.isCutPending());
    // The target folder already has an a.txt. The moved file gives way and becomes "a 2.txt", the
    // older one keeps its bytes, and the tab must follow to the new name, not to the wanted one.
    actions.pasteFileNodes(proj(QStringLiteral("x")));
    actions.finishOperations();
    EXPECT_FALSE(QFileInfo::exists(proj(QStringLiteral("a.txt"))));
    EXPECT_EQ(readBytes(proj(QStringLiteral("x/a 2.txt"))), QByteArray("mine"));
    EXPECT_EQ(readBytes(proj(QStringLiteral("x/a.txt"))), QByteArray("older"));
    ASSERT_EQ(state.fileTabs().openFiles().size(), 1);
    EXPECT_EQ(state.fileTabs().openFiles().first().url, QUrl::fromLocalFile(proj(QStringLiteral("x/a 2.txt"))));
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("unsaved edit"));
    EXPECT_TRUE(state.fileTabs().openFiles().first().hasChanges);
    EXPECT_TRUE(state.fileTree().cutFileURLs().isEmpty());

    // The paste above used up the cut, and the clipboard still names the old place. Pasting again
    // has to do nothing.
    actions.pasteFileNodes(proj(QStringLiteral("docs")));
    actions.finishOperations();
    EXPECT_FALSE(QFileInfo::exists(proj(QStringLiteral("docs/a.txt")))) << "the moved item is no longer where the clipboard says";
}

TEST_F(FileTreeViewTest, ACutIsNoLongerPendingOnceSomethingElseTakesTheClipboard)
{
    writeHomeFile(QStringLiteral("proj/a.txt"), "a");
    QDir().mkpath(proj(QStringLiteral("x")));
    AppState& state = projectStore();
    FileTreeActions& actions = state.fileActions();
    actions.cutFileNodes({node(state, QStringLiteral("a.txt"))});
    // The clipboard takes ownership of this object. It carries the very same URL as the cut, so
    // comparing URLs alone could not tell that the cut has been superseded.
    auto* other = new QMimeData;
    other->setUrls({QUrl::fromLocalFile(proj(QStringLiteral("a.txt")))});
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_FALSE(actions.isCutPending());
    EXPECT_FALSE(state.fileTree().cutFileURLs().isEmpty()) << "the rows keep the cut mark until Copy or a paste";

    actions.pasteFileNodes(proj(QStringLiteral("x")));
    actions.finishOperations();
    EXPECT_TRUE(QFileInfo::exists(proj(QStringLiteral("a.txt")))) << "a superseded cut pastes as a copy";
    EXPECT_TRUE(QFileInfo::exists(proj(QStringLiteral("x/a.txt"))));

    // A folder into its own sub-folder moves nothing and raises no alert.
    QDir().mkpath(proj(QStringLiteral("x/inner")));
    // The inner folder was made after the listing, which does not matter here: pasteFileNodes
    // takes a path, while cutFileNodes needs the node of x, which is in the tree.
    actions.cutFileNodes({node(state, QStringLiteral("x"))});
    actions.pasteFileNodes(proj(QStringLiteral("x/inner")));
    actions.finishOperations();
    EXPECT_TRUE(QFileInfo(proj(QStringLiteral("x/inner"))).isDir());
    EXPECT_FALSE(state.fileTree().operationAlert());
    // The refused move still ends the cut, so no row keeps its mark.
    EXPECT_TRUE(state.fileTree().cutFileURLs().isEmpty());
}

TEST_F(FileTreeViewTest, CopyCutPasteAndF2ActOnlyWhileTheTreeHasTheFocusAndHasSomethingToActOn)
{
    QDir().mkpath(proj(QStringLiteral("docs")));
    writeHomeFile(QStringLiteral("proj/a.txt"), "a");
    AppState& state = projectStore();
    QWidget window;
    // The window is the parent of both widgets and deletes them, so they are created with new and
    // never deleted here.
    auto* tree = new FileTreeView({state.fileTree(), state.fileActions(), state.fileTabs(), state.panes(), state.files(), state.scope(), state.editorPreferences()}, &window);
    auto* other = new QLineEdit(&window);
    tree->setGeometry(0, 0, 300, 300);
    other->setGeometry(0, 310, 300, 30);
    window.resize(300, 350);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Plain text serves as the marker: as long as hasUrls() is false, no copy or cut has reached
    // the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("plain"));

    tree->setFocus();
    press(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasUrls()) << "nothing selected, nothing copied";
    press(&window, Qt::Key_F2);
    EXPECT_FALSE(state.fileTree().renamingNodeId());

    const auto file = node(state, QStringLiteral("a.txt"));
    state.fileTree().handleSelection(file, false, false);
    // The selection is now in place and only the focus is elsewhere, so the focus alone explains
    // why F2 does nothing.
    other->setFocus();
    press(&window, Qt::Key_F2);
    EXPECT_FALSE(state.fileTree().renamingNodeId()) << "F2 in another field is that field's";
    // The same chord is sent to the other field and then to the tree, so neither place may treat
    // it as Copy.
    press(&window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    tree->setFocus();
    press(&window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasUrls()) << "Ctrl+Shift+C is not Copy";

    press(&window, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->mimeData()->urls(), QList<QUrl> {QUrl::fromLocalFile(proj(QStringLiteral("a.txt")))});
    EXPECT_TRUE(state.fileActions().isCutPending());
    // The selected folder becomes the destination of the paste, so Ctrl+V needs no path.
    state.fileTree().handleSelection(node(state, QStringLiteral("docs")), false, false);
    press(&window, Qt::Key_V, Qt::ControlModifier);
    state.fileActions().finishOperations();
    EXPECT_TRUE(QFileInfo::exists(proj(QStringLiteral("docs/a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(proj(QStringLiteral("a.txt"))));

    // The paste can move the selection to the pasted item, so docs is looked up and selected again
    // before F2.
    state.fileTree().handleSelection(node(state, QStringLiteral("docs")), false, false);
    press(&window, Qt::Key_F2);
    EXPECT_EQ(state.fileTree().renamingNodeId(), node(state, QStringLiteral("docs"))->id);
    // The other line edit is a sibling of the tree and not its child, so this search finds the
    // rename field.
    auto* field = tree->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("guides"));
    // Return commits the name. The folder is renamed as a whole, so the file pasted into it is
    // found under the new path.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(QFileInfo(proj(QStringLiteral("guides/a.txt"))).isFile());
    EXPECT_FALSE(state.fileTree().renamingNodeId());
}

TEST_F(FileTreeViewTest, CtrlSInTheFileEditorSavesAndRevertRestoresTheDiskText)
{
    const QString path = writeHomeFile(QStringLiteral("proj/notes.md"), "# Disk\n");
    AppState& state = projectStore();
    state.files().openFile(QUrl::fromLocalFile(path));
    // The text has to be in the tab before the pane is built, since the pane is expected to show
    // it at once.
    finishFileReads();
    FileEditorPane pane(state.fileTabs(), state.panes(), state.scope(), state.editorPreferences(), state.files(), PaneID::Primary);
    pane.resize(600, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    SyntaxHighlightTextView* editor = pane.editor();
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("# Disk\n"));

    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("more"));
    EXPECT_TRUE(state.fileTabs().openFiles().first().hasChanges);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBytes(path), QByteArray("# Disk\nmore"));
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);

    // This is typed after the save, so Revert must go back to the text saved last, "# Disk\nmore",
    // and not to the one first opened.
    QTest::keyClicks(editor, QStringLiteral(" lost"));
    QPushButton* revert = nullptr;
    // The button is found by its visible label; the assertion after the loop stops the test before
    // a null pointer is used.
    for (QPushButton* button : pane.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Revert"))
            revert = button;
    }
    ASSERT_TRUE(revert);
    EXPECT_TRUE(revert->isEnabled());
    revert->click();
    // The disk text is read again on Revert, so the read has to end before the editor is compared.
    finishFileReads();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("# Disk\nmore"));
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);
    EXPECT_FALSE(revert->isEnabled());

    // Ctrl+S with the focus elsewhere is not the editor's.
    QTest::keyClicks(editor, QStringLiteral("!"));
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.setFocus();
    QTest::keyClick(&elsewhere, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBytes(path), QByteArray("# Disk\nmore"));
}

// Saving rewrites only what was typed: every other line keeps its own break and its special spaces.
TEST_F(FileTreeViewTest, AnEditInTheFileEditorLeavesTheRestOfTheFileByteForByte)
{
    // The text mixes "\r\n", "\n" and a lone "\r" with a no-break space and a Unicode line
    // separator. QPlainTextEdit's plain text turns the last two into a space and a line feed, so
    // writing that text back as it is would alter lines nobody touched.
    const QByteArray disk = "first\r\nsecond\nthird\xc2\xa0\rfourth\xe2\x80\xa8tail\r\n";
    const QString path = writeHomeFile(QStringLiteral("proj/mixed.txt"), disk);
    AppState& state = projectStore();
    state.files().openFile(QUrl::fromLocalFile(path));
    finishFileReads();
    FileEditorPane pane(state.fileTabs(), state.panes(), state.scope(), state.editorPreferences(), state.files(), PaneID::Primary);
    pane.resize(600, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    SyntaxHighlightTextView* editor = pane.editor();
    // Loading alone must not mark the tab as changed, although the editor's plain text is not the
    // same as the file's.
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges) << "showing the file is no edit";

    editor->setFocus();
    // Blocks count from zero, so block 1 is "second". It is the one line that ends in a bare "\n",
    // and the typed character has to land before that break without changing it.
    QTextCursor cursor(editor->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    QTest::keyClicks(editor, QStringLiteral("!"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBytes(path), QByteArray("first\r\nsecond!\nthird\xc2\xa0\rfourth\xe2\x80\xa8tail\r\n"));

    // The lines edited around a new line take the break most lines have; the others keep theirs.
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("new"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // The file has "\r\n" twice and "\n" and "\r" once each, so "\r\n" is the break most lines
    // have. Both "second!" and "new" get it, which means that the former "\n" after "second!" is
    // replaced, while the lone "\r" further down stays.
    EXPECT_EQ(readBytes(path), QByteArray("first\r\nsecond!\r\nnew\r\nthird\xc2\xa0\rfourth\xe2\x80\xa8tail\r\n"));
}

TEST_F(FileTreeViewTest, AfterCutAndPasteIntoAnotherOpenFolderTheMovedItemIsSelected)
{
    writeHomeFile(QStringLiteral("proj/src/a.txt"), "a");
    writeHomeFile(QStringLiteral("proj/docs/b.txt"), "b");
    AppState& state = projectStore();
    // Both folders are open, so the paste changes the listings of both. The order in which the two
    // come back must not decide what is selected.
    open(state, node(state, QStringLiteral("src")));
    open(state, node(state, QStringLiteral("docs")));
    FileTreeActions& actions = state.fileActions();

    actions.cutFileNodes({node(state, QStringLiteral("src/a.txt"))});
    actions.pasteFileNodes(proj(QStringLiteral("docs")));
    actions.finishOperations();
    ASSERT_TRUE(QFileInfo::exists(proj(QStringLiteral("docs/a.txt"))));
    ASSERT_EQ(state.fileTree().selectedNodes().size(), 1) << "the source folder's new listing, back first, took the selection";
    // Compares node pointers, so the selection must hold the very node that the tree now has at
    // the new path, not a stale one from the source folder.
    EXPECT_EQ(state.fileTree().selectedNodes().first(), node(state, QStringLiteral("docs/a.txt")));
    // The children are an optional list. This folder was opened, so the list exists and is now
    // empty.
    EXPECT_TRUE(node(state, QStringLiteral("src"))->children->isEmpty());
}

namespace {

// The events of a mouse button held down and moved on the view, as the window system sends them.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& position, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, target->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Probes the view downward at x = 40, one pixel at a time, and then extends the hit to the last
// pixel that answers with the same node. Hits from y = 20 to y = 43 give a top of 20 and a height
// of 43 - 20 + 1 = 24. A node without a row inside the viewport gives an empty rectangle, which
// tests use to tell whether a row can be seen.
QRect rowRect(FileTreeView* tree, const std::shared_ptr<FileNode>& node)
{
    for (int y = 0; y < tree->viewport()->height(); ++y) {
        if (tree->nodeAt(QPoint(40, y)) == node) {
            int bottom = y;
            while (tree->nodeAt(QPoint(40, bottom + 1)) == node)
                ++bottom;
            return QRect(0, y, tree->viewport()->width(), bottom - y + 1);
        }
    }
    return {};
}

}  // namespace

TEST_F(FileTreeViewTest, ARowDraggedWithTheMouseStartsADragOfTheSelectionAndItsDropMovesTheItemsIntoTheFolder)
{
    writeHomeFile(QStringLiteral("proj/docs/keep.txt"), "k");
    writeHomeFile(QStringLiteral("proj/a.txt"), "a");
    writeHomeFile(QStringLiteral("proj/b.txt"), "b");
    AppState& state = projectStore();
    FileTreeView tree({state.fileTree(), state.fileActions(), state.fileTabs(), state.panes(), state.files(), state.scope(), state.editorPreferences()});
    tree.resize(300, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QWidget* viewport = tree.viewport();
    const auto a = node(state, QStringLiteral("a.txt"));
    const auto b = node(state, QStringLiteral("b.txt"));
    // Both points are taken before any file moves, because the rows shift afterwards.
    const QPoint onA = rowRect(&tree, a).center();
    const QPoint onDocs = rowRect(&tree, node(state, QStringLiteral("docs"))).center();

    // b.txt, then a.txt with Ctrl; the drag starts on a.txt, which keeps both selected.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, rowRect(&tree, b).center());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, onA);
    sendMouse(viewport, QEvent::MouseButtonPress, onA, Qt::LeftButton);
    // The first move lies exactly at the drag distance from the press and the next two lie beyond
    // it, so the threshold is passed whether or not it includes the distance itself.
    for (int step = 1; step <= 3; ++step)
        sendMouse(viewport, QEvent::MouseMove, onA + QPoint(0, step * QApplication::startDragDistance()), Qt::LeftButton);
    // This platform ends the drag at once; the drag object goes on the next turn of the event loop.
    auto* drag = tree.findChild<QDrag*>();
    ASSERT_TRUE(drag) << "no drag started";
    // The mime data names only the row on which the drag began, although two rows are selected.
    EXPECT_EQ(drag->mimeData()->urls(), QList<QUrl> {QUrl::fromLocalFile(proj(QStringLiteral("a.txt")))});
    sendMouse(viewport, QEvent::MouseButtonRelease, onA, Qt::NoButton);
    EXPECT_EQ(state.fileTree().selectedNodes(), (QList<std::shared_ptr<FileNode>> {a, b}));
    EXPECT_TRUE(FileDragSession::draggedURLs().isEmpty()) << "a drag that ended leaves no record";

    // The drop, as it arrives while the drag runs: the record names every dragged item.
    FileDragSession::begin(state.fileActions().beginTreeDrag(a));
    // This payload again names a.txt alone, so b.txt can reach the folder only through the session
    // record.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(proj(QStringLiteral("a.txt")))});
    // The enter has to come first: QApplication hands a drop to the widget that accepted the drag.
    QDragEnterEvent enter(onDocs, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(onDocs, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop clears the record at once, before the file operations have been waited for.
    EXPECT_TRUE(FileDragSession::draggedURLs().isEmpty());
    state.fileActions().finishOperations();
    EXPECT_EQ(readBytes(proj(QStringLiteral("docs/a.txt"))), QByteArray("a"));
    EXPECT_EQ(readBytes(proj(QStringLiteral("docs/b.txt"))), QByteArray("b"));
    EXPECT_FALSE(QFileInfo::exists(proj(QStringLiteral("a.txt"))));
}

TEST_F(FileTreeViewTest, EachKindOfFileDrawsItsOwnSymbolAndAnOpenFolderTheOpenOne)
{
    struct Case {
        const char* name;
        bool folder;
        bool open;
        const char* drawn;
    };
    // "Photo.PNG" shows that the case of the suffix does not matter, and "Makefile", which has
    // none, gets the plain document. The two "src" entries differ only in being open.
    const Case cases[] = {
        {"Photo.PNG", false, false, "photo"},
        {"index.html", false, false, "globe"},
        {"notes.md", false, false, "doc.plaintext"},
        {"style.less", false, false, "paintbrush"},
        {"schema.sql", false, false, "cylinder"},
        {"run.sh", false, false, "terminal"},
        {"main.cpp", false, false, "chevron.left.forwardslash.chevron.right"},
        {"Makefile", false, false, "doc"},
        {"src", true, false, "folder"},
        {"src", true, true, "folder.fill"},
    };
    for (const Case& testCase : cases) {
        // Runs both steps, from name to symbol and from symbol to the one drawn, so an entry fails
        // if either mapping changes.
        const QString symbol = FileTypeLook::symbolName(QString::fromLatin1(testCase.name), testCase.folder, testCase.open);
        EXPECT_EQ(FileTypeLook::drawnSymbol(symbol), QString::fromLatin1(testCase.drawn)) << testCase.name;
    }

    writeHomeFile(QStringLiteral("proj/src/main.cpp"), "int main() {}\n");
    AppState& state = projectStore();
    FileTreeView tree({state.fileTree(), state.fileActions(), state.fileTabs(), state.panes(), state.files(), state.scope(), state.editorPreferences()});
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const auto src = node(state, QStringLiteral("src"));
    // The folder is the only root, and its entries open below it, so the same rectangle covers its
    // row before and after.
    const QRect row = rowRect(&tree, src);
    const QImage closed = tree.viewport()->grab(row).toImage();
    open(state, src);
    QCoreApplication::processEvents();
    EXPECT_NE(tree.viewport()->grab(row).toImage(), closed) << "the open folder draws the closed symbol";
}

TEST_F(FileTreeViewTest, FilesDraggedOverTheTreeMarkItsRowOrTheWholeTree)
{
    writeHomeFile(QStringLiteral("proj/a.txt"), "a");
    AppState& state = projectStore();
    FileTreeView tree({state.fileTree(), state.fileActions(), state.fileTabs(), state.panes(), state.files(), state.scope(), state.editorPreferences()});
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QWidget* viewport = tree.viewport();
    const QColor accent = viewport->palette().color(QPalette::Highlight);
    // The project has one row at the top, so this point and the edge point lie on empty tree, the
    // latter close enough to the border to meet the outline.
    const QPoint background(150, 150);
    const QPoint edge(2, 150);
    const QRect row = rowRect(&tree, node(state, QStringLiteral("a.txt")));
    const QImage idle = viewport->grab().toImage();
    // Tells whether a pixel has come nearer to the highlight colour than it was when idle, by the
    // sum of the red, green and blue differences. This accepts a faint tint: with an accent of (0,
    // 0, 200), white is 255 + 255 + 55 = 565 away and (200, 200, 240) only 440, so that change
    // counts. An unchanged pixel answers false.
    const auto towardAccent = [&](const QImage& image, const QPoint& at) {
        const QColor before = idle.pixelColor(at);
        const QColor now = image.pixelColor(at);
        const auto distance = [](const QColor& one, const QColor& two) {
            return std::abs(one.red() - two.red()) + std::abs(one.green() - two.green()) + std::abs(one.blue() - two.blue());
        };
        return distance(now, accent) < distance(before, accent);
    };

    QMimeData data;
    // The file lies outside the project and the events offer only a copy, as when files come from
    // another program.
    data.setUrls({QUrl::fromLocalFile(writeHomeFile(QStringLiteral("outside.txt"), "o"))});
    QDragEnterEvent enter(background, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent overBackground(background, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &overBackground);
    QImage marked = viewport->grab().toImage();
    EXPECT_TRUE(towardAccent(marked, background));
    EXPECT_TRUE(towardAccent(marked, edge)) << "the outline";

    QDragMoveEvent overRow(row.center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &overRow);
    marked = viewport->grab().toImage();
    // Sampled near the right end of the row, away from the short name, so the text does not
    // disturb the colour.
    EXPECT_TRUE(towardAccent(marked, QPoint(row.right() - 4, row.center().y())));
    EXPECT_FALSE(towardAccent(marked, background)) << "over a row, the row takes the drop, not the tree";

    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    // The image must match pixel for pixel, so neither the row's mark nor the outline may remain
    // once the drag has left.
    EXPECT_EQ(viewport->grab().toImage(), idle);
}

TEST_F(FileTreeViewTest, TheRowMenusShowTheirSymbolsAndNameTheFileManagerAsLinuxDoes)
{
    writeHomeFile(QStringLiteral("proj/a.txt"), "a");
    writeHomeFile(QStringLiteral("proj/b.txt"), "b");
    AppState& state = projectStore();
    const FileTreeMenus::Store store {state.fileTree(), state.fileActions(), state.files(), state.scope(), state.editorPreferences()};
    const auto a = node(state, QStringLiteral("a.txt"));
    for (const AppLanguage language : {AppLanguage::En, AppLanguage::Ja}) {
        const L10n l10n {language};
        // The selection decides which menu is built for the same node: with none it is the menu
        // for one item, and with two nodes, this one among them, it is the menu for several.
        state.fileTree().setSelectedNodeIds({});
        // The menu has no parent, so the unique_ptr is its sole owner.
        std::unique_ptr<QMenu> single(FileTreeMenus::forNode(store, a, l10n, nullptr));
        state.fileTree().setSelectedNodeIds({a->id, node(state, QStringLiteral("b.txt"))->id});
        std::unique_ptr<QMenu> several(FileTreeMenus::forNode(store, a, l10n, nullptr));
        for (QMenu* menu : {single.get(), several.get()}) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
                EXPECT_FALSE(action->text().contains(QStringLiteral("Finder"))) << action->text().toStdString();
            }
        }
        const QString show = l10n.text(QStringLiteral("Show in File Manager"), QStringLiteral("ファイルマネージャで表示"));
        const auto texts = [](QMenu* menu) {
            QStringList all;
            for (QAction* action : menu->actions())
                all.append(action->text());
            return all;
        };
        EXPECT_TRUE(texts(single.get()).contains(show));
        // The label carries the number of selected items, here 2, and not just the clicked one.
        EXPECT_TRUE(texts(several.get()).contains(l10n.showItemsInFileManager(2)));
    }
}

TEST_F(FileTreeViewTest, BackInTheWindowTheTreeShowsWhatChangedOnTheDiskMeanwhile)
{
    writeHomeFile(QStringLiteral("proj/gone.txt"), "g");
    AppState& state = projectStore();
    QWidget window;
    auto* tree = new FileTreeView({state.fileTree(), state.fileActions(), state.fileTabs(), state.panes(), state.files(), state.scope(), state.editorPreferences()}, &window);
    tree->resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Both changes go straight to the disk and not through the actions, so only a new listing can
    // bring them into the tree.
    QFile::remove(proj(QStringLiteral("gone.txt")));
    writeHomeFile(QStringLiteral("proj/made.txt"), "m");

    // Stands in for coming back to the window. QWidget passes this event on to its visible
    // children, which is how the tree learns of it.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    // The round the window's first activation asked for may still be out: this one comes after it.
    state.fileActions().finishListings();
    state.fileActions().finishListings();
    EXPECT_FALSE(node(state, QStringLiteral("gone.txt")));
    EXPECT_TRUE(node(state, QStringLiteral("made.txt")));
}

// A root of more entries than a first hand-over shows the first ones read at once, in order among
// themselves; the rest then comes in around them: the rows end in the listing's order, the selection
// made meanwhile stays, and a view scrolled down keeps its top row.
TEST_F(FileTreeViewTest, ALargeRootShowsItsFirstRowsReadAtOnceAndTheRestComesInAroundThem)
{
    // The first hand-over is 1000 entries, as checked below, so 1500 leaves 500 to come in later.
    const int entries = 1500;
    QStringList expected;
    QDir().mkpath(proj(QString()));
    for (int number = 0; number < entries; ++number) {
        // Zero padding to four digits makes the order of the names the order of the numbers:
        // f0002.txt comes before f0010.txt.
        expected.append(QStringLiteral("f%1.txt").arg(number, 4, 10, QLatin1Char('0')));
        QFile(proj(expected.last())).open(QIODevice::WriteOnly);
    }
    // projectStore is not used here because it returns with the listing complete. The view and the
    // connection below must exist before the project is loaded, or the partial state would be
    // missed.
    const Project project = registerProject(QStringLiteral("proj"));
    AppState& state = startStore();
    FileTreeView tree({state.fileTree(), state.fileActions(), state.fileTabs(), state.panes(), state.files(), state.scope(), state.editorPreferences()});
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QAbstractItemModel& model = *tree.model();
    const auto rowNames = [&model] {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.index(row, 0).data(Qt::EditRole).toString());
        return shown;
    };

    QStringList firstRows;
    std::shared_ptr<FileNode> chosen;
    std::shared_ptr<FileNode> topRow;
    QObject::connect(&state.fileTree(), &FileTreeState::rootsChanged, &tree, [&] {
        // Acts once, on the first change that brings only part of the root. Later changes find
        // firstRows filled, and a complete root is ignored.
        if (!firstRows.isEmpty() || state.fileTree().roots().size() >= entries)
            return;
        // What the user sees and does while the rest is still being read.
        firstRows = rowNames();
        chosen = state.fileTree().roots().at(300);
        state.fileTree().handleSelection(chosen, false, false);
        // Row 600 is within the first 1000 rows, so it can be scrolled to already. Its node is
        // kept, since its row number can change when the rest comes in.
        tree.scrollTo(model.index(600, 0), QAbstractItemView::PositionAtTop);
        topRow = state.fileTree().roots().at(600);
    });
    state.scope().loadProject(project);
    // Waits by running the event loop, so the view reacts to each piece as it does in use. Gives
    // up after 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&state] { return state.fileTree().roots().size() == entries; }, 10000));
    QCoreApplication::processEvents();

    // Has to stop the test before topRow is used: had the root come in one piece, the handler
    // would never have set it.
    ASSERT_EQ(firstRows.size(), 1000);
    QStringList inOrder = firstRows;
    std::sort(inOrder.begin(), inOrder.end());
    EXPECT_EQ(firstRows, inOrder) << "the first rows are in the listing's order among themselves";
    const QStringList shown = rowNames();
    // The model may hold fewer rows than the folder has entries, so the rows shown are compared
    // with as many names from the start of the list.
    EXPECT_EQ(shown, expected.mid(0, shown.size())) << "the rows are the listing's, in its order";
    EXPECT_EQ(state.fileTree().selectedNodes(), QList<std::shared_ptr<FileNode>> {chosen});
    EXPECT_EQ(tree.model()->index(tree.indexAt(QPoint(1, 1)).row(), 0).data(Qt::EditRole).toString(), topRow->name)
        << "the row at the top stays at the top";
}

// A folder of thousands of entries shows its first rows at once and the rest as the view lays out; a
// row not shown yet still opens its name field when it is renamed.
TEST_F(FileTreeViewTest, AFolderOfThousandsOfEntriesShowsItsFirstRowsAtOnceAndEveryRowOnceTheViewFillsIn)
{
    // The folder "big" comes before last.txt in the tree, so the file's row can show at the end
    // whether the view has made room for all 5000 entries.
    QDir().mkpath(proj(QStringLiteral("big")));
    for (int number = 0; number < 5000; ++number)
        QFile(proj(QStringLiteral("big/item%1.txt").arg(number, 4, 10, QLatin1Char('0')))).open(QIODevice::WriteOnly);
    writeHomeFile(QStringLiteral("proj/last.txt"), "x");
    AppState& state = projectStore();
    FileTreeView tree({state.fileTree(), state.fileActions(), state.fileTabs(), state.panes(), state.files(), state.scope(), state.editorPreferences()});
    tree.resize(300, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    open(state, node(state, QStringLiteral("big")));
    QCoreApplication::processEvents();
    // value_or turns missing children into an empty list, so a folder that was not listed fails
    // the size check below.
    const QList<std::shared_ptr<FileNode>> entries = node(state, QStringLiteral("big"))->children.value_or(QList<std::shared_ptr<FileNode>>());
    ASSERT_EQ(entries.size(), 5000);
    EXPECT_FALSE(rowRect(&tree, entries.first()).isEmpty()) << "the first rows show at once";

    // The padded names make index and number agree, so entry 4321 is item4321.txt. It lies far
    // beyond the first rows, and the model has to bring it in before a field can be placed on it.
    state.fileTree().beginRename(entries.at(4321));
    auto* field = tree.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("item4321.txt"));
    state.fileTree().setRenamingNodeId(std::nullopt);

    // The view fetches a piece as it lays itself out, and lays itself out again once the piece is in,
    // until the folder is whole.
    for (int turn = 0; turn < 100 && tree.model()->rowCount(tree.model()->index(0, 0)) < entries.size(); ++turn)
        QCoreApplication::processEvents();
    // The last piece is in; the view lays it out on the next turn.
    QCoreApplication::processEvents();
    // The scroll range follows the layout, so the maximum is right only after the extra turn
    // above. A second turn then settles the view at its end.
    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_FALSE(rowRect(&tree, entries.last()).isEmpty()) << "the folder's last entry shows at the end";
    EXPECT_FALSE(rowRect(&tree, state.fileTree().roots().last()).isEmpty()) << "the row after the folder shows below it";
}

// Back in the window over a tree scrolled down, files gone above the top row and come above and below
// it move only those rows: the rows are the disk's, the selection and the open folder stay, and so does
// the row at the top.
TEST_F(FileTreeViewTest, FilesGoneAndComeMoveOnlyTheirRowsKeepingTheSelectionTheOpenFolderAndTheTopRow)
{
    writeHomeFile(QStringLiteral("proj/a/x.txt"), "x");
    for (int number = 0; number < 30; ++number)
        writeHomeFile(QStringLiteral("proj/f%1.txt").arg(number, 2, 10, QLatin1Char('0')), "f");
    AppState& state = projectStore();
    open(state, node(state, QStringLiteral("a")));
    QWidget window;
    auto* tree = new FileTreeView({state.fileTree(), state.fileActions(), state.fileTabs(), state.panes(), state.files(), state.scope(), state.editorPreferences()}, &window);
    tree->resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window's first activation can ask for a listing of its own. It is finished here so that
    // it does not interfere with the scrolling and the changes below.
    state.fileActions().finishListings();
    const auto chosen = node(state, QStringLiteral("f20.txt"));
    state.fileTree().handleSelection(chosen, false, false);
    // Row 0 is the folder and f00.txt is row 1, so row 16 is f15.txt. The entry inside the open
    // folder is not counted, as it has its own parent index.
    tree->scrollTo(tree->model()->index(16, 0), QAbstractItemView::PositionAtTop);
    const auto topName = [tree] { return tree->indexAt(QPoint(1, 1)).data(Qt::EditRole).toString(); };
    ASSERT_EQ(topName(), QStringLiteral("f15.txt"));

    // Two files go and one comes above f15.txt, so its row moves from 16 to 16 - 2 + 1 = 15.
    // Keeping the old row number at the top would show f16.txt. The other new file sorts last,
    // below the top row.
    QFile::remove(proj(QStringLiteral("f03.txt")));
    QFile::remove(proj(QStringLiteral("f04.txt")));
    writeHomeFile(QStringLiteral("proj/f10b.txt"), "n");
    writeHomeFile(QStringLiteral("proj/g.txt"), "n");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    state.fileActions().finishListings();
    state.fileActions().finishListings();
    QCoreApplication::processEvents();

    // Built from the same changes: numbers 3 and 4 are left out, f10b.txt follows f10.txt, and
    // g.txt ends the list.
    QStringList expected {QStringLiteral("a")};
    for (int number = 0; number < 30; ++number) {
        if (number != 3 && number != 4)
            expected.append(QStringLiteral("f%1.txt").arg(number, 2, 10, QLatin1Char('0')));
        if (number == 10)
            expected.append(QStringLiteral("f10b.txt"));
    }
    expected.append(QStringLiteral("g.txt"));
    QStringList shown;
    for (int row = 0; row < tree->model()->rowCount(); ++row)
        shown.append(tree->model()->index(row, 0).data(Qt::EditRole).toString());
    EXPECT_EQ(shown, expected);
    // Compares pointers, so the node chosen before the listing must live on. A fresh node with the
    // same name would not pass.
    EXPECT_EQ(state.fileTree().selectedNodes(), QList<std::shared_ptr<FileNode>> {chosen});
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));
    // Asks for the first row beneath the folder, so the folder has kept its contents as well as
    // its open state.
    EXPECT_EQ(tree->model()->index(0, 0, tree->model()->index(0, 0)).data(Qt::EditRole).toString(), QStringLiteral("x.txt"));
    EXPECT_EQ(topName(), QStringLiteral("f15.txt")) << "the row at the top stays at the top";
}
