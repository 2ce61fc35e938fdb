/*
 * Drives the file tree and its disk operations through a whole AppState over real files under the
 * fixture's home, then checks tree nodes, open tabs, alerts and the disk itself. Listings, moves,
 * copies and trashing are asked for first and reach the tree and tabs once their results are
 * collected, which the tests force with finishListings and finishOperations. Several tests act
 * between those two steps to see what happens while work is in flight. Renames, saves and new
 * items are checked straight after the call. Nodes are looked up again by path after a rebuild,
 * because a rebuild makes new ones.
 */
#include "AppStateFixture.h"
#include "FileTabsState.h"
#include "FileSystemActions.h"
#include "FileTreeActions.h"
#include "FileTreeLoader.h"
#include "OpenFileWatcherService.h"
#include "FileOperations.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include "NativeFileNames.h"
#include "SessionControlRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Nodes = QList<std::shared_ptr<FileNode>>;

// A name read from the disk whose byte `byte` is not part of a UTF-8 character.
QString kept(const char* before, uchar byte, const char* after)
{
    // The byte is held as a lone low surrogate, 0xDC00 plus its value: 0xFF becomes U+DCFF and
    // 0xE9 becomes U+DCE9. Well-formed UTF-16 has no unpaired surrogate, so such a name cannot be
    // mistaken for one that was decoded normally.
    return QString::fromLatin1(before) + QChar(ushort(0xDC00 + byte)) + QString::fromLatin1(after);
}

// Keeps the order of the nodes, so comparing the result with a list also checks how the tree
// sorted them.
QStringList names(const Nodes& nodes)
{
    QStringList listed;
    for (const auto& node : nodes)
        listed.append(node->name);
    return listed;
}

}  // namespace

// Adds a project folder at home()/proj and helpers that ask for tree work and collect it in one
// go. A test that needs something to happen between the two steps calls files() or fileActions()
// directly instead.
class FileTreeActionsTest : public AppStateFixture {
protected:
    // A store whose tree lists `home()/proj`, a project opened before.
    AppState& projectStore()
    {
        const Project project = registerProject(QStringLiteral("proj"));
        AppState& state = startStore();
        state.scope().loadProject(project);
        // The listing is collected before the store is returned, so a test can look nodes up at
        // once. Files that should be in this first listing have to be written before
        // projectStore() is called.
        rebuild(state);
        return state;
    }

    QString proj(const QString& relative = QString()) const
    {
        // An empty argument gives the project folder without a trailing slash. Otherwise the slash
        // is added here, so "a/b" gives home()/proj/a/b and the argument should not start with
        // one.
        return home() + QStringLiteral("/proj") + (relative.isEmpty() ? QString() : QLatin1Char('/') + relative);
    }

    void rebuild(AppState& state)
    {
        state.files().loadFileTree();
        // The reload waits on the fixture's clock, so the clock is moved on between asking for the
        // tree and collecting the listing.
        m_clock.advance(1000);
        state.fileActions().finishListings();
    }

    // Searches the current tree on each call. Use it again after a rebuild rather than keeping the
    // pointer, since the old node may no longer be part of the tree. The result is null when the
    // tree holds nothing at that path.
    std::shared_ptr<FileNode> node(AppState& state, const QString& relative)
    {
        return state.fileTree().findNode(QUrl::fromLocalFile(proj(relative)));
    }

    // This toggles, so it opens only a folder that is closed; on an open one it would close it.
    // Once it returns, the folder's children have been listed.
    void open(AppState& state, const std::shared_ptr<FileNode>& folder)
    {
        state.fileActions().toggleExpanded(folder);
        state.fileActions().finishListings();
    }
};

TEST_F(FileTreeActionsTest, RebuildKeepsOpenFoldersOpenWithFreshNodesButNotThoseInsideAClosedOne)
{
    QDir().mkpath(proj(QStringLiteral("a/b/c")));
    writeHomeFile(QStringLiteral("proj/a/b/c/deep.txt"), "x");
    AppState& state = projectStore();
    open(state, node(state, QStringLiteral("a")));
    open(state, node(state, QStringLiteral("a/b")));
    const QUuid oldId = node(state, QStringLiteral("a/b"))->id;

    rebuild(state);
    const auto b = node(state, QStringLiteral("a/b"));
    ASSERT_TRUE(b);
    // A new id proves that the rebuild replaced the node, so the open state was carried over to a
    // fresh object and did not merely survive on the old one.
    EXPECT_NE(b->id, oldId);
    EXPECT_TRUE(node(state, QStringLiteral("a"))->isExpanded);
    EXPECT_TRUE(b->isExpanded);
    EXPECT_EQ(names(*b->children), QStringList {QStringLiteral("c")});
    EXPECT_FALSE(node(state, QStringLiteral("a/b/c"))->children) << "a folder never opened is not listed";

    // Only a is closed; a/b keeps its own open flag beneath it. The next rebuild therefore meets
    // an open folder inside a closed one, and null children on a show that it did not descend
    // there.
    state.fileTree().setExpanded(node(state, QStringLiteral("a")), false);
    rebuild(state);
    EXPECT_FALSE(node(state, QStringLiteral("a"))->isExpanded);
    EXPECT_FALSE(node(state, QStringLiteral("a"))->children) << "a/b, open inside closed a, is not remembered";
}

