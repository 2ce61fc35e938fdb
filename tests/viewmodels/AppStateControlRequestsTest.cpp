/*
 * Sends control requests to a started store and checks both the answer and the tabs, panes and
 * projects left behind. The free functions build requests and session tabs, and the fixture passes
 * them in through handle(). A file opened beside a session goes to the pane opposite that
 * session's own, which is why several tests set the session list and the active pane before they
 * send anything. The last two tests call tab moves and path resolution directly, without a
 * request.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

#include "OpenFileWatcherService.h"
#include "ProjectListFile.h"
#include "ProtocolPrinters.h"
#include "UuidText.h"
#include "StoreServices.h"
#include "FileOperations.h"
#include "Navigation.h"
#include "WorkspaceScope.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// An unset path and an empty one are different requests: request("open") leaves the field unset,
// while request("open", QString()) sets it to an empty string. The failure table below uses both.
SessionControlRequest request(const char* command, const std::optional<QString>& path = std::nullopt)
{
    SessionControlRequest result(command);
    if (path)
        result.path = utf8(*path);
    return result;
}

// With std::nullopt the source session stays unset, so a test can put raw text there, as the one
// with an invalid id does.
SessionControlRequest beside(const QString& path, const std::optional<QUuid>& sessionId)
{
    SessionControlRequest result = request("open", path);
    result.beside = true;
    if (sessionId)
        result.sourceSessionId = utf8(UuidText::format(*sessionId));
    return result;
}

// The new id doubles as the agent id, so two tabs made in one test differ in both. An empty
// working directory gives a session against which relative paths do not resolve.
AgentSession sessionTab(PaneID pane, const QString& workingDirectory = QString())
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = session.id;
    session.agentName = QStringLiteral("Split Session");
    session.paneId = pane;
    session.workingDirectory = workingDirectory;
    return session;
}

}  // namespace

class AppStateControlRequestsTest : public AppStateFixture {
protected:
    // The base set-up has to run before the store is started. The two folders are made afterwards
    // and do not become projects by that: the failure test still finds the project list empty.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        startStore();
        m_folder = makeHomeFolder(QStringLiteral("work"));
        makeHomeFolder(QStringLiteral("work/sub"));
    }

    QString file(const QString& name, const QByteArray& content = "text\n")
    {
        return writeHomeFile(QStringLiteral("work/") + name, content);
    }

    SessionControlResponse handle(const SessionControlRequest& request) { return answerRequest(request); }

    // Finds the tab by its file URL and returns a copy, so call it again after a request to see
    // the tab's new state. The result is empty when no tab shows the path.
    std::optional<OpenFile> tabOf(const QString& path) const
    {
        for (const OpenFile& open : m_state->fileTabs().openFiles()) {
            if (open.url == QUrl::fromLocalFile(path))
                return open;
        }
        return std::nullopt;
    }

    // Absolute path of the work folder without a trailing slash; the tests append "/..." to it
    // themselves.
    QString m_folder;
};

TEST_F(AppStateControlRequestsTest, FailuresAnswerWithTheirTextsAndChangeNothing)
{
    // The length is given because the data holds a zero byte: read as a C string it would end
    // after two bytes instead of four.
    const QString binary = file(QStringLiteral("data.bin"), QByteArray("\xff\xfe\x00\x01", 4));
    const QString text = file(QStringLiteral("notes.txt"));
    const QString missing = m_folder + QStringLiteral("/missing.txt");
    SessionControlRequest statusWithoutEvent("status");
    statusWithoutEvent.sourceSessionId = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    SessionControlRequest statusWithBadId("status");
    // The same id as above but in braces, the form QUuid::toString() gives by default. A hook
    // event is present here, so the refusal comes from the id alone.
    statusWithBadId.sourceSessionId = "{0F8FAD5B-D9CB-469F-A165-70867728950E}";
    statusWithBadId.hookEvent = "Stop";

    // The rows keep to one cause at a time. "OPEN" comes with a readable text file, so its upper
    // case alone makes it unknown. Unset and empty paths are answered alike by "open", while
    // "preview" gives the same short text for an unset path and a missing file and does not name
    // the path.
    const struct {
        SessionControlRequest request;
        QString error;
    } cases[] = {
        {request("OPEN", text), QStringLiteral("unknown command 'OPEN'")},
        {request(""), QStringLiteral("unknown command ''")},
        {request("open"), QStringLiteral("a file path is required")},
        {request("open", QString()), QStringLiteral("a file path is required")},
        {request("open", missing), QStringLiteral("file not found: ") + missing},
        {request("open", m_folder), QStringLiteral("path is a directory, not a file: ") + m_folder},
        {request("open", binary), QStringLiteral("cannot display this file (not UTF-8 text or previewable media): ") + binary},
        {request("preview"), QStringLiteral("file not found")},
        {request("preview", missing), QStringLiteral("file not found")},
        {request("status"), QStringLiteral("session id and hook event are required")},
        {statusWithoutEvent, QStringLiteral("session id and hook event are required")},
        {statusWithBadId, QStringLiteral("session id and hook event are required")},
        {request("add-project"), QStringLiteral("a directory path is required")},
        {request("add-project", missing), QStringLiteral("directory not found: ") + missing},
        {request("add-project", text), QStringLiteral("path is a file, not a directory: ") + text},
    };
    for (const auto& testCase : cases) {
        // Compares the whole response, not just the text. The failing row is shown as its JSON, or
        // as "?" when the request cannot be turned into JSON.
        EXPECT_EQ(handle(testCase.request), SessionControlResponse::failure(utf8(testCase.error)))
            << testCase.request.toJson().value_or("?");
    }
    // One store serves all the rows, so a tab or project left by a failed request would still be
    // here after the loop.
    EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty());
    EXPECT_TRUE(m_state->scope().projects().isEmpty());
}

TEST_F(AppStateControlRequestsTest, PreviewSucceedsWheneverThePathExistsEvenWhenNothingOpens)
{
    // The byte 0xFF does not occur in valid UTF-8, so the file exists but cannot be shown as text.
    // "open" refuses such a file, while "preview" still answers success.
    const QString binary = file(QStringLiteral("data.bin"), QByteArray("\xff\xfe", 2));
    EXPECT_EQ(handle(request("preview", m_folder)), SessionControlResponse::success());
    EXPECT_EQ(handle(request("preview", binary)), SessionControlResponse::success());
    EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty());
    EXPECT_TRUE(m_state->panes().secondaryPane().has_value()) << "the split is made before the file is read";
}

TEST_F(AppStateControlRequestsTest, AddingAProjectTwiceAnswersWhetherItWasKnownAndKeepsTheScope)
{
    // Kept as a copy from before the requests, so the last check compares two separate values:
    // registering a project must not select it.
    const ProjectSelection scope = m_state->scope().projectSelection();
    SessionControlResponse first = handle(request("add-project", m_folder));
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.alreadyRegistered, false);
    // The trailing slash names the same folder, so this counts as the second registration, and the
    // stored path stays the one without the slash.
    SessionControlResponse second = handle(request("add-project", m_folder + QStringLiteral("/")));
    EXPECT_EQ(second.alreadyRegistered, true);
    ASSERT_EQ(m_state->scope().projects().size(), 1);
    EXPECT_EQ(m_state->scope().projects().front().folderPath(), m_folder);
    // The project list is read back from disk by a separate ProjectListFile, so pending writes
    // have to be finished first.
    m_state->scope().finishWrites();
    EXPECT_EQ(ProjectListFile().load().projects.size(), 1);
    EXPECT_EQ(m_state->scope().projectSelection(), scope);
}

TEST_F(AppStateControlRequestsTest, OpeningBesideASessionSplitsAndKeepsTheSessionsPaneFocused)
{
    const QString notes = file(QStringLiteral("notes.md"));
    const AgentSession session = sessionTab(PaneID::Primary);
    // The session has to be in the list before the request is sent: its pane is found through its
    // id, and an id that is not listed falls back to the active pane.
    m_state->sessionTabs().setActiveSessions({session});

    EXPECT_EQ(handle(beside(notes, session.id)), SessionControlResponse::success());
    ASSERT_TRUE(m_state->panes().secondaryPane());
    // value() throws when there is no such tab, which ends the test here instead of reading an
    // empty optional below.
    const OpenFile tab = tabOf(notes).value();
    EXPECT_EQ(tab.paneId, PaneID::Secondary);
    EXPECT_EQ(tab.viewMode, FileViewMode::Source);
    EXPECT_EQ(tab.content, QStringLiteral("text\n"));
    EXPECT_EQ(m_state->panes().secondaryPane()->selectedFileId, tab.id);
    EXPECT_EQ(m_state->panes().secondaryPane()->centerPane, CenterPane::FileEditor);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Primary);
    EXPECT_TRUE(m_state->services().openFileWatcher().isArmed(tab.id));

    // From a session in the secondary pane the file goes to the primary one.
    const AgentSession right = sessionTab(PaneID::Secondary);
    m_state->sessionTabs().setActiveSessions({session, right});
    m_state->panes().setActivePaneId(PaneID::Secondary);
    const QString other = file(QStringLiteral("other.txt"));
    EXPECT_TRUE(handle(beside(other, right.id)).ok);
    EXPECT_EQ(tabOf(other)->paneId, PaneID::Primary);
    EXPECT_EQ(m_state->panes().primaryPane().selectedFileId, tabOf(other)->id);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Secondary);
}

TEST_F(AppStateControlRequestsTest, AnUnknownOrInvalidSessionMakesTheActivePaneTheSource)
{
    // With the secondary pane active, a file that lands in the primary one shows that the active
    // pane was taken as the source. Neither the unknown id nor the malformed one turns the answer
    // into a failure.
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    m_state->panes().setActivePaneId(PaneID::Secondary);
    const QString first = file(QStringLiteral("a.txt"));
    const QString second = file(QStringLiteral("b.txt"));
    SessionControlRequest invalid = beside(second, std::nullopt);
    invalid.sourceSessionId = "not-a-uuid";

    EXPECT_TRUE(handle(beside(first, QUuid::createUuid())).ok);
    EXPECT_TRUE(handle(invalid).ok);
    EXPECT_EQ(tabOf(first)->paneId, PaneID::Primary);
    EXPECT_EQ(tabOf(second)->paneId, PaneID::Primary);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Secondary);
}

TEST_F(AppStateControlRequestsTest, ATextTabOpenBesideMovesOverAndHtmlShowsItsPageUnlessEdited)
{
    // The two names vary the case and the spelling of the extension, and both files count as HTML:
    // what sets their view modes apart below is the unsaved edit.
    const QString page = file(QStringLiteral("page.HTML"), "<p>hi</p>");
    const QString edited = file(QStringLiteral("edited.htm"), "<p>mine</p>");
    const AgentSession session = sessionTab(PaneID::Primary);
    m_state->sessionTabs().setActiveSessions({session});
    m_state->files().openFile(QUrl::fromLocalFile(page));
    m_state->files().openFile(QUrl::fromLocalFile(edited));
    // Lets the background reads come back, so both tabs and their text are in place before the
    // list is changed.
    finishFileReads();
    QList<OpenFile> files = m_state->fileTabs().openFiles();
    // Tabs stand in the order they were opened, so index 1 is edited.htm. The list is a copy, and
    // the edit takes effect when it is put back with setOpenFiles().
    files[1].hasChanges = true;
    files[1].content = QStringLiteral("<p>unsaved</p>");
    m_state->fileTabs().setOpenFiles(files);
    // Kept to tell a moved tab from one closed and opened again: a move keeps the id, while a
    // reopened tab gets a new one, as the image test shows.
    const QUuid pageId = tabOf(page)->id;

    EXPECT_TRUE(handle(beside(page, session.id)).ok);
    EXPECT_TRUE(handle(beside(edited, session.id)).ok);
    EXPECT_EQ(m_state->fileTabs().openFiles().size(), 2);
    EXPECT_EQ(tabOf(page)->id, pageId);
    EXPECT_EQ(tabOf(page)->paneId, PaneID::Secondary);
    EXPECT_EQ(tabOf(page)->viewMode, FileViewMode::Preview);
    EXPECT_EQ(tabOf(edited)->viewMode, FileViewMode::Source);
    EXPECT_EQ(tabOf(edited)->content, QStringLiteral("<p>unsaved</p>"));
    EXPECT_EQ(m_state->panes().secondaryPane()->selectedFileId, tabOf(edited)->id);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Primary);
    // The primary pane lost its last file tab while showing the file editor.
    EXPECT_EQ(m_state->panes().primaryPane().centerPane, CenterPane::Terminal);

    // This file had no tab before, and it starts in Preview as well, whereas the Markdown file
    // opened beside a session earlier started in Source.
    const QString fresh = file(QStringLiteral("fresh.html"), "<p>new</p>");
    EXPECT_TRUE(handle(beside(fresh, session.id)).ok);
    EXPECT_EQ(tabOf(fresh)->viewMode, FileViewMode::Preview);
}

TEST_F(AppStateControlRequestsTest, AnOpenImageIsReplacedBesideButFocusedWhereItIsOtherwise)
{
    const QString image = file(QStringLiteral("shot.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    const AgentSession session = sessionTab(PaneID::Primary);
    m_state->sessionTabs().setActiveSessions({session});
    EXPECT_TRUE(handle(request("open", image)).ok);
    const OpenFile opened = tabOf(image).value();
    // An image tab holds no text and its watch is not armed, in contrast to the text tab opened
    // beside a session above.
    EXPECT_EQ(opened.kind, FileKind::Image);
    EXPECT_TRUE(opened.content.isEmpty());
    EXPECT_FALSE(m_state->services().openFileWatcher().isArmed(opened.id));

    // The other pane is made active first, so a plain "open" that finds the tab in the primary
    // pane has to move the focus back there.
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    m_state->panes().setActivePaneId(PaneID::Secondary);
    EXPECT_TRUE(handle(request("open", image)).ok);
    EXPECT_EQ(tabOf(image)->id, opened.id);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Primary) << "focused in its own pane";

    EXPECT_TRUE(handle(beside(image, session.id)).ok);
    ASSERT_EQ(m_state->fileTabs().openFiles().size(), 1);
    // Unlike a text tab, which moves with its id, the image gets a new tab in the other pane, and
    // the old id no longer names an open file. The count of one shows that the old tab did not
    // stay behind.
    EXPECT_NE(tabOf(image)->id, opened.id);
    EXPECT_EQ(tabOf(image)->paneId, PaneID::Secondary);
    EXPECT_EQ(m_state->panes().secondaryPane()->selectedFileId, tabOf(image)->id);
}

TEST_F(AppStateControlRequestsTest, MovingFileTabsSelectsThemAndLeavesTheSourcePaneSensible)
{
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    const QString a = file(QStringLiteral("a.txt"));
    const QString b = file(QStringLiteral("b.txt"));
    const QString c = file(QStringLiteral("c.txt"));
    for (const QString& path : {a, b})
        m_state->files().openFile(QUrl::fromLocalFile(path));
    finishFileReads();
    // Files open in the active pane, so the first two reads are finished before the switch. The
    // list is then a, b, c, with a and b in the primary pane and c in the secondary one.
    m_state->panes().setActivePaneId(PaneID::Secondary);
    m_state->files().openFile(QUrl::fromLocalFile(c));
    finishFileReads();
    const QUuid idA = tabOf(a)->id;
    const QUuid idB = tabOf(b)->id;
    const QUuid idC = tabOf(c)->id;

    // B (selected) moves out of the primary pane: A, the last one left there, is selected.
    m_state->navigation().moveOpenFile(idB, PaneID::Secondary);
    EXPECT_EQ(m_state->panes().primaryPane().selectedFileId, idA);
    EXPECT_EQ(m_state->panes().secondaryPane()->selectedFileId, idB);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Secondary);
    EXPECT_EQ(m_state->fileTabs().openFiles().at(1).id, idB) << "a move keeps the tab's place in the list";

    // Moving to the pane it is in, or an unknown tab, changes nothing at all.
    const QList<OpenFile> before = m_state->fileTabs().openFiles();
    m_state->navigation().moveOpenFile(idC, PaneID::Secondary);
    m_state->navigation().moveOpenFile(QUuid::createUuid(), PaneID::Primary);
    EXPECT_EQ(m_state->fileTabs().openFiles(), before);
    EXPECT_EQ(m_state->panes().secondaryPane()->selectedFileId, idB);

    // A is the primary pane's last file tab. With nothing left to select there, the selection is
    // cleared and the centre leaves the file editor.
    m_state->navigation().moveOpenFile(idA, PaneID::Secondary);
    EXPECT_FALSE(m_state->panes().primaryPane().selectedFileId);
    EXPECT_EQ(m_state->panes().primaryPane().centerPane, CenterPane::Terminal);
}

TEST_F(AppStateControlRequestsTest, LocalPathsResolveAgainstTheSessionsFolder)
{
    const QString notes = file(QStringLiteral("notes.txt"));
    const AgentSession session = sessionTab(PaneID::Primary, m_folder);
    const AgentSession folderless = sessionTab(PaneID::Primary);
    m_state->sessionTabs().setActiveSessions({session, folderless});
    writeHomeFile(QStringLiteral("in-home.txt"), "x");

    // The relative path is joined to the session's folder and then tidied: work/sub/../notes.txt
    // becomes work/notes.txt. An absolute path, as in the next line, needs no folder.
    EXPECT_EQ(m_state->files().resolveLocalPath(QStringLiteral("sub/../notes.txt"), session.id), notes);
    EXPECT_EQ(m_state->files().resolveLocalPath(notes, folderless.id), notes);
    EXPECT_EQ(m_state->files().resolveLocalPath(QStringLiteral("~/in-home.txt"), folderless.id),
              home() + QStringLiteral("/in-home.txt"));
    // A path that leads to nothing on disk gives an empty result, even though "~" itself can be
    // expanded.
    EXPECT_FALSE(m_state->files().resolveLocalPath(QStringLiteral("~/nothing-here"), session.id));
    // notes.txt does exist in the work folder, but a session without a folder and an unknown
    // session offer nothing to resolve it against.
    EXPECT_FALSE(m_state->files().resolveLocalPath(QStringLiteral("notes.txt"), folderless.id));
    EXPECT_FALSE(m_state->files().resolveLocalPath(QStringLiteral("notes.txt"), QUuid::createUuid()));
    // A directory resolves just as a file does; refusing directories is left to "open".
    EXPECT_EQ(m_state->files().resolveLocalPath(QStringLiteral("sub"), session.id), m_folder + QStringLiteral("/sub"));
}
