/*
 * Exercises the sharing of one session's conversation with another, from the source's terminal
 * text to a file on disk and a request typed into the target's terminal. Each test puts tabs in
 * the store, attaches fake terminals through the process manager, calls shareContext with two
 * session ids, then reads the directory, the bytes the target received, the window's error and the
 * pane selection. Terminals must be attached before the share, since their text is read during it.
 * The two failure tests also check that neither typing nor selection happened.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "AppPaths.h"
#include "QtPrinters.h"
#include "StoreServices.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "WindowState.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Tabs whose terminals are stand-ins that hold a text and record what is typed into them.
class AppStateShareContextTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the store starts, and both come before the test body,
        // which dereferences m_state in its first statement.
        AppStateFixture::SetUp();
        startStore();
    }

    // Registers a fake terminal under the session's id and hands it back so that a test can read
    // what was sent to it. The id need not belong to an open tab, which one test uses for a closed
    // source. Leaving out the text suits targets, as only the source's text is asserted on.
    FakeSessionTerminal* terminalFor(const QUuid& sessionId, const std::optional<QString>& text = std::nullopt)
    {
        auto* terminal = new FakeSessionTerminal;
        terminal->text = text;
        m_state->services().processManager().setTerminalView(sessionId, terminal);
        return terminal;
    }

    // The context files written so far, by name.
    QStringList contextFiles() const
    {
        // Sorted by name, and the names are not sequential, so the first entry is not the oldest
        // file once there are two. Tests that open a file do so while only one exists.
        return QDir(AppPaths::privateTemporaryDirectory())
            .entryList({QStringLiteral("agent-context-*")}, QDir::Files | QDir::Hidden, QDir::Name);
    }

    static QString requestFor(const QString& name, const QString& path)
    {
        // The two-argument arg() fills both places in one pass, so a percent sequence inside the
        // name would not be replaced by the path.
        return QStringLiteral("Sharing conversation context from %1. Please read %2 and proceed with your work based "
                              "on the content.")
            .arg(name, path);
    }
};

TEST_F(AppStateShareContextTest, TheSourcesTextGoesToANewPrivateFileThatTheTargetIsAskedToRead)
{
    AppState& state = *m_state;
    state.navigation().openSecondaryPane();
    const AgentSession source = makeSessionTab(PaneID::Primary, QStringLiteral("writer"));
    AgentSession target = makeSessionTab(PaneID::Secondary, QStringLiteral("reviewer"));
    // The custom name belongs to the target and must not turn up in the heading or the request,
    // which both name the source's agent, "writer".
    target.customName = QStringLiteral("Second opinion");
    state.sessionTabs().setActiveSessions({source, target});
    // Opening the split gave the focus to the secondary pane. Putting it back on the primary makes
    // the later focus check prove that the share moved it.
    state.panes().setActivePaneId(PaneID::Primary);
    terminalFor(source.id, QStringLiteral("> hello\nanswer: hi"));
    FakeSessionTerminal* targetTerminal = terminalFor(target.id);

    state.sessionActions().shareContext(source.id, target.id);
    EXPECT_FALSE(state.window().errorMessage().has_value());
    const QStringList files = contextFiles();
    ASSERT_EQ(files.size(), 1);
    // Eight uppercase hex digits and the .md ending, anchored at both ends so that a longer name
    // fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^agent-context-[0-9A-F]{8}\\.md$")).match(files.first()).hasMatch())
        << files.first().toStdString();
    const QString path = QDir(AppPaths::privateTemporaryDirectory()).filePath(files.first());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A heading with the source's name, a blank line, then the terminal text unchanged, with no
    // newline added at the end.
    EXPECT_EQ(file.readAll(), QByteArray("# Conversation with writer\n\n> hello\nanswer: hi"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // st_mode also carries the file type, so the mask keeps the nine permission bits: a regular
    // file's 0100600 becomes 0600, read and write for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The final newline acts as Return, so a target that is not a shell receives the request
    // already submitted.
    EXPECT_EQ(QString::fromUtf8(targetTerminal->sent), requestFor(QStringLiteral("writer"), path) + QLatin1Char('\n'));

    // The target is shown in its own pane, which takes the focus.
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary);
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, target.id);
    EXPECT_EQ(state.panes().secondaryPane()->selectedAgentId, target.agentId);
    EXPECT_EQ(state.panes().secondaryPane()->centerPane, CenterPane::Terminal);

    state.sessionActions().shareContext(source.id, target.id);
    EXPECT_EQ(contextFiles().size(), 2) << "every share writes a file of its own";
}

// The source has no terminal attached at all, which ends the share with an error before any file
// is written or the target is touched.
TEST_F(AppStateShareContextTest, ASourceWithoutTextWritesAndTypesNothing)
{
    AppState& state = *m_state;
    const AgentSession source = makeSessionTab(PaneID::Primary, QStringLiteral("writer"));
    const AgentSession target = makeSessionTab(PaneID::Primary, QStringLiteral("reviewer"));
    state.sessionTabs().setActiveSessions({source, target});
    // Selecting the source first gives the last check its meaning: had the share gone on to show
    // the target, this selection would have changed.
    state.panes().setSelectedSessionId(source.id);
    FakeSessionTerminal* targetTerminal = terminalFor(target.id);

    state.sessionActions().shareContext(source.id, target.id);
    EXPECT_EQ(state.window().errorMessage(), QStringLiteral("Could not retrieve text from the source session."));
    EXPECT_TRUE(contextFiles().isEmpty());
    EXPECT_TRUE(targetTerminal->sent.isEmpty());
    EXPECT_EQ(state.panes().selectedSessionId(), source.id);
}

// Covers two gaps. A source missing from the active sessions still shares its text while its
// terminal is registered, under the name "unknown". A target without a terminal still gets the
// file written and its tab selected, with no error, though there is nowhere to type the request.
TEST_F(AppStateShareContextTest, AClosedSourceIsUnknownAndATargetWithoutTerminalIsOnlySelected)
{
    AppState& state = *m_state;
    const QUuid closedSource = QUuid::createUuid();
    terminalFor(closedSource, QStringLiteral("old text"));
    const AgentSession target = makeSessionTab(PaneID::Primary, QStringLiteral("reviewer"));
    state.sessionTabs().setActiveSessions({target});
    FakeSessionTerminal* targetTerminal = terminalFor(target.id);

    state.sessionActions().shareContext(closedSource, target.id);
    // value(0) gives an empty name when no file was written. The path is then the directory
    // itself, which cannot be opened for reading, so the assertion below stops the test.
    const QString path = QDir(AppPaths::privateTemporaryDirectory()).filePath(contextFiles().value(0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("# Conversation with unknown\n\nold text"));
    EXPECT_EQ(QString::fromUtf8(targetTerminal->sent), requestFor(QStringLiteral("unknown"), path) + QLatin1Char('\n'));

    const AgentSession withoutTerminal = makeSessionTab(PaneID::Primary, QStringLiteral("tester"));
    state.sessionTabs().setActiveSessions({target, withoutTerminal});
    state.sessionActions().shareContext(closedSource, withoutTerminal.id);
    EXPECT_FALSE(state.window().errorMessage().has_value());
    // One file from each of the two shares, so the second was written even though nobody was asked
    // to read it.
    EXPECT_EQ(contextFiles().size(), 2);
    EXPECT_EQ(state.panes().selectedSessionId(), withoutTerminal.id);
    EXPECT_EQ(state.panes().selectedAgentId(), withoutTerminal.agentId);
}

// For a shell the request is typed without the closing newline, because Return would run it as a
// command. Control characters in the source's name have to go as well, or a newline inside it
// would submit the line early.
TEST_F(AppStateShareContextTest, AShellTargetIsNotMadeToRunTheRequestAndNamesCannotTypeKeys)
{
    AppState& state = *m_state;
    // The newline and the escape character are dropped and the printable rest is kept, so the
    // escape sequence for the Up key leaves a plain "[A" in the request.
    const AgentSession source = makeSessionTab(PaneID::Primary, QStringLiteral("evil\n$(touch pwned)\x1b[A"));
    AgentSession shell = makeSessionTab(PaneID::Primary, QStringLiteral("bash"));
    shell.shellType = ShellType::Bash;
    state.sessionTabs().setActiveSessions({source, shell});
    terminalFor(source.id, QStringLiteral("text"));
    FakeSessionTerminal* shellTerminal = terminalFor(shell.id);

    state.sessionActions().shareContext(source.id, shell.id);
    const QString path = QDir(AppPaths::privateTemporaryDirectory()).filePath(contextFiles().value(0));
    EXPECT_EQ(QString::fromUtf8(shellTerminal->sent), requestFor(QStringLiteral("evil$(touch pwned)[A"), path))
        << "waits at the prompt for the user's own Return";
}

TEST_F(AppStateShareContextTest, AContextFileThatCannotBeWrittenIsReportedAndNothingIsTyped)
{
    AppState& state = *m_state;
    // The private folder's name is taken by a link, which is never followed.
    const QString runtime = home() + QStringLiteral("/run");
    // The name has to be free first, as QFile::link fails when something already exists there.
    QDir(runtime + QStringLiteral("/Brindlow")).removeRecursively();
    ASSERT_TRUE(QFile::link(home(), runtime + QStringLiteral("/Brindlow")));
    const AgentSession source = makeSessionTab(PaneID::Primary, QStringLiteral("writer"));
    const AgentSession target = makeSessionTab(PaneID::Primary, QStringLiteral("reviewer"));
    state.sessionTabs().setActiveSessions({source, target});
    state.panes().setSelectedSessionId(source.id);
    terminalFor(source.id, QStringLiteral("text"));
    FakeSessionTerminal* targetTerminal = terminalFor(target.id);

    state.sessionActions().shareContext(source.id, target.id);
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.window().errorMessage()->startsWith(QStringLiteral("Failed to write context file: ")));
    EXPECT_TRUE(targetTerminal->sent.isEmpty());
    EXPECT_EQ(state.panes().selectedSessionId(), source.id);
    // The link points at the home directory, so a write that went through it would have left its
    // file here.
    EXPECT_TRUE(QDir(home()).entryList({QStringLiteral("agent-context-*")}).isEmpty());
}