// The user opens one folder and closes another while the whole tree is listed again: the new tree
// shows them as the user left them, not as they were when the listing began.
TEST_F(FileTreeActionsTest, FoldersOpenedOrClosedWhileTheTreeIsListedAgainStaySo)
{
    writeHomeFile(QStringLiteral("proj/a/inside-a.txt"), "x");
    writeHomeFile(QStringLiteral("proj/b/inside-b.txt"), "x");
    AppState& state = projectStore();
    open(state, node(state, QStringLiteral("b")));

    state.files().loadFileTree();
    m_clock.advance(1000);
    // The listing was asked for with a closed and b open, so both toggles contradict what it was
    // based on. For a the flag alone is not enough: its children must be there too, although a was
    // closed when the reload was requested.
    state.fileActions().toggleExpanded(node(state, QStringLiteral("a")));
    state.fileActions().toggleExpanded(node(state, QStringLiteral("b")));
    state.fileActions().finishListings();

    const auto a = node(state, QStringLiteral("a"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isExpanded);
    ASSERT_TRUE(a->children);
    EXPECT_EQ(names(*a->children), QStringList {QStringLiteral("inside-a.txt")});
    EXPECT_FALSE(node(state, QStringLiteral("b"))->isExpanded);
}

TEST_F(FileTreeActionsTest, AFolderOpenedInsideOneOpenedWhileTheTreeIsListedAgainStaysOpen)
{
    writeHomeFile(QStringLiteral("proj/a/b/c/deep.txt"), "x");
    AppState& state = projectStore();
    open(state, node(state, QStringLiteral("a")));
    open(state, node(state, QStringLiteral("a/b")));
    // The second toggle closes a again while a/b stays marked as open inside it. The reload below
    // thus starts from a tree in which a/b is hidden.
    state.fileActions().toggleExpanded(node(state, QStringLiteral("a")));
    state.fileActions().finishListings();

    // Asked for while a is closed; the user opens a again, which shows a/b open inside it as it was left,
    // before the listing arrives.
    state.files().loadFileTree();
    m_clock.advance(1000);
    state.fileActions().toggleExpanded(node(state, QStringLiteral("a")));
    // A precondition of the test: reopening a brings back a/b already open, before the reload's
    // result has been taken in.
    ASSERT_TRUE(node(state, QStringLiteral("a/b"))->isExpanded);
    state.fileActions().finishListings();
    // A second pass, so that a listing asked for while the first results were being taken in is
    // collected as well.
    state.fileActions().finishListings();

    for (const QString& folder : {QStringLiteral("a"), QStringLiteral("a/b")}) {
        const auto opened = node(state, folder);
        ASSERT_TRUE(opened) << qPrintable(folder);
        EXPECT_TRUE(opened->isExpanded) << qPrintable(folder);
    }
    // An open flag without children would show an empty open folder, so the contents of a/b are
    // checked besides its flag.
    ASSERT_TRUE(node(state, QStringLiteral("a/b"))->children);
    EXPECT_EQ(names(*node(state, QStringLiteral("a/b"))->children), QStringList {QStringLiteral("c")});
}

TEST_F(FileTreeActionsTest, AFolderLeftOpenStaysOpenWhenALargeProjectShowsItsFirstRowsFirst)
{
    writeHomeFile(QStringLiteral("proj/src/main.cpp"), "x");
    // The bound is inclusive, so this writes kFirstRows + 1 files. Together with src the project
    // has kFirstRows + 2 entries at its top level, more than the first rows can hold.
    for (int file = 0; file <= FileTreeLoader::kFirstRows; ++file)
        writeHomeFile(QStringLiteral("proj/file%1.txt").arg(file), "");
    const Project project = registerProject(QStringLiteral("proj"));
    AppState& state = startStore();
    rebuild(state);
    // The project is not loaded yet, so the tree shows proj itself as a folder that can be opened.
    // Opening it and then src leaves src open before proj becomes the root of the tree.
    open(state, state.fileTree().findNode(QUrl::fromLocalFile(proj())));
    open(state, node(state, QStringLiteral("src")));

    // The project's first rows stand in, closed, until the whole listing brings src back open. Each
    // piece is taken as it arrives, as the window does.
    state.scope().loadProject(project);
    // Runs the event loop rather than finishListings, so that the short first piece and the whole
    // listing can arrive separately. Only the whole listing reaches kFirstRows + 2 roots, so the
    // wait cannot end on the first piece.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.fileTree().roots().size() == FileTreeLoader::kFirstRows + 2; }, 20000));
    state.fileActions().finishListings();
    const auto src = node(state, QStringLiteral("src"));
    ASSERT_TRUE(src);
    EXPECT_TRUE(src->isExpanded);
    ASSERT_TRUE(src->children);
    EXPECT_EQ(names(*src->children), QStringList {QStringLiteral("main.cpp")});
}

TEST_F(FileTreeActionsTest, AProjectOpenedWhileTheStartsReloadWaitsIsListedOnce)
{
    writeHomeFile(QStringLiteral("proj/a.txt"), "x");
    const Project project = registerProject(QStringLiteral("proj"));
    AppState& state = startStore();
    // The clock has not moved since the store started, so the reload asked for at the start is
    // still waiting when the project is loaded and listed.
    state.scope().loadProject(project);
    state.fileActions().finishListings();
    const auto listed = node(state, QStringLiteral("a.txt"));
    ASSERT_TRUE(listed);

    // Moves the clock on so that a reload still waiting would run now. The check below compares
    // node pointers, not names, because a second listing would show the same name on a new node.
    m_clock.advance(1000);
    state.fileActions().finishListings();
    EXPECT_EQ(node(state, QStringLiteral("a.txt")), listed) << "the reload the start asked for came after the project's listing";
}

TEST_F(FileTreeActionsTest, ALinkToAnAncestorOpensOneLevelAtATimeAndCopiesAsALink)
{
    QDir().mkpath(proj(QStringLiteral("a")));
    // The link text is the relative "..", so a/up leads to proj. Opening it shows a again as
    // a/up/a, and following the link at every level would never end.
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), proj(QStringLiteral("a/up"))));
    AppState& state = projectStore();
    open(state, node(state, QStringLiteral("a")));
    open(state, node(state, QStringLiteral("a/up")));
    EXPECT_EQ(names(*node(state, QStringLiteral("a/up"))->children), QStringList {QStringLiteral("a")});
    rebuild(state);
    EXPECT_TRUE(node(state, QStringLiteral("a/up"))->isExpanded);
    EXPECT_FALSE(node(state, QStringLiteral("a/up/a"))->children) << "the rebuild follows the link no further";

    ASSERT_TRUE(FileSystemActions::copyItem(proj(QStringLiteral("a")), proj(QStringLiteral("copy"))).ok());
    EXPECT_TRUE(QFileInfo(proj(QStringLiteral("copy/up"))).isSymLink());
    // symLinkTarget gives an absolute path, so it is compared with the resolved parent of the
    // copy, which is proj. Had the folder behind the link been copied instead, copy/up would not
    // be a link at all.
    EXPECT_EQ(QFile::symLinkTarget(proj(QStringLiteral("copy/up"))), QFileInfo(proj(QStringLiteral("copy/.."))).canonicalFilePath());
}

