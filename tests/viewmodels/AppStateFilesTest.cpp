/*
 * Drives the file, file tree and work context parts of AppState through real files in a
 * temporary-style home folder and checks what the state reports afterwards. Tests build their own
 * AppState on the fixture's m_clock, put open files, tree nodes or sessions straight into the
 * sub-states, call an action, and read the result back from those same sub-states. Disk reads and
 * tree listings do not finish inside the call that asks for them, so finishFileReads, or a clock
 * advance followed by finishListings, has to come before the checks on their results.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "FileTreeActions.h"
#include "JsonDate.h"
#include "ProjectListFile.h"
#include "FileOperations.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QSignalSpy>

namespace {

// The tab and its agent get separate random ids, so two sessions from this helper never share one.
// An empty folder gives a session without a working directory, which the work context test relies
// on.
AgentSession session(const QString& folder, PaneID pane = PaneID::Primary)
{
    AgentSession tab;
    tab.id = QUuid::createUuid();
    tab.agentId = QUuid::createUuid();
    tab.workingDirectory = folder;
    tab.paneId = pane;
    return tab;
}

std::string context(const AppState& state)
{
    return state.scope().activeWorkContext().value_or(QStringLiteral("<none>")).toStdString();
}

}  // namespace

using AppStateFilesTest = AppStateFixture;

TEST_F(AppStateFilesTest, ReloadTakesReadableUtf8TextAndOtherwiseKeepsTheEdits)
{
    const QString good = writeHomeFile(QStringLiteral("notes/good.md"), "disk \xe2\x9c\x93\n");
    // 0xe9 opens a three-byte UTF-8 sequence, but 0xff can never continue one, so these bytes are
    // not valid UTF-8 and the reload has to reject them.
    const QString binary = writeHomeFile(QStringLiteral("notes/binary.md"), "caf\xe9\xff");
    // Just the path is built here; no file is written, so reading it fails.
    const QString gone = home() + QStringLiteral("/notes/gone.md");
    AppState state(m_clock);
    const OpenFile a = makeOpenFile(good, QStringLiteral("edited"), true);
    const OpenFile b = makeOpenFile(binary, QStringLiteral("edited b"), true);
    const OpenFile c = makeOpenFile(gone, QStringLiteral("edited c"), true);
    state.fileTabs().setOpenFiles({a, b, c});
    state.fileTabs().setFileConflictFileId(a.id);

    state.files().reloadFileFromDisk(a.id);
    // The reload is carried out later; without this wait the content would still be "edited".
    finishFileReads(state);
    EXPECT_EQ(state.fileTabs().openFiles().at(0).content, QString::fromUtf8("disk \xe2\x9c\x93\n"));
    EXPECT_FALSE(state.fileTabs().openFiles().at(0).hasChanges);
    EXPECT_EQ(state.fileTabs().fileConflictFileId(), a.id) << "the conflict is the alert's to clear";

    // Created after the successful reload, so its count starts at zero and covers the three
    // requests below: undecodable bytes, a missing file and an id that belongs to no open file.
    QSignalSpy changed(&state.fileTabs(), &FileTabsState::openFilesChanged);
    state.files().reloadFileFromDisk(b.id);
    state.files().reloadFileFromDisk(c.id);
    state.files().reloadFileFromDisk(QUuid::createUuid());
    finishFileReads(state);
    EXPECT_EQ(changed.count(), 0);
    // Comparing the whole OpenFile shows that the unsaved text and the changed flag both survive a
    // failed read.
    EXPECT_EQ(state.fileTabs().openFiles().at(1), b);
    EXPECT_EQ(state.fileTabs().openFiles().at(2), c);
}

TEST_F(AppStateFilesTest, FileTreeListsTheHomeFolderOnceTheReloadRequestsSettle)
{
    writeHomeFile(QStringLiteral("notes.txt"), "x");
    AppState state(m_clock);
    QSignalSpy listed(&state.fileTree(), &FileTreeState::rootsChanged);
    // Two requests in a row must end in a single listing, which is why the count is expected to be
    // 1 and not 2 further down.
    state.files().loadFileTree();
    state.files().loadFileTree();
    EXPECT_EQ(listed.count(), 0) << "the listing waits for the requests to settle";

    // Moving the test clock lets the settling delay run out without real waiting; finishListings
    // then waits for the listing that this sets off.
    m_clock.advance(1000);
    state.fileActions().finishListings();
    EXPECT_EQ(listed.count(), 1);
    const auto& roots = state.fileTree().roots();
    EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [](const auto& node) { return node->name == QStringLiteral("notes.txt"); }));
}

TEST_F(AppStateFilesTest, NewItemPromptTakesItsFolderFromTheFilesTabSelection)
{
    QDir().mkpath(home() + QStringLiteral("/src"));
    writeHomeFile(QStringLiteral("top.txt"), "x");
    AppState state(m_clock);
    FileTreeState& tree = state.fileTree();
    tree.setRoots({std::make_shared<FileNode>(QStringLiteral("src"), QUrl::fromLocalFile(home() + QStringLiteral("/src")), true),
                   std::make_shared<FileNode>(QStringLiteral("top.txt"), QUrl::fromLocalFile(home() + QStringLiteral("/top.txt")), false)});
    const auto folder = tree.roots().at(0);
    const auto file = tree.roots().at(1);
    // Both nodes are selected throughout, so the changes in the parent folder below come from the
    // anchor, the sidebar tab or an explicit argument.
    tree.setSelectedNodeIds({folder->id, file->id});
    tree.setSelectionAnchorId(folder->id);
    // A name left from an earlier prompt, to show that opening a new prompt empties it.
    tree.setFileCreationName(QStringLiteral("left over"));

    // Another sidebar tab: the root, whatever the tree has selected.
    state.files().promptCreateFile();
    EXPECT_EQ(tree.fileCreationParentNode(), nullptr);
    EXPECT_FALSE(tree.fileCreationIsDirectory());
    EXPECT_TRUE(tree.fileCreationName().isEmpty());
    EXPECT_TRUE(tree.showingFileCreationAlert());

    // Lowered by hand so that the check after the next prompt proves the prompt raised it again.
    tree.setShowingFileCreationAlert(false);
    state.window().setSidebarTab(SidebarTab::Files);
    state.files().promptCreateDirectory();
    EXPECT_EQ(tree.fileCreationParentNode(), folder) << "the anchor, a folder, is the parent";
    EXPECT_TRUE(tree.fileCreationIsDirectory());
    EXPECT_TRUE(tree.showingFileCreationAlert());

    // A file at the top level lies in the root.
    tree.setSelectionAnchorId(file->id);
    state.files().promptCreateFile();
    EXPECT_EQ(tree.fileCreationParentNode(), nullptr);
    EXPECT_FALSE(tree.fileCreationIsDirectory());

    // A given folder wins over the selection.
    state.files().promptCreateFile(folder);
    EXPECT_EQ(tree.fileCreationParentNode(), folder);
}

TEST_F(AppStateFilesTest, WorkContextReadsTheActivePaneThenTheScopeThenTheLastTabs)
{
    QDir().mkpath(home() + QStringLiteral("/shop"));
    const Project shop {QUuid::createUuid(), QStringLiteral("Shop"), Project::directoryUrl(home() + QStringLiteral("/shop")),
                        JsonDate::fromReferenceSeconds(700000000)};
    // Saved before the state is built, since the selection of all projects does not carry this
    // project; the later lookup by file path depends on the stored list.
    ASSERT_FALSE(ProjectListFile().save({shop}).failure().has_value());
    AppState state(m_clock);
    state.scope().setProjectSelection(ProjectSelection::all());
    EXPECT_EQ(context(state), "<none>") << "no scope project, no sessions, no files";

    const AgentSession left = session(QStringLiteral("/work/backend"));
    const AgentSession right = session(QStringLiteral("/work/frontend"), PaneID::Secondary);
    const AgentSession noFolder = session(QString());
    state.panes().setSecondaryPane(PaneState(PaneID::Secondary));
    // The session without a folder comes last on purpose: it is skipped and the one before it
    // answers, with "/work/frontend" shortened to its last component, "frontend".
    state.sessionTabs().setActiveSessions({left, right, noFolder});
    EXPECT_EQ(context(state), "frontend") << "the last session that has a folder";

    state.panes().setSelectedSessionId(left.id);
    EXPECT_EQ(context(state), "backend");
    // The primary pane still has the left session selected, but the secondary pane has no
    // selection, so the answer falls back to the last session with a folder.
    state.panes().setActivePaneId(PaneID::Secondary);
    EXPECT_EQ(context(state), "frontend") << "only the active pane's selection counts";

    // The file lies two levels below the project folder, so the name has to come from the
    // enclosing project, "Shop", and not from the file's own folder, "web".
    const OpenFile page = makeOpenFile(home() + QStringLiteral("/shop/web/index.html"), QString(), false, PaneID::Secondary);
    state.fileTabs().setOpenFiles({page});
    state.panes().setSelectedFileId(page.id);
    state.panes().setSelectedSessionId(std::nullopt);
    EXPECT_EQ(context(state), "Shop") << "a selected file names its project";

    // With neither a file nor a session selected in the active pane, the loaded project is what
    // answers, ahead of the open sessions.
    state.panes().setSelectedFileId(std::nullopt);
    state.scope().loadProject(shop);
    EXPECT_EQ(context(state), "Shop");
}
