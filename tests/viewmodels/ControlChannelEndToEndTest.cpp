/*
 * Runs the real helper program against a store in this process and checks both ends: the helper's
 * exit code and output, and what changed in the store. A command travels from runHelper() through
 * the socket to the control server, which acts on projects, file tabs, session tabs or a session's
 * status, and the reply comes back as the helper's text. The server answers from this process, so
 * waits must keep the event loop turning. The later tests add running sessions, and the last one a
 * terminal whose text is read.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"

#include "AgentProcessManager.h"
#include "PtySessionTerminal.h"
#include "SessionControlServer.h"
#include "SessionControlSocketPath.h"
#include "SessionTurn.h"
#include "UuidText.h"
#include "StoreServices.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct HelperRun {
    // Starts at -1 so that a value that was not filled in does not read as success.
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

}  // namespace

// The store with its control server on the socket of a temporary home, driven by the real helper tool
// as an agent session would run it.
class ControlChannelEndToEndTest : public AppStateFixture {
protected:
    // The server may begin to listen some time after the store has started; a helper run before
    // that would find no one on the socket.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        m_project = makeHomeFolder(QStringLiteral("work/app"));
        startStore();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_state->services().sessionControlServer().isListening(); }, 30000));
    }

    // Runs the helper in the project folder as the session `sessionId`; the store keeps answering meanwhile.
    HelperRun runHelper(const QStringList& arguments, const std::optional<QUuid>& sessionId = std::nullopt,
                        const QByteArray& input = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRINDLOW_SOCKET"), SessionControlProtocol::defaultSocketPath());
        if (sessionId)
            environment.insert(QStringLiteral("BRINDLOW_SESSION_ID"), UuidText::format(*sessionId));
        QProcess helper;
        helper.setProcessEnvironment(environment);
        helper.setWorkingDirectory(m_project);
        helper.start(buildBinDirectory() + QStringLiteral("/brindlow"), arguments);
        EXPECT_TRUE(helper.waitForStarted());
        helper.write(input);
        // Ends the helper's input, so a command that reads it to the end does not wait for more.
        helper.closeWriteChannel();
        // A blocking waitForFinished() would stop the event loop that the server needs to answer,
        // and both sides would wait until the timeout.
        EXPECT_TRUE(QTest::qWaitFor([&helper] { return helper.state() == QProcess::NotRunning; }, 60000));
        return {helper.exitCode(), QString::fromUtf8(helper.readAllStandardOutput()),
                QString::fromUtf8(helper.readAllStandardError())};
    }

    // Starts a session of an agent in the project folder through the process manager, without the
    // helper. If the start fails, the test is marked failed and gets a null id back.
    QUuid startAgentSession()
    {
        Agent agent;
        agent.name = QStringLiteral("reviewer");
        agent.currentDirectory = m_project;
        const auto launched = m_state->services().processManager().start(agent, std::nullopt, std::nullopt, CLIProviderType::Claude);
        EXPECT_TRUE(launched.ok());
        return launched.ok() ? launched.value() : QUuid();
    }

    AgentProcessStatus::Case statusOf(const QUuid& sessionId) const
    {
        return m_state->services().processManager().status(sessionId).statusCase();
    }

    QString m_project;
};

TEST_F(ControlChannelEndToEndTest, AddProjectRegistersTheFolderOnceAndOpenShowsAFile)
{
    const HelperRun added = runHelper({QStringLiteral("add-project"), m_project});
    EXPECT_EQ(added.exitCode, 0) << added.standardError.toStdString();
    EXPECT_TRUE(added.standardOutput.contains(QStringLiteral("Registered"))) << added.standardOutput.toStdString();
    ASSERT_EQ(m_state->scope().projects().size(), 1);
    EXPECT_EQ(m_state->scope().projects().front().folderPath(), m_project);

    // The trailing slash makes the text differ from the registered path, yet it must count as the
    // same folder: the list stays at one.
    const HelperRun again = runHelper({QStringLiteral("add-project"), m_project + QStringLiteral("/")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.standardOutput.contains(QStringLiteral("already"))) << again.standardOutput.toStdString();
    EXPECT_EQ(m_state->scope().projects().size(), 1);

    QFile notes(m_project + QStringLiteral("/notes.md"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("# Notes\n");
    notes.close();
    // The name is relative and resolves against the helper's working folder, which is the project;
    // --beside puts the file into the secondary pane.
    const HelperRun opened = runHelper({QStringLiteral("open"), QStringLiteral("--beside"), QStringLiteral("notes.md")});
    EXPECT_EQ(opened.exitCode, 0) << opened.standardError.toStdString();
    ASSERT_EQ(m_state->fileTabs().openFiles().size(), 1);
    EXPECT_EQ(m_state->fileTabs().openFiles().front().content, QStringLiteral("# Notes\n"));
    EXPECT_EQ(m_state->fileTabs().openFiles().front().paneId, PaneID::Secondary);

    const HelperRun missing = runHelper({QStringLiteral("open"), QStringLiteral("gone.md")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.standardError.contains(QStringLiteral("file not found: ") + m_project + QStringLiteral("/gone.md")))
        << missing.standardError.toStdString();
}

TEST_F(ControlChannelEndToEndTest, PathsThatCouldHangOrExhaustTheAppAreRefusedAndItKeepsAnswering)
{
    const QString fifo = m_project + QStringLiteral("/pipe.md");
    // With no writer at the other end, a plain open for reading would block. Mode 0600 lets the
    // owner read it, so the refusal cannot come from missing rights.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The kind of file has to be checked before its content is read: /dev/zero never reports an
    // end, and the pipe would block. The same holds for a prompt file, whose message has its own
    // wording.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{QStringLiteral("open"), QStringLiteral("/dev/zero")},
         QStringLiteral("Cannot read /dev/zero: it is a character device, not a regular file")},
        {{QStringLiteral("open"), QStringLiteral("pipe.md")},
         QStringLiteral("Cannot read %1: it is a FIFO (named pipe), not a regular file").arg(fifo)},
        {{QStringLiteral("split"), QStringLiteral("--prompt-file"), QStringLiteral("pipe.md")},
         QStringLiteral("the prompt file %1 is a FIFO (named pipe), not a regular file").arg(fifo)},
    };
    for (const auto& testCase : cases) {
        const HelperRun refused = runHelper(testCase.arguments);
        EXPECT_EQ(refused.exitCode, 1) << testCase.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(refused.standardError.contains(testCase.message)) << refused.standardError.toStdString();
        // Adding the project works as a probe: the first pass registers it and later ones find it
        // there, with exit code 0 in both cases.
        EXPECT_EQ(runHelper({QStringLiteral("add-project"), m_project}).exitCode, 0) << "the app still answers";
    }

    QFile prompt(m_project + QStringLiteral("/handoff.md"));
    ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
    prompt.write("Continue.");
    prompt.close();
    const QString agents = m_project + QStringLiteral("/.claude/agents");
    ASSERT_TRUE(QDir().mkpath(agents));
    // The name looks like an agent definition, but the link leads to the device; the check has to
    // look at the target, while the message names the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), agents + QStringLiteral("/zero.md")));
    const HelperRun zeroAgent = runHelper({QStringLiteral("split"), QStringLiteral("--prompt-file"),
                                           QStringLiteral("handoff.md"), QStringLiteral("--agent"),
                                           QStringLiteral(".claude/agents/zero.md")});
    EXPECT_EQ(zeroAgent.exitCode, 1);
    EXPECT_TRUE(zeroAgent.standardError.contains(
        QStringLiteral("Cannot read %1/zero.md: it is a character device, not a regular file").arg(agents)))
        << zeroAgent.standardError.toStdString();
    EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty());
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
}

TEST_F(ControlChannelEndToEndTest, StatusHooksMoveTheSessionsTurnState)
{
    const QUuid session = startAgentSession();
    ASSERT_EQ(statusOf(session), AgentProcessStatus::Case::Running);

    // A Stop event with no background tasks means the turn is over and the session waits for its
    // user.
    const HelperRun stop = runHelper({QStringLiteral("status-hook")}, session, R"({"hook_event_name":"Stop"})");
    EXPECT_EQ(stop.exitCode, 0) << stop.standardError.toStdString();
    EXPECT_EQ(statusOf(session), AgentProcessStatus::Case::WaitingForInput);

    runHelper({QStringLiteral("status-hook")}, session, R"({"hook_event_name":"UserPromptSubmit","prompt":"go"})");
    EXPECT_EQ(statusOf(session), AgentProcessStatus::Case::Running);

    // The same event with a task still listed gives Background instead, and the task's
    // description, not its id, is what the session reports.
    runHelper({QStringLiteral("status-hook")}, session,
              R"({"hook_event_name":"Stop","background_tasks":[{"id":"b1","type":"shell","description":"npm test"}]})");
    EXPECT_EQ(statusOf(session), AgentProcessStatus::Case::Background);
    EXPECT_EQ(m_state->services().processManager().process(session)->backgroundTasks(), QStringList {QStringLiteral("npm test")});

    // A session the app does not know is no failure for the hook.
    const HelperRun unknown =
        runHelper({QStringLiteral("status-hook")}, QUuid::createUuid(), R"({"hook_event_name":"Stop"})");
    EXPECT_EQ(unknown.exitCode, 0) << unknown.standardError.toStdString();
}

TEST_F(ControlChannelEndToEndTest, SplitOpensATabOfTheNamedAgentThatGetsItsHandoffPromptOnceWhenItFirstWaits)
{
    // The terminal for the new tab is created while the split is handled, so the maker and the
    // factory have to be changed before the helper runs.
    m_screens.make = [this] { return new PtySessionTerminal(m_clock); };
    m_state->services().processManager().ptyFactory = nullptr;
    QDir().mkpath(m_project + QStringLiteral("/.claude/agents"));
    QFile definition(m_project + QStringLiteral("/.claude/agents/reviewer.md"));
    ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
    definition.write("---\nname: reviewer\ndescription: Reviews changes\n---\nYou review.\n");
    definition.close();
    QFile prompt(m_project + QStringLiteral("/handoff.md"));
    ASSERT_TRUE(prompt.open(QIODevice::WriteOnly));
    prompt.write("Review the parser change");
    prompt.close();
    const QUuid requester = QUuid::createUuid();
    const std::optional<QUuid> selectedBefore = m_state->panes().selectedSessionId();

    const HelperRun split = runHelper({QStringLiteral("split"), QStringLiteral("--agent"), QStringLiteral("reviewer"),
                                       QStringLiteral("--title"), QStringLiteral("Parser review"),
                                       QStringLiteral("--prompt-file"), QStringLiteral("handoff.md")},
                                      requester);
    // ASSERT is used here because the lines below take the first tab and would read past the end
    // of an empty list.
    ASSERT_EQ(split.exitCode, 0) << split.standardError.toStdString();
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
    const AgentSession tab = m_state->sessionTabs().activeSessions().front();
    EXPECT_TRUE(split.standardOutput.contains(UuidText::format(tab.id))) << split.standardOutput.toStdString();
    EXPECT_EQ(tab.agentName, QStringLiteral("reviewer"));
    EXPECT_EQ(tab.customName, QStringLiteral("Parser review"));
    EXPECT_EQ(tab.workingDirectory, m_project);
    EXPECT_EQ(m_state->panes().selectedSessionId(), selectedBefore) << "the requesting session stays in front";
    ASSERT_EQ(m_state->scope().projects().size(), 1) << "the agent's project is registered";

    // The stand-in tool prints its prompt and falls silent: the runtime finds it waiting for input, and
    // the prompt is typed in; the stand-in answers each line it reads.
    SessionTerminal* terminal = m_state->services().processManager().terminalView(tab.id);
    ASSERT_TRUE(terminal);
    // It waits once its prompt is out and the output has been silent for the idle threshold.
    const auto text = [terminal] { return terminal->terminalText().value_or(QString()); };
    // The prompt sign must be out before the clock moves, or later output would end the silence
    // that is to be measured.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text().endsWith(QStringLiteral("> ")); }, 30000)) << text().toStdString();
    // Time is the test clock's, so the silence is made by advancing it. The threshold times 1000
    // is brought to the clock's unit, and one check interval is added so that a check falls after
    // the threshold has passed.
    m_clock.advance(qint64(SessionTurn::idleThreshold * 1000) + AgentProcessManager::idleCheckInterval.count());
    const QString answer = QStringLiteral("answer: Review the parser change");
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminal->terminalText().value_or(QString()).contains(answer); }, 30000))
        << terminal->terminalText().value_or(QString()).toStdString();

    // Later waits type nothing more.
    const HelperRun stop = runHelper({QStringLiteral("status-hook")}, tab.id, R"({"hook_event_name":"Stop"})");
    EXPECT_EQ(stop.exitCode, 0) << stop.standardError.toStdString();
    EXPECT_EQ(statusOf(tab.id), AgentProcessStatus::Case::WaitingForInput);
    // Input reaches the tool in order, so a second copy of the prompt would be answered before this line.
    terminal->sendText(QStringLiteral("marker\r"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return terminal->terminalText().value_or(QString()).contains(QStringLiteral("answer: marker")); }, 30000));
    // One match means one delivery, since the tool answers each line it reads; the pending list is
    // empty as well, so nothing is left for a later wait.
    EXPECT_EQ(terminal->terminalText().value_or(QString()).count(answer), 1);
    EXPECT_TRUE(m_state->sessionTabs().pendingHandoffPrompts().isEmpty());
}