TEST_F(FileTreeActionsTest, FreeNamesNumberTheStemAndKeepTheLastExtension)
{
    const QString dir = home() + QStringLiteral("/names");
    QDir().mkpath(dir);
    for (const char* taken : {"notes.md", "notes 2.md", "Makefile", "archive.tar.gz", "release.1", ".env"})
        writeHomeFile(QStringLiteral("names/") + QString::fromLatin1(taken), "x");
    // The number goes before the last dot. "notes.md" and "notes 2.md" are both taken, so the next
    // free name is "notes 3.md". In "release.1" the 1 counts as the extension, while the leading
    // dot of ".env" does not start one, so its number goes at the end. A name that is free comes
    // back unchanged.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"notes.md", "notes 3.md"},     {"Makefile", "Makefile 2"}, {"archive.tar.gz", "archive.tar 2.gz"},
                 {"release.1", "release 2.1"}, {".env", ".env 2"},         {"free.txt", "free.txt"}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(FileSystemActions::freeTarget(dir, QString::fromLatin1(testCase.name)),
                  dir + QLatin1Char('/') + QString::fromLatin1(testCase.expected))
            << testCase.name;
    }
}

TEST_F(FileTreeActionsTest, ANewItemNameMayReachBelowTheFolderButNeverOutOfIt)
{
    QDir().mkpath(proj(QStringLiteral("docs/sub")));
    AppState& state = projectStore();
    const auto docs = node(state, QStringLiteral("docs"));
    FileTreeState& tree = state.fileTree();
    // Each name leads out of docs or to docs itself. "sub/../../escaped.txt" enters sub, returns
    // to docs and then climbs to proj, so testing only the start of the name would let it through.
    for (const char* name : {"../../escaped.txt", "../escaped.txt", "sub/../../escaped.txt", "..", "."}) {
        tree.openCreationPrompt(docs, false);
        tree.setFileCreationName(QString::fromLatin1(name));
        state.files().confirmFileCreation();
        EXPECT_TRUE(state.window().errorMessage().has_value()) << name;
        // Cleared so that the next name has to raise an error of its own and cannot pass on the
        // previous one.
        state.window().setErrorMessage(std::nullopt);
    }
    // From docs, "../../escaped.txt" would land in the home folder, and the other two names ending
    // in escaped.txt would land in proj, so both places are checked.
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(proj(QStringLiteral("escaped.txt"))));

    tree.openCreationPrompt(docs, false);
    // The blanks at both ends are dropped, and the slash inside the name reaches the existing
    // folder docs/sub.
    tree.setFileCreationName(QStringLiteral("  sub/new.txt "));
    state.files().confirmFileCreation();
    EXPECT_TRUE(QFileInfo(proj(QStringLiteral("docs/sub/new.txt"))).isFile());
    // With true the prompt creates a folder instead of a file.
    tree.openCreationPrompt(docs, true);
    tree.setFileCreationName(QStringLiteral("/rooted"));
    state.files().confirmFileCreation();
    EXPECT_TRUE(QFileInfo(proj(QStringLiteral("docs/rooted"))).isDir()) << "a leading slash still means below the folder";
    state.fileActions().finishListings();
    // The test never opens docs itself, so creating an item in it is what opened the folder.
    EXPECT_TRUE(node(state, QStringLiteral("docs"))->isExpanded);
}

TEST_F(FileTreeActionsTest, TrashClosesTabsOnlyOnceTheItemIsInTheTrash)
{
    QDir().mkpath(proj(QStringLiteral("folder")));
    writeHomeFile(QStringLiteral("proj/folder/one.txt"), "1");
    writeHomeFile(QStringLiteral("proj/keep.txt"), "k");
    AppState& state = projectStore();
    const OpenFile inside = makeOpenFile(proj(QStringLiteral("folder/one.txt")), QStringLiteral("1"), false);
    // The tab's text differs from the "k" on disk. After the failed trash below, both have to be
    // intact: the old bytes in the file and the unsaved text in the tab.
    const OpenFile kept = makeOpenFile(proj(QStringLiteral("keep.txt")), QStringLiteral("edited"), true);
    state.fileTabs().setOpenFiles({inside, kept});

    state.fileActions().trashFileNodes({node(state, QStringLiteral("folder"))});
    state.fileActions().finishOperations();
    EXPECT_FALSE(QFileInfo::exists(proj(QStringLiteral("folder"))));
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/.local/share/Trash/files/folder/one.txt")));
    ASSERT_EQ(state.fileTabs().openFiles().size(), 1);
    EXPECT_EQ(state.fileTabs().openFiles().first().id, kept.id);

    // A trash that cannot be set up: the item, its tab and the tab's edits stay.
    QDir(home() + QStringLiteral("/.local/share/Trash")).removeRecursively();
    // A plain file with the name Trash means that no files or info folder can be created beneath
    // it, so the item has nowhere to go.
    writeHomeFile(QStringLiteral(".local/share/Trash"), "a file where the trash folder belongs");
    state.fileActions().trashFileNodes({node(state, QStringLiteral("keep.txt"))});
    state.fileActions().finishOperations();
    EXPECT_EQ(readBytes(proj(QStringLiteral("keep.txt"))), QByteArray("k"));
    ASSERT_EQ(state.fileTabs().openFiles().size(), 1);
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("edited"));
    ASSERT_TRUE(state.fileTree().operationAlert());
    EXPECT_EQ(state.fileTree().operationAlert()->kind, FileOperationAlert::Kind::TrashFailed);
    EXPECT_TRUE(state.fileTree().operationAlert()->message.startsWith(QStringLiteral("keep.txt: ")));
    // Looks in the working directory, where a trash location that came out empty or relative could
    // have put the item and its info file.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/files/keep.txt")));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/info/keep.txt.trashinfo")));
}

