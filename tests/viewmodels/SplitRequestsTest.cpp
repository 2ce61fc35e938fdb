/*
 * Sends split requests through the app state and checks what they leave behind: the new tab, its
 * command line, the typed prompt, the history and the registered projects. A request goes through
 * answerRequest, the answer's session id leads to the tab, and that id leads to the fake process
 * and terminal that recorded the launch and the input. The prompt is not part of these checks on
 * the command line: it stays pending until a status hook reports that the session waits for input.
 * Tests send those hooks by hand, so they decide when it is typed.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"

#include "AgentProcessManager.h"
#include "ProtocolPrinters.h"
#include "SessionHistoryService.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "UuidText.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "SessionActions.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The extra text lands inside the front matter and must end with a newline, or the closing ---
// would be joined to its last line.
QByteArray definition(const char* name, const char* extra = "")
{
    return QByteArray("---\nname: ") + name + "\ndescription: test agent\nmodel: sonnet\n" + extra + "---\nYou help.\n";
}

// Sets just the prompt; agent, title, folders and source session stay unset until a test fills
// them in.
SessionControlRequest split(const char* prompt)
{
    SessionControlRequest request("split");
    request.prompt = prompt;
    return request;
}

}  // namespace

class SplitRequestsTest : public AppStateFixture {
protected:
    // The project folder exists on disk but is not registered, so the store starts with no
    // projects. Tests register it themselves or check that a request does.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        m_project = makeHomeFolder(QStringLiteral("work/app"));
        startStore();
    }

    SessionControlResponse handle(const SessionControlRequest& request)
    {
        return answerRequest(request);
    }

    // The tab the answer names; fails the test when there is none.
    AgentSession tabOf(const SessionControlResponse& response) const
    {
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // session. The failure is recorded instead, and an empty session is returned if no tab
        // matches.
        EXPECT_TRUE(response.ok) << response.error.value_or("");
        const auto id = UuidText::parse(QString::fromStdString(response.sessionId.value_or("")));
        for (const AgentSession& session : m_state->sessionTabs().activeSessions()) {
            if (id && session.id == *id)
                return session;
        }
        ADD_FAILURE() << "no tab for the answer";
        return AgentSession();
    }

    // The command line the session's terminal was started with.
    QString launchOf(const QUuid& sessionId) const
    {
        const FakePtyProcess* child = childOf(sessionId);
        if (!child || child->launches.empty())
            return QString();
        // Takes the latest launch and joins its arguments with spaces, so callers can search for
        // text but not tell where one argument ends.
        return child->launches.back().arguments.join(QLatin1Char(' '));
    }

    // The marker keeps a missing terminal apart from one that received nothing, so the checks for
    // empty input fail when there is no terminal.
    QByteArray typedInto(const QUuid& sessionId) const
    {
        const FakeSessionTerminal* terminal = terminalOf(sessionId);
        return terminal ? terminal->sent : QByteArray("<no terminal>");
    }

    // Reports the end of a turn with no background jobs, which is what makes a pending prompt go
    // out. The same hook with a job in its list does not count as waiting.
    void waitForInput(const QUuid& sessionId)
    {
        m_state->services().processManager().applyStatusHook(sessionId, QStringLiteral("Stop"), std::nullopt, std::nullopt);
    }

    QString m_project;
};

TEST_F(SplitRequestsTest, RequestsThatCannotStartLeaveNoTabPromptOrHistory)
{
    const QString file = writeHomeFile(QStringLiteral("work/app/file.txt"), "x");
    // Whitespace alone counts as no prompt and gets the same error as a request without one.
    SessionControlRequest blank = split(" \n\t ");
    // A path that exists but is a file is refused with the same text as a folder that does not
    // exist.
    SessionControlRequest aFile = split("go");
    aFile.cwd = file.toStdString();
    SessionControlRequest missing = split("go");
    missing.cwd = (m_project + QStringLiteral("/missing")).toStdString();
    SessionControlRequest unknownAgent = split("go");
    unknownAgent.agent = "ghost";
    unknownAgent.cwd = m_project.toStdString();
    const struct {
        SessionControlRequest request;
        QString error;
    } cases[] = {
        {SessionControlRequest("split"), QStringLiteral("prompt is required")},
        {blank, QStringLiteral("prompt is required")},
        {aFile, QStringLiteral("working directory not found: ") + file},
        {missing, QStringLiteral("working directory not found: ") + m_project + QStringLiteral("/missing")},
        {unknownAgent, QStringLiteral("agent 'ghost' not found in %1/.claude/agents, %2/.claude/agents or the Agents list")
                           .arg(m_project, home())},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(handle(testCase.request), SessionControlResponse::failure(testCase.error.toStdString()));

    // A launch the process manager refuses answers with its text.
    Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, 1);
    // Takes the single slot the limit allows, so the valid request below gets as far as the launch
    // and is refused there. The limit is lowered after the cases above so that they fail for their
    // own reasons.
    Agent busy;
    busy.name = QStringLiteral("busy");
    ASSERT_TRUE((
        m_state->services().processManager().start(busy, std::nullopt, std::nullopt, CLIProviderType::Claude)).ok());
    EXPECT_EQ(handle(split("go")),
              SessionControlResponse::failure(failureOf(ProcessManagerError::concurrencyLimitReached()).message.toStdString()));

    // The busy agent was started directly through the process manager and has no tab, so the lists
    // must be empty even though a process runs.
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
    EXPECT_TRUE(m_state->sessionTabs().pendingHandoffPrompts().isEmpty());
    EXPECT_TRUE(m_state->sessionHistoryService().records().isEmpty());
}

TEST_F(SplitRequestsTest, APlainSessionIsNamedByTheTitleAndLeavesTheSelectionAlone)
{
    // Belongs to no session; it serves to show that a split does not change the selection.
    const QUuid selected = QUuid::createUuid();
    m_state->panes().setSelectedSessionId(selected);
    // The prompt keeps its outer whitespace, while the title is trimmed to "Docs pass".
    SessionControlRequest request = split("  Background: keep leading spaces\n");
    request.title = "  Docs pass \n";
    // A source id that cannot be parsed does not fail the request; it is handled as one without a
    // source.
    request.sourceSessionId = "not-a-uuid";

    const AgentSession tab = tabOf(handle(request));
    EXPECT_EQ(tab.agentName, QStringLiteral("Docs pass"));
    // Without an agent the title becomes the agent name and customName stays empty, and the
    // session's own id stands in for an agent id.
    EXPECT_FALSE(tab.customName);
    EXPECT_EQ(tab.agentId, tab.id);
    EXPECT_EQ(tab.cliProviderType, CLIProviderType::Claude);
    EXPECT_EQ(tab.paneId, PaneID::Primary);
    EXPECT_TRUE(tab.workingDirectory.isEmpty()) << "every project is in scope, so there is no folder of its own";
    EXPECT_FALSE(launchOf(tab.id).contains(QStringLiteral("--model"))) << launchOf(tab.id).toStdString();
    EXPECT_EQ(m_state->panes().selectedSessionId(), selected);
    EXPECT_EQ(m_state->sessionTabs().pendingHandoffPrompts().value(tab.id), QStringLiteral("  Background: keep leading spaces\n"));
    ASSERT_EQ(m_state->sessionHistoryService().records().size(), 1);

    SessionControlRequest untitled = split("go");
    // A title of spaces counts as missing, so the default name is used.
    untitled.title = "   ";
    untitled.cwd = m_project.toStdString();
    const AgentSession second = tabOf(handle(untitled));
    EXPECT_EQ(second.agentName, QStringLiteral("Split Session"));
    EXPECT_EQ(second.workingDirectory, m_project);
    // New tabs go to the end of the list.
    EXPECT_EQ(m_state->sessionTabs().activeSessions().last().id, second.id);

    // With one project in scope, a session without a folder of its own runs in the project's.
    m_state->scope().registerProjectIfNeeded(m_project);
    // Registering does not narrow the scope; loading the project does, and that gives the next
    // request its folder.
    m_state->scope().loadProject(m_state->scope().projects().front());
    EXPECT_EQ(tabOf(handle(split("go"))).workingDirectory, m_project);
}

TEST_F(SplitRequestsTest, TheHandoffPromptIsTypedOnceAtTheFirstWaitAndNeverAfterTheTabCloses)
{
    // Holds a Windows line break and two control characters. ESC followed by [201~ ends a
    // bracketed paste in a terminal; once ESC is removed, the rest is ordinary text.
    SessionControlRequest request = split("Task: fix\r\nthe \x1b[201~parser\x07\n");
    const AgentSession tab = tabOf(handle(request));
    EXPECT_TRUE(typedInto(tab.id).isEmpty()) << "nothing is typed before the session waits for input";

    m_state->services().processManager().applyStatusHook(tab.id, QStringLiteral("UserPromptSubmit"), std::nullopt, std::nullopt);
    // The last argument names a background job that is still going, so this Stop must leave the
    // prompt pending.
    m_state->services().processManager().applyStatusHook(tab.id, QStringLiteral("Stop"), std::nullopt, QStringList {QStringLiteral("job")});
    EXPECT_TRUE(typedInto(tab.id).isEmpty()) << "working in the background is not waiting for input";

    waitForInput(tab.id);
    // CR LF has become LF, and ESC and BEL are gone while [201~ stays as text. The final carriage
    // return is the Enter key that submits the prompt; it is not part of the prompt itself.
    EXPECT_EQ(typedInto(tab.id), QByteArray("Task: fix\nthe [201~parser\n\r"));
    EXPECT_TRUE(m_state->sessionTabs().pendingHandoffPrompts().isEmpty());
    EXPECT_EQ(m_state->services().processManager().status(tab.id).statusCase(), AgentProcessStatus::Case::Running)
        << "the typed prompt starts the turn";
    // The row and the history show what was typed, not the control characters that were left out.
    EXPECT_EQ(m_state->sessionHistoryService().records().front().initialPrompt, QStringLiteral("Task: fix\nthe [201~parser"));
    // The last user prompt keeps the trailing newline that the history record drops.
    EXPECT_EQ(m_state->services().processManager().lastUserPrompt(tab.id), QStringLiteral("Task: fix\nthe [201~parser\n"));
    // The terminal's text accumulates, so finding it unchanged after a second wait shows that the
    // prompt was not typed again.
    waitForInput(tab.id);
    EXPECT_EQ(typedInto(tab.id), QByteArray("Task: fix\nthe [201~parser\n\r"));

    const AgentSession closed = tabOf(handle(split("never typed")));
    // Closing the tab must also drop its pending prompt, so that a late hook for the closed
    // session finds nothing to type.
    m_state->sessionActions().closeTab(closed.id);
    EXPECT_TRUE(m_state->sessionTabs().pendingHandoffPrompts().isEmpty());
    waitForInput(closed.id);
    // Looks through the whole list of terminals instead of asking for the closed session's own. A
    // QPointer turns null when its object is destroyed, hence the check.
    for (const QPointer<FakeSessionTerminal>& terminal : m_terminals) {
        if (terminal) {
            EXPECT_FALSE(terminal->sent.contains("never typed"));
        }
    }
}

TEST_F(SplitRequestsTest, WithoutAnAgentTheRequestingSessionsAgentRunsWithTheModelItIsUsing)
{
    writeHomeFile(QStringLiteral("work/app/.claude/agents/writer.md"), definition("writer"));
    m_state->scope().registerProjectIfNeeded(m_project);
    const Agent writer = listedAgent(*m_state, QStringLiteral("writer"));
    const auto launched = launchNow(*m_state, writer, CLIProviderType::Claude);
    const QUuid source = launched.value();
    const QString resumeId = QStringLiteral("1b4e28ba-2fa1-41d2-883f-0016d3cca427");
    // The resume id links the running session to its transcript, which is the file of that name
    // written below.
    m_state->services().processManager().process(source)->setClaudeResumeId(resumeId);
    // The transcript folder is named after the project path, with each character other than an
    // ASCII letter or digit turned into a dash: /tmp/x/work/app becomes -tmp-x-work-app.
    QString folder = m_project;
    folder.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("-"));
    writeHomeFile(QStringLiteral(".claude/projects/") + folder + QLatin1Char('/') + resumeId + QStringLiteral(".jsonl"),
                  "{\"type\":\"assistant\",\"message\":{\"model\":\"claude-opus-4-1\",\"content\":[]}}\n");

    // The definition says sonnet and the transcript says claude-opus-4-1. The new session must
    // take the model from the transcript, while the agent in the catalogue stays on sonnet.
    SessionControlRequest request = split("continue");
    request.sourceSessionId = UuidText::format(source).toStdString();
    const AgentSession tab = tabOf(handle(request));
    EXPECT_EQ(tab.agentId, writer.id);
    EXPECT_EQ(tab.cliProviderType, CLIProviderType::Claude);
    EXPECT_TRUE(launchOf(tab.id).contains(QStringLiteral("claude-opus-4-1"))) << launchOf(tab.id).toStdString();
    EXPECT_EQ(listedAgent(*m_state, QStringLiteral("writer")).model, AgentModel::sonnet()) << "the catalogue keeps its agent";

    // From a codex tab the agent runs on codex with its own model.
    const QUuid codexSource = (launchNow(*m_state, writer, CLIProviderType::Codex)).value();
    // The request is used again with just its source changed, so the other provider and model can
    // only come from the source session.
    request.sourceSessionId = UuidText::format(codexSource).toStdString();
    const AgentSession codexTab = tabOf(handle(request));
    EXPECT_EQ(codexTab.agentId, writer.id);
    EXPECT_EQ(codexTab.cliProviderType, CLIProviderType::Codex);
    EXPECT_FALSE(launchOf(codexTab.id).contains(QStringLiteral("claude-opus-4-1")));
}

TEST_F(SplitRequestsTest, ASourceAgentWithARawCommandGivesAPlainClaudeSession)
{
    writeHomeFile(QStringLiteral("work/app/.claude/agents/runner.md"), definition("runner"));
    m_state->scope().registerProjectIfNeeded(m_project);
    const Agent runner = listedAgent(*m_state, QStringLiteral("runner"));
    // A tab set up by hand with no process behind it; its agentId is what ties it to the runner
    // agent.
    AgentSession manual;
    manual.id = QUuid::createUuid();
    manual.agentId = runner.id;
    manual.agentName = runner.name;
    // The copy keeps the runner's id, so saving it gives the manual tab's agent a raw command.
    Agent withCommand = runner;
    withCommand.rawCommand = QStringLiteral("make watch");
    m_state->catalogues().saveAgent(withCommand);
    m_state->sessionTabs().setActiveSessions({manual});

    SessionControlRequest request = split("go");
    request.sourceSessionId = UuidText::format(manual.id).toStdString();
    const AgentSession tab = tabOf(handle(request));
    // An agent id equal to the tab's own marks a plain session: neither the source agent nor its
    // command is carried over.
    EXPECT_EQ(tab.agentId, tab.id);
    EXPECT_EQ(tab.agentName, QStringLiteral("Split Session"));
    EXPECT_FALSE(launchOf(tab.id).contains(QStringLiteral("make watch")));
}

TEST_F(SplitRequestsTest, ANamedAgentOfAnUnregisteredProjectRegistersItAndRunsInTheRequestedFolder)
{
    writeHomeFile(QStringLiteral("work/app/.claude/agents/reviewer.md"), definition("reviewer"));
    QDir().mkpath(m_project + QStringLiteral("/sub"));
    SessionControlRequest request = split("review it");
    // The spaces around the name are trimmed before the lookup.
    request.agent = "  reviewer ";
    request.title = "Review";
    // The two folders have different roles: the agent is looked for in the caller's directory, and
    // the session runs in cwd. Here cwd is a subfolder with no agents of its own.
    request.callerDirectory = m_project.toStdString();
    request.cwd = (m_project + QStringLiteral("/sub")).toStdString();

    const AgentSession tab = tabOf(handle(request));
    ASSERT_EQ(m_state->scope().projects().size(), 1);
    EXPECT_EQ(m_state->scope().projects().front().folderPath(), m_project);
    EXPECT_EQ(tab.agentId, listedAgent(*m_state, QStringLiteral("reviewer")).id) << "the catalogue's identity after the reload";
    EXPECT_EQ(tab.workingDirectory, m_project + QStringLiteral("/sub"));
    // With a named agent the title goes to customName and agentName stays the agent's; a plain
    // session puts the title in agentName.
    EXPECT_EQ(tab.customName, QStringLiteral("Review"));
    EXPECT_EQ(tab.agentName, QStringLiteral("reviewer"));
    // The requested folder applies to this session and must not be saved as the agent's own
    // directory.
    EXPECT_EQ(listedAgent(*m_state, QStringLiteral("reviewer")).localDirectory, QString()) << "the catalogue keeps its agent";
}

TEST_F(SplitRequestsTest, AnAgentWhoseNameEndsInATabIsFoundByThatName)
{
    // The file contains a backslash and a t inside double quotes, which YAML reads as a real tab,
    // so the agent's name ends in one.
    writeHomeFile(QStringLiteral("work/app/.claude/agents/tabbed.md"),
                  "---\nname: \"tab\\t\"\ndescription: test agent\n---\nYou help.\n");
    SessionControlRequest request = split("go");
    // Trimming would cut off the tab and miss the agent, so the name has to be tried as given too,
    // although padded names are also accepted.
    request.agent = "tab\t";
    request.callerDirectory = m_project.toStdString();

    EXPECT_EQ(tabOf(handle(request)).agentName, QStringLiteral("tab\t"));
}

TEST_F(SplitRequestsTest, AnAgentPathOutsideAnAgentsFolderIsRefusedAndNothingIsRegisteredOrWritten)
{
    // The file lies as deep as one in a project's .claude/agents folder, so counting parents alone
    // would take scratch/a for the project. The extra keys ask for codex and shared memory,
    // settings that must have no effect on disk when the path is refused.
    const QString evil = writeHomeFile(QStringLiteral("scratch/a/b/c/evil.md"),
                                       definition("evil", "defaultProvider: codex\nmemory:\n  storage: shared\n"));
    SessionControlRequest request = split("go");
    request.agent = evil.toStdString();

    const SessionControlResponse response = handle(request);
    EXPECT_FALSE(response.ok);
    const QString error = QString::fromStdString(response.error.value_or(""));
    EXPECT_TRUE(error.startsWith(QStringLiteral("not an agent file: ") + evil)) << error.toStdString();
    // Refusal has to come before registration, or the unrelated folder would stay in the list of
    // projects.
    EXPECT_TRUE(m_state->scope().projects().isEmpty());
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
    // Hidden entries are included because a .claude folder starts with a dot and would otherwise
    // be missed.
    const auto entriesOf = [this](const char* folder) {
        return QDir(home() + QLatin1Char('/') + QLatin1String(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    EXPECT_EQ(entriesOf("scratch"), QStringList {QStringLiteral("a")});
    EXPECT_EQ(entriesOf("scratch/a"), QStringList {QStringLiteral("b")})
        << "no .claude folder and no AGENTS.md next to the invented project";
}
