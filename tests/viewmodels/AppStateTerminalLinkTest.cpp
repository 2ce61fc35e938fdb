/*
 * Checks what a click on a link in a session's terminal does: an existing file opens as a tab in
 * the pane beside the session, a folder is handed to the desktop, and other links are reported as
 * not handled. The fixture creates a small work folder, one session that works in it and one
 * without a folder, and routes file URLs to a recorder. A test clicks through openLink, which also
 * finishes the file reads, and then compares the open file tabs and the recorded folders.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "FileOperations.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Records the folders the desktop would show.
class FolderRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this by the name given in SetUp, so it must remain a slot called open
    // that takes a QUrl. The Q_OBJECT it needs is also why the .moc file is included at the end.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class AppStateTerminalLinkTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // From here on, file URLs opened through QDesktopServices reach the recorder, so no file
        // manager appears during the tests.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
        startStore();
        // The space in the folder name is deliberate: it becomes %20 in a file URL, so a link that
        // is not decoded would miss the file.
        workDir = home() + QStringLiteral("/work dir");
        writeHomeFile(QStringLiteral("work dir/src/app.cpp"), "int main() {}\n");
        writeHomeFile(QStringLiteral("work dir/notes:12"), "a file whose name ends like a line number\n");
        QDir().mkpath(home() + QStringLiteral("/docs"));
        AgentSession session;
        session.id = sessionId;
        session.agentId = sessionId;
        session.agentName = QStringLiteral("Reviewer");
        session.workingDirectory = workDir;
        AgentSession withoutFolder;
        // This session gets no working directory, so a relative link clicked in it has nothing to
        // be resolved against.
        withoutFolder.id = folderlessSessionId;
        withoutFolder.agentId = folderlessSessionId;
        m_state->sessionTabs().setActiveSessions({session, withoutFolder});
    }

    void TearDown() override
    {
        // The store goes first, while the handler is still set, so nothing it does on its way out
        // can reach the real desktop. The handler is then removed because it points to a member of
        // this fixture, which is about to be destroyed.
        m_state.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        AppStateFixture::TearDown();
    }

    // Clicks the link and lets the file it opens be read.
    bool openLink(const QString& link, const QUuid& session) const
    {
        // The answer is known before the file has been read, so it says whether the link was
        // taken, not whether a tab came of it.
        const bool handled = m_state->files().openTerminalLink(link, session);
        finishFileReads();
        return handled;
    }

    QStringList openedPaths() const
    {
        QStringList paths;
        for (const OpenFile& file : m_state->fileTabs().openFiles())
            paths << file.url.toLocalFile();
        return paths;
    }

    FolderRecorder desktop;
    QString workDir;
    const QUuid sessionId = QUuid::createUuid();
    const QUuid folderlessSessionId = QUuid::createUuid();
};

TEST_F(AppStateTerminalLinkTest, OpensFilesBesideTheSessionFoldersOnTheDesktopAndLeavesOtherLinks)
{
    struct Case {
        QString link;
        QUuid session;
        bool handled;
        QString openedFile;    // the file now open beside the session, if any
        QString openedFolder;  // the folder the desktop was asked to show, if any
    };
    const QString app = workDir + QStringLiteral("/src/app.cpp");
    // A trailing position is cut off: "src/app.cpp:12:3" opens src/app.cpp. "notes:12" looks the
    // same, but a file with that full name exists and wins over reading 12 as a line. The first
    // link has spaces in front and a line break behind, which must be ignored. A web or mail link,
    // a file URL on another host, a missing file, and a relative path without a session folder are
    // all left alone.
    const QList<Case> cases = {
        {QStringLiteral("  file://") + QUrl::toPercentEncoding(app, "/") + QStringLiteral("\n"), sessionId, true, app, {}},
        {QStringLiteral("src/app.cpp:12:3"), sessionId, true, app, {}},
        {QStringLiteral("./src/../src/app.cpp:7"), sessionId, true, app, {}},
        {QStringLiteral("notes:12"), sessionId, true, workDir + QStringLiteral("/notes:12"), {}},
        {QStringLiteral("~/docs"), sessionId, true, {}, home() + QStringLiteral("/docs")},
        {QStringLiteral("https://example.com/src/app.cpp"), sessionId, false, {}, {}},
        {QStringLiteral("MAILTO:someone@example.com"), sessionId, false, {}, {}},
        {QStringLiteral("file://remote-host/etc/hosts"), sessionId, false, {}, {}},
        {QStringLiteral("src/missing.cpp:3"), sessionId, false, {}, {}},
        {QStringLiteral("src/app.cpp"), folderlessSessionId, false, {}, {}},
        {QStringLiteral("src/app.cpp"), QUuid::createUuid(), false, {}, {}},
    };
    for (const Case& testCase : cases) {
        // Both records are emptied for each link, so that what an earlier one opened is not
        // counted again.
        m_state->fileTabs().setOpenFiles({});
        desktop.opened.clear();
        EXPECT_EQ(openLink(testCase.link, testCase.session), testCase.handled)
            << testCase.link.toStdString();
        EXPECT_EQ(openedPaths(), testCase.openedFile.isEmpty() ? QStringList() : QStringList{testCase.openedFile})
            << testCase.link.toStdString();
        EXPECT_EQ(desktop.opened, testCase.openedFolder.isEmpty()
                                      ? QList<QUrl>()
                                      : QList<QUrl>{QUrl::fromLocalFile(testCase.openedFolder)})
            << testCase.link.toStdString();
    }
}

// The file goes to the pane opposite the session's own, and the secondary pane is opened for it if
// there is none. The focus stays with the session, so the user can go on typing in the terminal.
TEST_F(AppStateTerminalLinkTest, AFileOpensInTheOtherPaneWhileTheSessionsPaneStaysActive)
{
    ASSERT_TRUE(openLink(QStringLiteral("src/app.cpp:3"), sessionId));
    ASSERT_TRUE(m_state->panes().secondaryPane().has_value());
    ASSERT_EQ(m_state->fileTabs().openFiles().size(), 1);
    const OpenFile file = m_state->fileTabs().openFiles().first();
    EXPECT_EQ(file.paneId, PaneID::Secondary);
    EXPECT_EQ(file.content, QStringLiteral("int main() {}\n"));
    EXPECT_EQ(m_state->panes().secondaryPane()->selectedFileId, file.id);
    EXPECT_EQ(m_state->panes().secondaryPane()->centerPane, CenterPane::FileEditor);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Primary);

    // Clicked again from a session in the secondary pane, the same tab moves to the primary pane.
    m_state->sessionTabs().updateSession(sessionId, [](AgentSession& session) { session.paneId = PaneID::Secondary; });
    ASSERT_TRUE(openLink(QStringLiteral("src/app.cpp"), sessionId));
    // Still one tab with the same id: opening a file that is already open moves its tab and does
    // not add a second one.
    ASSERT_EQ(m_state->fileTabs().openFiles().size(), 1);
    EXPECT_EQ(m_state->fileTabs().openFiles().first().id, file.id);
    EXPECT_EQ(m_state->fileTabs().openFiles().first().paneId, PaneID::Primary);
    EXPECT_EQ(m_state->panes().primaryPane().selectedFileId, file.id);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Secondary);
}

TEST_F(AppStateTerminalLinkTest, AFileThatIsNotUtf8TextOpensNothing)
{
    // The bytes ff and fe cannot occur in UTF-8. The length is passed because the third byte is
    // zero, and without it the array would end after two bytes.
    writeHomeFile(QStringLiteral("work dir/data.bin"), QByteArray("\xff\xfe\x00\x01", 4));
    // The link counts as handled because the file exists, although its content is then refused.
    EXPECT_TRUE(openLink(QStringLiteral("data.bin"), sessionId));
    EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty());
}

#include "AppStateTerminalLinkTest.moc"