TEST_F(FileTreeActionsTest, MovesAndCopiesRunInTheOrderAskedAndTheirResultsAreAppliedWhenTheyComeBack)
{
    for (const char* folder : {"x", "y", "docs"})
        QDir().mkpath(proj(QString::fromLatin1(folder)));
    writeHomeFile(QStringLiteral("proj/a.txt"), "mine");
    const QString outside = writeHomeFile(QStringLiteral("elsewhere/report.txt"), "r");
    AppState& state = projectStore();
    const OpenFile tab = makeOpenFile(proj(QStringLiteral("a.txt")), QStringLiteral("unsaved edit"), true);
    state.fileTabs().setOpenFiles({tab});

    // The second move needs the first one done.
    state.fileActions().moveItems({QUrl::fromLocalFile(proj(QStringLiteral("a.txt")))}, proj(QStringLiteral("x")));
    // When this is asked, x/a.txt may not exist yet, so a missing source cannot be refused at the
    // time of the call. Run in the other order, the second move would find nothing and the file
    // would stay in x.
    state.fileActions().moveItems({QUrl::fromLocalFile(proj(QStringLiteral("x/a.txt")))}, proj(QStringLiteral("y")));
    state.fileActions().importDroppedFiles({QUrl::fromLocalFile(outside)}, proj(QStringLiteral("docs")));
    EXPECT_EQ(state.fileTabs().openFiles().first().url, tab.url) << "nothing is applied before the results are back";
    state.fileActions().finishOperations();

    EXPECT_EQ(readBytes(proj(QStringLiteral("y/a.txt"))), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo::exists(proj(QStringLiteral("x/a.txt"))));
    ASSERT_EQ(state.fileTabs().openFiles().size(), 1);
    // The tab has to follow both moves in turn, from a.txt to x/a.txt and on to y/a.txt. Applying
    // only one of the results would leave it pointing at a file that is gone.
    EXPECT_EQ(state.fileTabs().openFiles().first().url, QUrl::fromLocalFile(proj(QStringLiteral("y/a.txt"))));
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("unsaved edit"));
    const auto docs = node(state, QStringLiteral("docs"));
    // The folder was never opened by the test: taking in the import result both lists docs and
    // opens it, so the new file can be seen.
    ASSERT_TRUE(docs && docs->children);
    EXPECT_TRUE(docs->isExpanded);
    EXPECT_EQ(names(*docs->children), QStringList {QStringLiteral("report.txt")});
    EXPECT_EQ(readBytes(outside), QByteArray("r")) << "a dropped file is copied, not moved";
    EXPECT_FALSE(state.fileTree().operationAlert());

    // A move that fails is named in one alert once it comes back.
    state.fileActions().moveItems({QUrl::fromLocalFile(proj(QStringLiteral("gone.txt")))}, proj(QStringLiteral("x")));
    EXPECT_FALSE(state.fileTree().operationAlert());
    state.fileActions().finishOperations();
    ASSERT_TRUE(state.fileTree().operationAlert());
    EXPECT_EQ(state.fileTree().operationAlert()->kind, FileOperationAlert::Kind::MoveFailed);
    EXPECT_TRUE(state.fileTree().operationAlert()->message.startsWith(QStringLiteral("gone.txt: ")));
}

TEST_F(FileTreeActionsTest, ASaveWhileItsFileOrAFolderAboveIsMovedIsRefusedAndTheEditFollowsTheFile)
{
    for (const char* folder : {"one", "two", "dest"})
        QDir().mkpath(proj(QString::fromLatin1(folder)));
    writeHomeFile(QStringLiteral("proj/one/a.c"), "old");
    writeHomeFile(QStringLiteral("proj/two/b.c"), "old");
    writeHomeFile(QStringLiteral("proj/other.c"), "old");
    AppState& state = projectStore();
    // The first case moves the file itself, the second the folder above it. The landed column is
    // where the file ends up: moving two into dest turns two/b.c into dest/two/b.c.
    const struct {
        const char* moved;
        const char* file;
        const char* landed;
    } cases[] = {{"one/a.c", "one/a.c", "dest/a.c"}, {"two", "two/b.c", "dest/two/b.c"}};
    for (const auto& testCase : cases) {
        const QString file = proj(QString::fromLatin1(testCase.file));
        const QString landed = proj(QString::fromLatin1(testCase.landed));
        const OpenFile tab = makeOpenFile(file, QStringLiteral("edit"), true);
        // Its text is the path of the current case, so each round writes different bytes to
        // other.c and the result of the first round cannot pass for that of the second.
        const OpenFile unrelated = makeOpenFile(proj(QStringLiteral("other.c")), QString::fromLatin1(testCase.file), true);
        state.fileTabs().setOpenFiles({tab, unrelated});
        state.window().setErrorMessage(std::nullopt);

        state.fileActions().moveItems({QUrl::fromLocalFile(proj(QString::fromLatin1(testCase.moved)))}, proj(QStringLiteral("dest")));
        // The tab still has the old url, since the move's result has not been applied. Writing
        // there could recreate the file at a place the move has already emptied.
        EXPECT_FALSE(state.files().saveFile(tab.id)) << testCase.moved;
        EXPECT_EQ(state.window().errorMessage(),
                  QStringLiteral("\"%1\" was not saved because it is being moved. Save it again once the move has finished.")
                      .arg(QFileInfo(file).fileName()));
        EXPECT_TRUE(state.files().saveFile(unrelated.id)) << "a file the move leaves alone saves as ever";
        EXPECT_EQ(readBytes(proj(QStringLiteral("other.c"))), QByteArray(testCase.file));
        state.fileActions().finishOperations();

        EXPECT_FALSE(QFileInfo::exists(file)) << "nothing is written at the old place";
        EXPECT_EQ(readBytes(landed), QByteArray("old"));
        const OpenFile followed = state.fileTabs().openFiles().first();
        EXPECT_EQ(followed.url, QUrl::fromLocalFile(landed));
        EXPECT_EQ(followed.content, QStringLiteral("edit"));
        EXPECT_TRUE(followed.hasChanges) << "the edit stays unsaved, Save still on";

        // The same tab id now saves to the new place, because the tab kept its id and only its url
        // was changed.
        EXPECT_TRUE(state.files().saveFile(tab.id));
        EXPECT_EQ(readBytes(landed), QByteArray("edit"));
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(FileTreeActionsTest, ASaveWhileItsFolderGoesToTheTrashRecreatesNothingAndKeepsItsTextOpen)
{
    QDir().mkpath(proj(QStringLiteral("folder")));
    for (const char* name : {"saved.txt", "typed.txt", "left.txt"})
        writeHomeFile(QStringLiteral("proj/folder/") + QString::fromLatin1(name), "old");
    AppState& state = projectStore();
    // Set after the store has started, so the message text has to follow the language setting as
    // it stands when the message is made.
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    // Three tabs for three outcomes. saved has edits and is refused a save during the trashing, so
    // it stays. typed has no changes when the trash is asked for but is edited before it finishes,
    // so it stays too. left has edits from before that nobody tries to save, so it closes.
    const OpenFile saved = makeOpenFile(proj(QStringLiteral("folder/saved.txt")), QStringLiteral("edited before"), true);
    const OpenFile typed = makeOpenFile(proj(QStringLiteral("folder/typed.txt")), QStringLiteral("old"), false);
    const OpenFile left = makeOpenFile(proj(QStringLiteral("folder/left.txt")), QStringLiteral("edited before"), true);
    state.fileTabs().setOpenFiles({saved, typed, left});

    state.fileActions().trashFileNodes({node(state, QStringLiteral("folder"))});
    EXPECT_FALSE(state.files().saveFile(saved.id));
    EXPECT_EQ(state.window().errorMessage(),
              QString::fromUtf8("\"saved.txt\" はゴミ箱に移動中のため保存されませんでした。変更はタブに残ります。"));
    // The edit falls between the request and its result, so whether a tab may be closed has to be
    // judged by its state when the result is applied, not only when the trash was asked for.
    state.fileTabs().updateFileContent(typed.id, QStringLiteral("typed meanwhile"));
    state.fileActions().finishOperations();

    EXPECT_FALSE(QFileInfo::exists(proj(QStringLiteral("folder")))) << "the save made no file at the old place";
    EXPECT_EQ(readBytes(home() + QStringLiteral("/.local/share/Trash/files/folder/saved.txt")), QByteArray("old"));
    // Text the user wanted kept, or typed after asking for the trash, stays open; edits the trash was
    // asked to take go with the file.
    QStringList open;
    for (const OpenFile& file : state.fileTabs().openFiles()) {
        EXPECT_TRUE(file.hasChanges) << file.url.toString().toStdString();
        open.append(file.content);
    }
    EXPECT_EQ(open, (QStringList {QStringLiteral("edited before"), QStringLiteral("typed meanwhile")}));
    // saved and left hold the same text, "edited before", so the content alone cannot tell which
    // of the two stayed open; the id can.
    EXPECT_EQ(state.fileTabs().openFiles().first().id, saved.id);
}

TEST_F(FileTreeActionsTest, RenameRepointsTabsBelowAFolderAndRefusesATakenName)
{
    QDir().mkpath(proj(QStringLiteral("src")));
    writeHomeFile(QStringLiteral("proj/src/main.c"), "int main;");
    writeHomeFile(QStringLiteral("proj/README.md"), "r");
    AppState& state = projectStore();
    const OpenFile tab = makeOpenFile(proj(QStringLiteral("src/main.c")), QStringLiteral("edited"), true);
    state.fileTabs().setOpenFiles({tab});

    state.fileTree().beginRename(node(state, QStringLiteral("src")));
    // The blanks around " lib " are dropped. The rename has happened when the call returns: the
    // checks below need no finishOperations, and the inline rename begun above has ended.
    state.fileActions().renameFileNode(node(state, QStringLiteral("src")), QStringLiteral(" lib "));
    EXPECT_FALSE(state.fileTree().renamingNodeId());
    EXPECT_TRUE(QFileInfo(proj(QStringLiteral("lib/main.c"))).isFile());
    EXPECT_EQ(state.fileTabs().openFiles().first().url, QUrl::fromLocalFile(proj(QStringLiteral("lib/main.c"))));
    EXPECT_TRUE(state.fileTabs().openFiles().first().hasChanges);

    rebuild(state);
    // The unchanged name, an empty or blank one and one with a slash are all dropped without an
    // alert. The node is looked up anew for each try and must still be called README.md.
    for (const char* ignored : {"README.md", "", "  ", "a/b"})
        state.fileActions().renameFileNode(node(state, QStringLiteral("README.md")), QString::fromLatin1(ignored));
    EXPECT_FALSE(state.fileTree().operationAlert());
    // The folder renamed above already has the name lib, so this rename collides with it. Unlike
    // the ignored names it raises an alert, and README.md keeps its name.
    state.fileActions().renameFileNode(node(state, QStringLiteral("README.md")), QStringLiteral("lib"));
    ASSERT_TRUE(state.fileTree().operationAlert());
    EXPECT_EQ(state.fileTree().operationAlert()->message, QStringLiteral("\"lib\" already exists."));
    EXPECT_TRUE(QFileInfo::exists(proj(QStringLiteral("README.md"))));
}

TEST_F(FileTreeActionsTest, ARenameThatAMoveInFlightReachesIsRefusedAndTheMoveLandsAsAsked)
{
    // In each case moved is on its way into dest when renamed is to be given the name in to. The
    // refusals cover paths on either side of the move: the item, what lies above or below it, the
    // target folder and the name being vacated. Only the last case, a folder the move does not
    // involve, goes through.
    const struct {
        const char* moved;
        const char* renamed;
        const char* to;
        const char* landed;
        bool refused;
    } cases[] = {
        {"one/a.c", "one/a.c", "renamed", "dest/a.c", true},      // the item itself
        {"one", "one/a.c", "renamed", "dest/one/a.c", true},      // an item in a folder being moved
        {"one/a.c", "one", "renamed", "dest/a.c", true},          // the folder holding the item
        {"one/a.c", "dest", "renamed", "dest/a.c", true},         // the folder it goes into
        {"one/a.c", "one/b.c", "a.c", "dest/a.c", true},          // the place it is leaving
        {"one/a.c", "other", "renamed", "dest/a.c", false},
    };
    AppState& state = projectStore();
    int number = 0;
    for (const auto& testCase : cases) {
        // Each case works in a folder of its own, from case1 to case6, so what one leaves behind
        // cannot affect the next.
        const QString base = proj(QStringLiteral("case%1/").arg(++number));
        for (const char* folder : {"one", "dest", "other"})
            QDir().mkpath(base + QString::fromLatin1(folder));
        // writeHomeFile takes a path relative to the home folder, so the home path and the slash
        // after it, hence the + 1, are cut off.
        writeHomeFile(base.mid(home().size() + 1) + QStringLiteral("one/a.c"), "a");
        writeHomeFile(base.mid(home().size() + 1) + QStringLiteral("one/b.c"), "b");
        const OpenFile tab = makeOpenFile(base + QStringLiteral("one/a.c"), QStringLiteral("edit"), true);
        state.fileTabs().setOpenFiles({tab});
        state.fileTree().setOperationAlert(std::nullopt);
        const QString renamed = base + QString::fromLatin1(testCase.renamed);
        // Built by hand because the case folders are made after projectStore() has listed the
        // tree, so they have no nodes there yet. The folder flag is read from the disk.
        const auto item = std::make_shared<FileNode>(QFileInfo(renamed).fileName(), QUrl::fromLocalFile(renamed),
                                                     QFileInfo(renamed).isDir());

        state.fileActions().moveItems({QUrl::fromLocalFile(base + QString::fromLatin1(testCase.moved))}, base + QStringLiteral("dest"));
        state.fileActions().renameFileNode(item, QString::fromLatin1(testCase.to));
        if (testCase.refused) {
            ASSERT_TRUE(state.fileTree().operationAlert()) << testCase.renamed;
            EXPECT_EQ(state.fileTree().operationAlert()->kind, FileOperationAlert::Kind::Rename);
            EXPECT_EQ(state.fileTree().operationAlert()->message,
                      QStringLiteral("\"%1\" was not renamed because it, or something in it, is being moved. "
                                     "Rename it again once the move has finished.")
                          .arg(item->name));
        } else {
            EXPECT_FALSE(state.fileTree().operationAlert()) << "a rename the move does not reach goes through";
        }
        state.fileActions().finishOperations();

        // Checked only after the move is done. In the fifth case the new name is one/a.c, which
        // exists until the move has taken it away; after that, finding it there would mean that
        // b.c had slipped into its place.
        EXPECT_EQ(QFileInfo::exists(QFileInfo(renamed).path() + QLatin1Char('/') + QString::fromLatin1(testCase.to)), !testCase.refused)
            << testCase.renamed;
        EXPECT_EQ(readBytes(base + QString::fromLatin1(testCase.landed)), QByteArray("a")) << testCase.renamed;
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("one/a.c")));
        EXPECT_EQ(state.fileTabs().openFiles().first().url, QUrl::fromLocalFile(base + QString::fromLatin1(testCase.landed)));
        EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("edit"));
        if (testCase.refused) {
            EXPECT_EQ(state.fileTree().operationAlert()->kind, FileOperationAlert::Kind::Rename) << "the move itself did not fail";
        }
    }
}

TEST_F(FileTreeActionsTest, ARenameOfAFolderAboveAnItemGoingToTheTrashIsRefusedUntilTheTrashIsDone)
{
    QDir().mkpath(proj(QStringLiteral("keep")));
    writeHomeFile(QStringLiteral("proj/keep/old.txt"), "old");
    writeHomeFile(QStringLiteral("proj/keep/stays.txt"), "stays");
    AppState& state = projectStore();
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    open(state, node(state, QStringLiteral("keep")));

    state.fileActions().trashFileNodes({node(state, QStringLiteral("keep/old.txt"))});
    // The trash request refers to the item by its path under keep. Renaming keep now could make
    // that path invalid before the item has been moved.
    state.fileActions().renameFileNode(node(state, QStringLiteral("keep")), QStringLiteral("kept"));
    ASSERT_TRUE(state.fileTree().operationAlert());
    EXPECT_EQ(state.fileTree().operationAlert()->message,
              QString::fromUtf8("\"keep\" またはその中の項目がゴミ箱に移動中のため、名前は変更されませんでした。"
                                "ゴミ箱への移動が終わってから、もう一度名前を変更してください。"));
    state.fileActions().finishOperations();

    EXPECT_EQ(readBytes(proj(QStringLiteral("keep/stays.txt"))), QByteArray("stays"));
    EXPECT_FALSE(QFileInfo::exists(proj(QStringLiteral("kept"))));
    EXPECT_EQ(readBytes(home() + QStringLiteral("/.local/share/Trash/files/old.txt")), QByteArray("old"));

    // Once the trash is back, the same rename goes through.
    state.fileTree().setOperationAlert(std::nullopt);
    state.fileActions().renameFileNode(node(state, QStringLiteral("keep")), QStringLiteral("kept"));
    EXPECT_FALSE(state.fileTree().operationAlert());
    EXPECT_EQ(readBytes(proj(QStringLiteral("kept/stays.txt"))), QByteArray("stays"));
}

TEST_F(FileTreeActionsTest, SelectionRangesTogglesAndMenuTargets)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        writeHomeFile(QStringLiteral("proj/") + QString::fromLatin1(name), "x");
    AppState& state = projectStore();
    FileTreeState& tree = state.fileTree();
    const auto a = node(state, QStringLiteral("a.txt"));
    const auto b = node(state, QStringLiteral("b.txt"));
    const auto c = node(state, QStringLiteral("c.txt"));
    const auto d = node(state, QStringLiteral("d.txt"));
    // The two flags ask for a range and for a toggle. In these calls true comes back only for the
    // one treated as a plain click, which also sets b as the anchor for the ranges that follow.
    EXPECT_TRUE(tree.handleSelection(b, true, false)) << "Shift without an anchor is a plain click";
    EXPECT_FALSE(tree.handleSelection(d, true, false));
    EXPECT_EQ(names(tree.selectedNodes()), (QStringList {QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("d.txt")}));
    // Extending the range to d leaves the anchor on b. That is why the later Shift click on a
    // selects a and b, replacing the earlier range instead of adding to it.
    EXPECT_EQ(tree.selectionAnchorId(), b->id);
    // A node inside the selection stands for the whole selection, here three nodes. One outside it
    // is acted on alone, and the selection does not come into it.
    EXPECT_EQ(tree.actionTargets(c).size(), 3);
    EXPECT_EQ(tree.actionTargets(a), Nodes {a});
    // Refused while three nodes are selected. It works further down, once toggling b off has left
    // a as the only one.
    EXPECT_FALSE(tree.beginRenameSelected());
    EXPECT_FALSE(tree.handleSelection(a, true, false));
    EXPECT_EQ(names(tree.selectedNodes()), (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_FALSE(tree.handleSelection(b, false, true));
    EXPECT_EQ(names(tree.selectedNodes()), QStringList {QStringLiteral("a.txt")});
    EXPECT_TRUE(tree.beginRenameSelected());
    EXPECT_EQ(tree.renamingNodeId(), a->id);
}

TEST_F(FileTreeActionsTest, GoModOpensAsTextAndOneFileSpelledTwiceOpensOneTab)
{
    // The ending .mod is also used for a music format, so judging by the extension alone could
    // take this file for something other than text.
    writeHomeFile(QStringLiteral("proj/go.mod"), "module example.com/app\n");
    QDir().mkpath(proj(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(proj(QStringLiteral("go.mod")), proj(QStringLiteral("sub/linked.mod"))));
    AppState& state = projectStore();
    state.files().openFile(QUrl::fromLocalFile(proj(QStringLiteral("go.mod"))));
    finishFileReads();
    ASSERT_EQ(state.fileTabs().openFiles().size(), 1);
    EXPECT_EQ(state.fileTabs().openFiles().first().kind, FileKind::Text);
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("module example.com/app\n"));

    // One spelling goes through "sub/..", the other has a doubled slash and passes through a link.
    // Both lead to go.mod, so an open tab has to be matched by the file reached and not by the
    // text of the url.
    for (const QString& spelling : {proj(QStringLiteral("sub/../go.mod")), proj(QStringLiteral("sub//linked.mod"))}) {
        state.files().openFile(QUrl::fromLocalFile(spelling));
        finishFileReads();
    }
    EXPECT_EQ(state.fileTabs().openFiles().size(), 1);
}

TEST_F(FileTreeActionsTest, ACopiedPipeIsLeftOutAndNamedAndTheWorkerGoesOnWithTheNextMove)
{
    QDir().mkpath(proj(QStringLiteral("box")));
    QDir().mkpath(proj(QStringLiteral("dest")));
    writeHomeFile(QStringLiteral("proj/box/a.txt"), "a");
    writeHomeFile(QStringLiteral("proj/b.txt"), "b");
    // Opening a pipe for reading normally blocks until someone opens it for writing. A copy that
    // tried it would never finish and would hold up the move queued behind it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(proj(QStringLiteral("box/pipe"))).constData(), 0600), 0);
    AppState& state = projectStore();

    // The pipe is dropped in two ways, inside box and as an item of its own, so it has to be
    // recognised both while walking a folder and at the top level.
    state.fileActions().importDroppedFiles({QUrl::fromLocalFile(proj(QStringLiteral("box"))), QUrl::fromLocalFile(proj(QStringLiteral("box/pipe")))},
                                           proj(QStringLiteral("dest")));
    state.fileActions().moveItems({QUrl::fromLocalFile(proj(QStringLiteral("b.txt")))}, proj(QStringLiteral("dest")));
    state.fileActions().finishOperations();

    EXPECT_EQ(readBytes(proj(QStringLiteral("dest/box/a.txt"))), QByteArray("a"));
    EXPECT_FALSE(QFileInfo(proj(QStringLiteral("dest/box/pipe"))).exists());
    EXPECT_FALSE(QFileInfo(proj(QStringLiteral("dest/pipe"))).exists());
    EXPECT_EQ(readBytes(proj(QStringLiteral("dest/b.txt"))), QByteArray("b")) << "the worker is free for the move asked next";
    ASSERT_TRUE(state.fileTree().operationAlert());
    EXPECT_EQ(state.fileTree().operationAlert()->kind, FileOperationAlert::Kind::CopyIncomplete);
    const QStringList lines = state.fileTree().operationAlert()->message.split(QLatin1Char('\n'));
    // One alert carries a line for each item left out, in the order dropped. The first is named by
    // its path from the dropped folder, box/pipe, the second by its bare name. The move that
    // succeeded afterwards does not clear the alert.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("box/pipe: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("pipe: "))) << lines[1].toStdString();
}

TEST_F(FileTreeActionsTest, AFolderPastedIntoALinkThatLeadsBackIntoItIsNotCopied)
{
    writeHomeFile(QStringLiteral("proj/a/sub/f.txt"), "f");
    // Since into leads to a/sub, a placed there would end up at a/sub/a, inside itself. The path
    // proj/into does not lie under proj/a, so this shows only once the link is resolved.
    ASSERT_TRUE(QFile::link(proj(QStringLiteral("a/sub")), proj(QStringLiteral("into"))));
    AppState& state = projectStore();

    state.fileActions().importDroppedFiles({QUrl::fromLocalFile(proj(QStringLiteral("a")))}, proj(QStringLiteral("into")));
    state.fileActions().moveItems({QUrl::fromLocalFile(proj(QStringLiteral("a")))}, proj(QStringLiteral("into")));
    state.fileActions().finishOperations();
    EXPECT_EQ(QDir(proj(QStringLiteral("a/sub"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {QStringLiteral("f.txt")});
    EXPECT_TRUE(QFileInfo(proj(QStringLiteral("a"))).isDir());
    // Both the copy and the move are dropped without an alert, and a/sub still holds nothing but
    // f.txt.
    EXPECT_FALSE(state.fileTree().operationAlert());
}

TEST_F(FileTreeActionsTest, TheTreeFollowsTheDiskKeepingTheNodesOfWhatStayed)
{
    writeHomeFile(QStringLiteral("proj/a/x.txt"), "x");
    writeHomeFile(QStringLiteral("proj/y.txt"), "y");
    AppState& state = projectStore();
    open(state, node(state, QStringLiteral("a")));
    const auto x = node(state, QStringLiteral("a/x.txt"));
    // Selected so that the checks further down can show the selection surviving changes around the
    // node.
    state.fileTree().handleSelection(x, false, false);

    // Counts changes to the root list and to any folder's children together, so a listing that
    // replaced nodes with equal ones would be noticed even though the names stayed the same.
    int listingsHandedOver = 0;
    const auto count = [&listingsHandedOver] { ++listingsHandedOver; };
    QObject::connect(&state.fileTree(), &FileTreeState::rootsChanged, &state.fileTree(), count);
    QObject::connect(&state.fileTree(), &FileTreeState::nodeChildrenChanged, &state.fileTree(), count);
    state.fileActions().followDisk();
    state.fileActions().finishListings();
    EXPECT_EQ(listingsHandedOver, 0) << "nothing changed on the disk, nothing changes in the tree";

    QFile::remove(proj(QStringLiteral("y.txt")));
    writeHomeFile(QStringLiteral("proj/z.txt"), "z");
    writeHomeFile(QStringLiteral("proj/a/new.txt"), "n");
    // Asked twice in a row without collecting in between, then finished twice, so that work asked
    // for by a second request is taken in as well.
    state.fileActions().followDisk();
    state.fileActions().followDisk();
    state.fileActions().finishListings();
    state.fileActions().finishListings();
    EXPECT_EQ(names(state.fileTree().roots()), (QStringList {QStringLiteral("a"), QStringLiteral("z.txt")}));
    EXPECT_EQ(names(*node(state, QStringLiteral("a"))->children), (QStringList {QStringLiteral("new.txt"), QStringLiteral("x.txt")}));
    EXPECT_TRUE(node(state, QStringLiteral("a"))->isExpanded);
    // Compares the pointer with the one taken before the change: x.txt must be the very same node,
    // not a new one of the same name. The selection checked next still finds it.
    EXPECT_EQ(node(state, QStringLiteral("a/x.txt")), x);
    EXPECT_EQ(names(state.fileTree().selectedNodes()), QStringList {QStringLiteral("x.txt")});

    // A file an agent's hook reports shows without anything else asked.
    const QString written = writeHomeFile(QStringLiteral("proj/a/written.md"), "w");
    // The request carries only the path of the file. Neither followDisk nor a refresh is called
    // here, so answering the request is what has to bring the file into the tree.
    SessionControlRequest preview("preview");
    preview.path = written.toStdString();
    answerRequest(preview);
    state.fileActions().finishListings();
    EXPECT_TRUE(node(state, QStringLiteral("a/written.md")));
}

// The disk is followed by a merge made off the window against the nodes the tree held when it was
// asked for; a folder listed anew meanwhile keeps its new nodes, and the change still shows.
TEST_F(FileTreeActionsTest, AFolderListedAnewWhileTheTreeFollowsTheDiskKeepsItsNewNodes)
{
    writeHomeFile(QStringLiteral("proj/a/x.txt"), "x");
    AppState& state = projectStore();
    open(state, node(state, QStringLiteral("a")));
    const auto folder = node(state, QStringLiteral("a"));
    const auto before = node(state, QStringLiteral("a/x.txt"));
    Nodes relisted;
    QObject::connect(&state.fileTree(), &FileTreeState::nodeChildrenChanged, &state.fileTree(),
                     [&relisted, folder](const std::shared_ptr<FileNode>& changed) {
                         // Keeps only the first set of children handed to this folder. A later
                         // change, such as the merge adding y.txt, must not overwrite it, since
                         // the final check compares against these nodes.
                         if (changed == folder && relisted.isEmpty())
                             relisted = *changed->children;
                     });

    state.fileActions().refreshDirectory(proj(QStringLiteral("a")), false);
    writeHomeFile(QStringLiteral("proj/a/y.txt"), "y");
    // Asked for while the folder's own listing is still out, so the merge starts from the nodes
    // held before it. When its result arrives, y.txt has to appear without the old x.txt node
    // being put back.
    state.fileActions().followDisk();
    state.fileActions().finishListings();
    state.fileActions().finishListings();

    ASSERT_FALSE(relisted.isEmpty());
    EXPECT_NE(relisted.first(), before) << "the folder's own listing made fresh nodes";
    EXPECT_EQ(names(*folder->children), (QStringList {QStringLiteral("x.txt"), QStringLiteral("y.txt")}));
    // x.txt sorts before y.txt, so first() is x.txt whether or not the folder's own listing
    // already saw the file written after it was asked for.
    EXPECT_EQ(node(state, QStringLiteral("a/x.txt")), relisted.first()) << "the newer listing's node stays";
}

TEST_F(FileTreeActionsTest, ANameThatIsNotUtf8IsListedAndEveryOperationReachesTheFileItNames)
{
    // The project path as the raw bytes used on disk. The checks below append byte names to it, so
    // they do not depend on how a name is turned into a QString.
    const QByteArray folder = QFile::encodeName(proj(QString()));
    QDir().mkpath(proj(QStringLiteral("dest")));
    const auto make = [](const QByteArray& path, const QByteArray& content) {
        // Uses the system call directly so that the name reaches the disk byte for byte. O_EXCL
        // makes it fail if the file is already there.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    };
    const auto existsOnDisk = [](const QByteArray& path) { return ::access(path.constData(), F_OK) == 0; };
    // A hex escape in a literal takes in every hex digit that follows it, so the character after
    // \xff must not be 0-9 or a-f. A dot ends it here and a hyphen in the names below.
    make(folder + "/bad\xff.txt", "latin\n");
    make(folder + "/caf\xe9", "no extension\n");
    AppState& state = projectStore();

    const auto bad = node(state, kept("bad", 0xFF, ".txt"));
    ASSERT_TRUE(bad);
    // For display the byte becomes the replacement character U+FFFD. That form has lost the byte's
    // value, so the operations below use the node's own name and url.
    EXPECT_EQ(NativeFileNames::shown(bad->name), QStringLiteral("bad\uFFFD.txt"));
    ASSERT_TRUE(node(state, kept("caf", 0xE9, "")));

    state.files().openFile(bad->url);
    finishFileReads();
    ASSERT_EQ(state.fileTabs().openFiles().size(), 1);
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("latin\n"));

    // The new name holds the same byte, so it has to be turned back into 0xFF when written to
    // disk. The tab's url must carry it as well.
    state.fileActions().renameFileNode(bad, kept("bad", 0xFF, "-2.txt"));
    EXPECT_TRUE(existsOnDisk(folder + "/bad\xff-2.txt"));
    EXPECT_FALSE(existsOnDisk(folder + "/bad\xff.txt"));
    EXPECT_EQ(state.fileTabs().openFiles().first().url, QUrl::fromLocalFile(proj(kept("bad", 0xFF, "-2.txt"))));

    // The copy and the move take their paths through a QUrl, so the byte has to survive that
    // conversion too. The copy leaves its source in place for the trash step below, while the move
    // must remove caf\xe9 from the project folder.
    state.fileActions().importDroppedFiles({QUrl::fromLocalFile(proj(kept("bad", 0xFF, "-2.txt")))}, proj(QStringLiteral("dest")));
    state.fileActions().moveItems({QUrl::fromLocalFile(proj(kept("caf", 0xE9, "")))}, proj(QStringLiteral("dest")));
    state.fileActions().finishOperations();
    EXPECT_TRUE(existsOnDisk(folder + "/dest/bad\xff-2.txt"));
    EXPECT_TRUE(existsOnDisk(folder + "/dest/caf\xe9"));
    EXPECT_FALSE(existsOnDisk(folder + "/caf\xe9"));

    // Lists the project again, so that the node looked up next comes from a reading of the disk
    // under the new name.
    rebuild(state);
    state.fileActions().trashFileNodes({node(state, kept("bad", 0xFF, "-2.txt"))});
    state.fileActions().finishOperations();
    EXPECT_FALSE(existsOnDisk(folder + "/bad\xff-2.txt"));
    EXPECT_TRUE(existsOnDisk(QFile::encodeName(home()) + "/.local/share/Trash/files/bad\xff-2.txt"));
    EXPECT_FALSE(state.fileTree().operationAlert());
}
