#include "AgentLaunchContext.h"
#include "LaunchReceipt.h"
#include "LoginShell.h"
#include "MessageCapture.h"
#include "ProcessManagerFixture.h"
#include "ShellCommandLine.h"
#include "UuidText.h"

#include <csignal>

namespace {

// One fixed identifier shared by the resume and fork tests. It differs from the session's own id,
// so finding it on a command line proves that the conversation was passed and not the session.
const QString kResumeId = QStringLiteral("0b7e3c52-4f0d-4c2e-9d5a-7a1f00c0ffee");

// The value of NAME in "NAME=value" entries, or none.
std::optional<QString> variable(const QStringList& environment, const QString& name)
{
    // The first matching entry wins if a name occurs twice.
    for (const QString& entry : environment) {
        // The equals sign is part of the match, so asking for "AB" does not find "ABC=1". For
        // "AB=1" the value starts at index 3, the name's two characters plus one. "AB=" gives an
        // empty string, which is still a value and not none.
        if (entry.startsWith(name + QLatin1Char('=')))
            return entry.mid(name.size() + 1);
    }
    return std::nullopt;
}

// Works for any result type with ok, error and value. The failure is recorded with ADD_FAILURE
// because the fatal ASSERT macros cannot be used in a function that returns a value; the test
// therefore runs on with a null id after a refused launch.
template <typename Launch>
QUuid launched(const Launch& result)
{
    if (!result.ok()) {
        ADD_FAILURE() << result.error().toStdString();
        return QUuid();
    }
    return result.value();
}

}  // namespace

// Standalone, manual, shell, creation, resumed and forked sessions over stand-in children.
class SessionLaunchersTest : public ProcessManagerFixture {
protected:
    FakeSessionTerminal* terminalOf(const QUuid& sessionId) const
    {
        // The cast is unchecked, so every terminal made for these tests has to be a
        // FakeSessionTerminal, including those from a replaced m_screens.make. A null view stays
        // null, which is why callers assert on the result first.
        return static_cast<FakeSessionTerminal*>(m_manager->terminalView(sessionId));
    }
    const PtyProcess::Launch& launchOf(const QUuid& sessionId) const
    {
        // Static, because the method returns a reference that must outlive the call.
        static const PtyProcess::Launch none;
        FakePtyProcess* child = childOf(sessionId);
        // Exactly one launch is required. A missing child, or one launched twice or not at all,
        // yields the blank launch, so the caller's comparison fails instead of reading a wrong or
        // absent entry.
        return child && child->launches.size() == 1 ? child->launches.front() : none;
    }
    // The session's command line, after the step that writes its launch receipt.
    QString commandOf(const QUuid& sessionId) const
    {
        // Three arguments are expected: -l, -c and the command line. An empty result means that
        // the launch did not have this shape.
        const QStringList arguments = launchOf(sessionId).arguments;
        // Asking for the line of an empty command gives just the receipt step. Cutting that many
        // characters off leaves the tool's own command, which holds only as long as the receipt
        // step comes first and does not depend on the command after it.
        const QString receiptStep = LaunchReceipt::commandLine(QString());
        if (arguments.size() != 3 || !arguments[2].startsWith(receiptStep))
            return QString();
        return arguments[2].mid(receiptStep.size());
    }
    // Quoted the same way as the launcher quotes words, so the result can be compared directly
    // with the start of a command line.
    QString tool(const QString& name) const { return ShellCommandLine::quoteWord(fixturesBinDirectory() + QLatin1Char('/') + name); }

    // Puts the provider first and gives everything else a neutral default, so a test names only
    // what it is about. The session runs in m_project.
    QUuid standalone(CLIProviderType provider, const AgentModel& model = AgentModel::inherit(),
                     PermissionMode permissions = PermissionMode::Default,
                     const std::optional<QString>& prompt = std::nullopt,
                     const std::optional<QString>& customFlags = std::nullopt)
    {
        return launched(m_manager->startStandalone(model, permissions, m_project, prompt, customFlags, provider));
    }

    // A stopped session of `provider` whose conversation has the known identifier.
    QUuid stoppedSessionWithIdentifier(CLIProviderType provider)
    {
        const QUuid sessionId = start(provider);
        // The identifier has to be on the record before a resume or fork is tried. The same field
        // serves Codex despite its name: the fork test resumes a Codex session and finds this
        // value after "resume".
        m_manager->process(sessionId)->setClaudeResumeId(kResumeId);
        m_manager->stop(sessionId, QStringLiteral("test"));
        return sessionId;
    }

    // Whether the helper tool is installed depends on the machine, so expectations about hook
    // settings and the session prompt variable follow this answer instead of assuming one.
    static bool helperToolPresent() { return AgentLaunchContext::installedHelperToolPath().has_value(); }
};

TEST_F(SessionLaunchersTest, StandaloneSessionsPassModelPermissionsFolderAndPromptToEachTool)
{
    // The stored default applies because the session below inherits its model. It is translated
    // for the tool: "haiku" reaches Codex as "gpt-5.4-mini".
    Settings::shared().setValue(SharedSettingKeys::defaultModel, QStringLiteral("haiku"));
    const QUuid codex = standalone(CLIProviderType::Codex, AgentModel::inherit(), PermissionMode::Default,
                                   QStringLiteral("Be brief."), QStringLiteral("--search --x 'a b'"));
    // Compares the whole line, so an extra or reordered flag fails too. The custom flags are split
    // by shell rules and quoted again: --search --x 'a b' becomes the three words "--search" "--x"
    // "a b". The prompt is absent here because Codex gets it through a file.
    EXPECT_EQ(commandOf(codex), tool(QStringLiteral("codex")) + QStringLiteral(R"( "-m" "gpt-5.4-mini" "--sandbox" "workspace-write" "-a" "on-request" "-C" ")")
                                    + m_project + QStringLiteral(R"(" "--search" "--x" "a b")"));
    EXPECT_EQ(launchOf(codex).workingDirectory, m_project);
    EXPECT_EQ(variable(launchOf(codex).environment, QStringLiteral("BRINDLOW_SESSION_ID")), UuidText::format(codex));
    // Codex reads its instructions from AGENTS.md in the working folder, so that is where the
    // prompt must turn up.
    QFile agentsMd(m_project + QStringLiteral("/AGENTS.md"));
    ASSERT_TRUE(agentsMd.open(QIODevice::ReadOnly));
    EXPECT_TRUE(agentsMd.readAll().contains("Be brief."));

    // With neither a chosen model nor a stored default, the flag has to be left out altogether so
    // that the tool picks its own model.
    Settings::shared().remove(QLatin1String(SharedSettingKeys::defaultModel.name));
    const QUuid plainCodex = standalone(CLIProviderType::Codex);
    EXPECT_FALSE(commandOf(plainCodex).contains(QStringLiteral("\"-m\""))) << commandOf(plainCodex).toStdString();

    const QUuid claude = standalone(CLIProviderType::Claude, AgentModel::from(QStringLiteral("sonnet")),
                                    PermissionMode::BypassPermissions, QStringLiteral("Review only."));
    const QString claudeCommand = commandOf(claude);
    // The expected text stops at the quote that opens the model's value. It fixes the flag's
    // position without tying the test to the name "sonnet" is passed as.
    EXPECT_TRUE(claudeCommand.startsWith(tool(QStringLiteral("claude")) + QStringLiteral(R"( "--model" ")")))
        << claudeCommand.toStdString();
    EXPECT_TRUE(claudeCommand.contains(QStringLiteral(R"("--dangerously-skip-permissions")")));
    // The line carries only a reference to the variable, and the prompt's text travels in the
    // environment. The double quotes make the shell expand it to a single word whatever spaces or
    // quotes the prompt contains.
    EXPECT_TRUE(claudeCommand.endsWith(QStringLiteral(R"("--system-prompt" "$_QUILLMERE_SYSTEM_PROMPT")")))
        << claudeCommand.toStdString();
    EXPECT_EQ(variable(launchOf(claude).environment, QStringLiteral("_QUILLMERE_SYSTEM_PROMPT")),
              QStringLiteral("Review only."));
    // A standalone session belongs to no agent, so no agent name is exported. Sessions resumed or
    // forked do get one, as the tests further down check.
    EXPECT_FALSE(variable(launchOf(claude).environment, QStringLiteral("BRINDLOW_AGENT_NAME")));
    EXPECT_FALSE(claudeCommand.contains(QStringLiteral("--append-system-prompt")));

    for (const QUuid& sessionId : {codex, claude}) {
        AgentProcess* record = m_manager->process(sessionId);
        ASSERT_TRUE(record);
        // With no agent behind it, the record uses the session's own id as its agent id.
        EXPECT_EQ(record->agentId(), sessionId);
        EXPECT_EQ(record->status(), AgentProcessStatus::running());
    }
    EXPECT_EQ(m_manager->process(codex)->cliProviderType(), CLIProviderType::Codex);
    EXPECT_EQ(m_manager->process(claude)->cliProviderType(), CLIProviderType::Claude);
    EXPECT_EQ(diagnosticsLines().first(),
              QStringLiteral("start via startStandalone(model:permissionMode:workingDirectory:systemPrompt:customFlags:"
                             "provider:) session=%1 pid=4242")
                  .arg(UuidText::format(codex)));
}

TEST_F(SessionLaunchersTest, AStandaloneClaudeSessionWithNothingChosenRunsTheToolWithItsHooksAlone)
{
    // The prompt and the flags are present but hold empty strings, unlike the defaults of
    // standalone, which are none. Both forms must lead to the same bare command, with no empty
    // argument added.
    const QUuid sessionId = standalone(CLIProviderType::Claude, AgentModel::inherit(), PermissionMode::Default,
                                       QString(), QString());
    const QString command = commandOf(sessionId);
    if (helperToolPresent())
        EXPECT_EQ(command, tool(QStringLiteral("claude")) + QStringLiteral(R"( "--settings" "$_BRINDLOW_SETTINGS")"));
    else
        EXPECT_EQ(command, tool(QStringLiteral("claude")));
    EXPECT_FALSE(variable(launchOf(sessionId).environment, QStringLiteral("_QUILLMERE_SYSTEM_PROMPT")));

    // An empty prompt must not create the instructions file either. The check relies on nothing
    // having written AGENTS.md to the project folder earlier in this test.
    const QUuid codex = standalone(CLIProviderType::Codex, AgentModel::inherit(), PermissionMode::Default, QString());
    EXPECT_TRUE(m_manager->process(codex));
    EXPECT_FALSE(QFile::exists(m_project + QStringLiteral("/AGENTS.md")));
}

TEST_F(SessionLaunchersTest, AManualCommandReachesTheLoginShellExactlyAsTyped)
{
    // Mixes quotes, a pipe, a redirection, $1 and $HOME, so that any added quoting, escaping or
    // early expansion would change the text.
    const QString typed = QStringLiteral(R"(grep -r "TODO" src | awk '{print $1}' > "out file.txt"; echo $HOME)");
    const QUuid sessionId = launched(m_manager->startManual(typed, m_project));
    const PtyProcess::Launch& launch = launchOf(sessionId);
    EXPECT_EQ(launch.program, QStringLiteral("/bin/bash"));
    // The typed text is the third argument as a whole, with nothing but the receipt step before
    // it. The login shell is the one to interpret it.
    EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("-l"), QStringLiteral("-c"), LaunchReceipt::commandLine(typed)}));
    EXPECT_EQ(launch.workingDirectory, m_project);
    EXPECT_EQ(variable(launch.environment, QStringLiteral("BRINDLOW_SESSION_ID")), UuidText::format(sessionId));
    EXPECT_EQ(variable(launch.environment, QStringLiteral("BRINDLOW_SESSION_PROMPT")).has_value(), helperToolPresent());

    AgentProcess* record = m_manager->process(sessionId);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->agentId(), sessionId);
    EXPECT_EQ(record->cliProviderType(), CLIProviderType::Claude);
    // Starting counts as an interaction. Exact equality works because the test clock stands still
    // between the launch and this check.
    EXPECT_EQ(m_manager->lastInteraction(sessionId), m_clock.now());
    EXPECT_TRUE(m_manager->isIdleTimerActive());
    // No probe: only the idle check waits on the clock.
    EXPECT_EQ(m_clock.pendingCount(), 1);
}

TEST_F(SessionLaunchersTest, TheChildStartsAtItsScreensSizeOrTheTerminalDefault)
{
    // The first row's 40 by 132 must arrive unchanged; a screen that does not know its size yet
    // gives 24 rows and 80 columns.
    const struct {
        std::optional<SessionTerminal::WindowSize> screen;
        int rows;
        int columns;
    } cases[] = {
        {SessionTerminal::WindowSize{40, 132}, 40, 132},
        {std::nullopt, 24, 80},
    };
    for (const auto& testCase : cases) {
        // The terminal is created inside startManual, so its size has to be set by the factory and
        // not afterwards. The size is captured by value because the factory stays installed after
        // the loop and its table are gone.
        m_screens.make = [this, screen = testCase.screen] {
            auto* terminal = new FakeSessionTerminal;
            terminal->size = screen;
            m_fakes.push_back(terminal);
            return terminal;
        };
        const PtyProcess::Launch& launch = launchOf(launched(m_manager->startManual(QStringLiteral("true"), m_project)));
        EXPECT_EQ(launch.rows, testCase.rows);
        EXPECT_EQ(launch.columns, testCase.columns);
    }
}

TEST_F(SessionLaunchersTest, AShellTerminalRunsTheChosenShellAndTypesItsFirstInputLater)
{
    struct Case {
        std::optional<QString> folder;
        std::optional<QString> command;
        QByteArray typed;
    };
    const QString quoteFolder = home() + QStringLiteral("/it's");
    QDir().mkpath(quoteFolder);
    // Inside single quotes a quote cannot be escaped, so it is written as close, escaped quote,
    // reopen: it's becomes it'\''s.
    const QByteArray quoteFolderTyped = (home() + QStringLiteral("/it'\\''s")).toUtf8();
    // An empty command counts as none, so the first two rows type the same. A folder without a
    // command ends in clear, a command without a folder is typed alone, and with neither nothing
    // is sent. The && keeps the command from running when the folder cannot be entered.
    const std::vector<Case> cases {
        {quoteFolder, std::nullopt, "cd '" + quoteFolderTyped + "' && clear\n"},
        {quoteFolder, QString(), "cd '" + quoteFolderTyped + "' && clear\n"},
        {m_project, QStringLiteral("make test"), "cd '" + m_project.toUtf8() + "' && make test\n"},
        {std::nullopt, QStringLiteral("htop"), "htop\n"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& testCase : cases) {
        const QUuid sessionId = launched(m_manager->startShellTerminal(ShellType::Bash, testCase.folder, testCase.command));
        FakeSessionTerminal* terminal = terminalOf(sessionId);
        ASSERT_TRUE(terminal);
        const PtyProcess::Launch& launch = launchOf(sessionId);
        EXPECT_EQ(launch.program, QStringLiteral("/bin/bash"));
        EXPECT_EQ(launch.arguments, QStringList{QStringLiteral("-l")});
        // Without a folder the shell starts in the home folder, not in the app's own working folder.
        EXPECT_EQ(launch.workingDirectory, testCase.folder.value_or(home()));
        // A plain shell is not tied to an agent tool, so unlike a manual command it gets no
        // session id in its environment.
        EXPECT_FALSE(variable(launch.environment, QStringLiteral("BRINDLOW_SESSION_ID")));
        // Stops one step short of the delay to show that nothing is typed early; the single step
        // after it must then be enough.
        m_clock.advance(AgentProcessManager::shellFirstInputDelay.count() - 1);
        EXPECT_TRUE(terminal->sent.isEmpty());
        m_clock.advance(1);
        EXPECT_EQ(terminal->sent, testCase.typed) << testCase.typed.toStdString();
    }

    const QUuid zsh = launched(m_manager->startShellTerminal(ShellType::Zsh, std::nullopt, QStringLiteral("ls")));
    // zsh where it is installed, else the usual fallback; the session keeps asking for zsh.
    EXPECT_EQ(launchOf(zsh).program, LoginShell::runnableShell(QStringLiteral("/bin/zsh")));
    EXPECT_EQ(diagnosticsLines().last(),
              QStringLiteral("start via startShellTerminal(shell:workingDirectory:command:) session=%1 pid=4242")
                  .arg(UuidText::format(zsh)));
    // A session that ends before its first input gets nothing typed.
    QPointer<FakeSessionTerminal> removed = terminalOf(zsh);
    m_manager->removeProcess(zsh);
    m_clock.advance(AgentProcessManager::shellFirstInputDelay);
    settle();
    EXPECT_TRUE(removed.isNull());
}

TEST_F(SessionLaunchersTest, OnlyStandaloneAndManualSessionsAreRefusedAtTheLimitButAllCountAgainstIt)
{
    Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, 1);
    // A shell terminal takes the only slot, which shows that it counts against the limit.
    launched(m_manager->startShellTerminal(ShellType::Bash, std::nullopt, std::nullopt));

    const auto standaloneResult = m_manager->startStandalone(AgentModel::inherit(), PermissionMode::Default, m_project,
                                                             std::nullopt, std::nullopt, CLIProviderType::Claude);
    const auto manualResult = m_manager->startManual(QStringLiteral("ls"), std::nullopt);
    const auto agentResult = m_manager->start(agent(), std::nullopt, std::nullopt, CLIProviderType::Claude);
    // Starting an agent is refused as well, for the same reason as the other two. The result must
    // be known to have failed before its reason is read.
    for (const auto* result : {&standaloneResult, &manualResult, &agentResult}) {
        ASSERT_FALSE(result->ok());
        EXPECT_EQ(result->reason().kind, ProcessManagerError::Kind::ConcurrencyLimitReached);
    }

    CreationSession creation;
    creation.targetDirectory = m_project + QStringLiteral("/.claude/agents");
    launched(m_manager->startCreationSession(creation, QStringLiteral("Write an agent.")));
    // The shell and the creation session make two. The three refused launches must have left
    // neither a record nor a terminal behind.
    EXPECT_EQ(m_manager->processes().size(), 2);
    EXPECT_EQ(m_manager->terminalViewSessionIds().size(), 2);
}

TEST_F(SessionLaunchersTest, ACreationSessionRunsClaudeInTheRootOfItsTarget)
{
    CreationSession creation;
    creation.targetDirectory = m_project + QStringLiteral("/.codex/agents");
    const QUuid sessionId = launched(m_manager->startCreationSession(creation, QStringLiteral("Write a reviewer.")));
    // The caller's CreationSession already has an id and the session takes it over, so the two can
    // be matched without a lookup.
    EXPECT_EQ(sessionId, creation.id);
    const PtyProcess::Launch& launch = launchOf(sessionId);
    // The folder is the target without its last two parts: from m_project/.codex/agents it is
    // m_project. The tool is still Claude, even though the target belongs to Codex.
    EXPECT_EQ(launch.workingDirectory, m_project);
    // The full comparison also shows that no hook settings are passed, which fits the session id
    // missing from the environment below.
    EXPECT_EQ(commandOf(sessionId),
              tool(QStringLiteral("claude"))
                  + QStringLiteral(R"( "--model" "opus" "--system-prompt" "$_QUILLMERE_SYSTEM_PROMPT")"));
    EXPECT_EQ(variable(launch.environment, QStringLiteral("_QUILLMERE_SYSTEM_PROMPT")), QStringLiteral("Write a reviewer."));
    EXPECT_FALSE(variable(launch.environment, QStringLiteral("BRINDLOW_SESSION_ID")));
    EXPECT_EQ(m_manager->process(sessionId)->agentId(), sessionId);
}

TEST_F(SessionLaunchersTest, ResumingRunsTheKnownConversationAgainUnderTheSameSession)
{
    const QUuid sessionId = stoppedSessionWithIdentifier(CLIProviderType::Claude);
    AgentProcess* record = m_manager->process(sessionId);
    const QDateTime firstStart = record->startedAt();
    QPointer<FakeSessionTerminal> oldTerminal = terminalOf(sessionId);
    // Separates the resume from the first start, so a last interaction equal to now can only come
    // from the resume.
    m_clock.advance(5000);

    // The agent carries a permission mode, a model and a flag. Of these only the permission mode
    // may reach the resumed command; the checks below require that --model and --never are absent.
    Agent bypassing = agent(QStringLiteral("--never"));
    bypassing.permissionMode = PermissionMode::BypassPermissions;
    bypassing.model = AgentModel::from(QStringLiteral("opus"));
    ASSERT_TRUE(m_manager->resume(sessionId, bypassing, QStringLiteral("Remember X."), m_project, std::nullopt).ok());

    FakeSessionTerminal* terminal = terminalOf(sessionId);
    ASSERT_TRUE(terminal);
    EXPECT_NE(terminal, oldTerminal.data());
    // The replaced terminal may be destroyed at once or later. If it still exists, it must at
    // least be detached so that it no longer acts for the session.
    EXPECT_TRUE(oldTerminal.isNull() || oldTerminal->detached);
    const QString command = commandOf(sessionId);
    EXPECT_TRUE(command.startsWith(tool(QStringLiteral("claude")) + QStringLiteral(R"( "--resume" ")") + kResumeId
                                   + QStringLiteral(R"(" "--dangerously-skip-permissions")")))
        << command.toStdString();
    EXPECT_FALSE(command.contains(QStringLiteral("--model")));
    EXPECT_FALSE(command.contains(QStringLiteral("--never")));
    EXPECT_EQ(launchOf(sessionId).workingDirectory, m_project);
    EXPECT_EQ(variable(launchOf(sessionId).environment, QStringLiteral("BRINDLOW_SESSION_ID")), UuidText::format(sessionId));
    EXPECT_EQ(variable(launchOf(sessionId).environment, QStringLiteral("BRINDLOW_AGENT_NAME")), QStringLiteral("reviewer"));

    // The record is reused and not replaced, so pointers to it survive a resume. The stop time is
    // cleared while the first start time and the conversation identifier stay.
    EXPECT_EQ(m_manager->process(sessionId), record);
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::running());
    EXPECT_FALSE(record->stoppedAt());
    EXPECT_EQ(record->startedAt(), firstStart);
    EXPECT_EQ(record->claudeResumeId(), kResumeId);
    EXPECT_EQ(m_manager->lastInteraction(sessionId), m_clock.now());
    EXPECT_EQ(diagnosticsLines().last(),
              QStringLiteral("start via resume(sessionId:agent:memoryContext:workingDirectory:memoryDbPath:) "
                             "session=%1 pid=4242")
                  .arg(UuidText::format(sessionId)));

    // The exit of the replaced terminal's child no longer counts for the session.
    if (oldTerminal)
        oldTerminal->onProcessTerminated(0);
    settle();
    EXPECT_TRUE(m_manager->isRunning(sessionId));
}

TEST_F(SessionLaunchersTest, ResumingARunningSessionStopsItsChildFirst)
{
    const QUuid sessionId = start();
    m_manager->process(sessionId)->setClaudeResumeId(kResumeId);
    FakePtyProcess* running = childOf(sessionId);
    ASSERT_TRUE(m_manager->resume(sessionId, std::nullopt, std::nullopt, m_project, std::nullopt).ok());
    // Comparing the whole list means that one SIGTERM was sent and nothing else. It goes to the
    // process group, so it reaches the tool as well as the login shell that started it.
    EXPECT_EQ(running->sentSignals, std::vector<int>{SIGTERM});
    EXPECT_EQ(running->signalTargets, std::vector<PtyProcess::SignalTarget>{PtyProcess::SignalTarget::ProcessGroup});
    EXPECT_NE(childOf(sessionId), running);
    EXPECT_TRUE(m_manager->isRunning(sessionId));
}

TEST_F(SessionLaunchersTest, ASessionWithoutIdentifierIsNeitherResumedNorForked)
{
    const QUuid sessionId = start();
    m_manager->stop(sessionId, QStringLiteral("test"));
    FakeSessionTerminal* terminal = terminalOf(sessionId);
    // A known session without an identifier and an id the manager has never seen must get the same
    // answer.
    for (const QUuid& id : {sessionId, QUuid::createUuid()}) {
        const auto resumed = m_manager->resume(id, std::nullopt, std::nullopt, m_project, std::nullopt);
        ASSERT_FALSE(resumed.ok());
        EXPECT_EQ(resumed.error(), QStringLiteral("No resume ID available for this session."));
        const auto forked = m_manager->forkSession(id, std::nullopt, std::nullopt, m_project, std::nullopt);
        ASSERT_TRUE(!forked.ok());
        EXPECT_EQ(forked.reason().kind, ProcessManagerError::Kind::NoResumeId);
    }
    // The refusal has to come before anything is torn down: the stopped session keeps its
    // terminal, and no new record appears.
    EXPECT_EQ(terminalOf(sessionId), terminal);
    EXPECT_EQ(m_manager->processes().size(), 1);
    EXPECT_EQ(m_manager->terminalViewSessionIds().size(), 1);
}

TEST_F(SessionLaunchersTest, ForksContinueAConversationInANewSessionOfEachTool)
{
    Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, 1);
    const QUuid claudeSource = stoppedSessionWithIdentifier(CLIProviderType::Claude);
    const QUuid sourceAgent = m_manager->process(claudeSource)->agentId();
    // The order matters with a limit of 1. The source needs the slot to start and frees it by
    // stopping; only then may the shell occupy it, since an agent's start would be refused from
    // here on.
    launched(m_manager->startShellTerminal(ShellType::Bash, std::nullopt, std::nullopt));
    // The limit is reached, yet forks still start.
    const QUuid claudeFork =
        launched(m_manager->forkSession(claudeSource, std::nullopt, std::nullopt, m_project, std::nullopt));
    EXPECT_NE(claudeFork, claudeSource);
    EXPECT_TRUE(commandOf(claudeFork).startsWith(tool(QStringLiteral("claude")) + QStringLiteral(R"( "--resume" ")")
                                                 + kResumeId + QStringLiteral(R"(" "--fork-session")")))
        << commandOf(claudeFork).toStdString();
    // No agent is given for the fork, and the name exported is then "main".
    EXPECT_EQ(variable(launchOf(claudeFork).environment, QStringLiteral("BRINDLOW_AGENT_NAME")), QStringLiteral("main"));
    EXPECT_FALSE(commandOf(claudeFork).contains(QStringLiteral("--dangerously-skip-permissions")));
    AgentProcess* forkRecord = m_manager->process(claudeFork);
    // The fork stays with the source's agent, but does not copy the conversation identifier: it
    // continues in a conversation of its own, and resuming it under the old identifier would
    // reopen the source's.
    EXPECT_EQ(forkRecord->agentId(), sourceAgent);
    EXPECT_FALSE(forkRecord->claudeResumeId());
    EXPECT_EQ(m_manager->status(claudeSource), AgentProcessStatus::stopped());

    // The limit is lifted because the Codex source further down begins with an ordinary start,
    // which would be refused.
    Settings::shared().remove(QLatin1String(SharedSettingKeys::maxConcurrentAgents.name));
    const QUuid historyAgent = QUuid::createUuid();
    // Needs no source session: the conversation identifier, agent id and provider are all passed
    // in, so a past conversation without a record can be forked.
    const QUuid codexFork = launched(m_manager->forkFromHistory(kResumeId, historyAgent, std::nullopt,
                                                                QStringLiteral("Memory block."), m_project,
                                                                std::nullopt, CLIProviderType::Codex));
    // Codex takes fork as a subcommand followed by the identifier, where Claude takes --resume
    // with an additional --fork-session flag.
    EXPECT_TRUE(commandOf(codexFork).startsWith(tool(QStringLiteral("codex")) + QStringLiteral(R"( "fork" ")") + kResumeId
                                                + QStringLiteral(R"(" "-C" ")") + m_project + QLatin1Char('"')))
        << commandOf(codexFork).toStdString();
    EXPECT_EQ(m_manager->process(codexFork)->agentId(), historyAgent);
    EXPECT_EQ(m_manager->process(codexFork)->cliProviderType(), CLIProviderType::Codex);
    QFile agentsMd(m_project + QStringLiteral("/AGENTS.md"));
    ASSERT_TRUE(agentsMd.open(QIODevice::ReadOnly));
    const QByteArray agentsText = agentsMd.readAll();
    EXPECT_TRUE(agentsText.contains("Memory block."));
    EXPECT_EQ(diagnosticsLines().last(),
              QStringLiteral("start via forkFromHistory(resumeId:agentId:agent:memoryContext:workingDirectory:"
                             "memoryDbPath:provider:) session=%1 pid=4242")
                  .arg(UuidText::format(codexFork)));

    const QUuid codexSource = stoppedSessionWithIdentifier(CLIProviderType::Codex);
    ASSERT_TRUE(m_manager->resume(codexSource, std::nullopt, std::nullopt, m_project, std::nullopt).ok());
    EXPECT_TRUE(commandOf(codexSource).startsWith(tool(QStringLiteral("codex")) + QStringLiteral(R"( "resume" ")")
                                                  + kResumeId + QStringLiteral(R"(" "-C")")))
        << commandOf(codexSource).toStdString();
}

TEST_F(SessionLaunchersTest, ACshFamilyLoginShellGivesWayToAPosixShellWithALogLine)
{
    // Like the real one, the stand-in takes -l only as its single option.
    const QString tcsh = writeHomeFile(QStringLiteral("bin/tcsh"), "#!/bin/sh\necho \"Unknown option: \\`-l'\" >&2\nexit 1\n");
    // Qt keeps one hexadecimal digit each for owner, user, group and others. In 0x7755 the first
    // two may read, write and execute, the last two read and execute, so the script can be run.
    QFile::setPermissions(tcsh, QFileDevice::Permissions(0x7755));
    setEnvironment("SHELL", tcsh.toUtf8());
    // Which shell is chosen depends on the machine, so it is asked for and not spelled out. The
    // assertion makes sure that a replacement took place; otherwise the comparisons below would
    // prove nothing.
    const QString posix = LoginShell::program();
    ASSERT_NE(posix, tcsh);

    MessageCapture capture;
    const QUuid agentSession = start();
    const QUuid manual = launched(m_manager->startManual(QStringLiteral("ls"), m_project));
    // The local variable hides the method of the same name from its own initializer on, hence the
    // explicit this.
    const QUuid standalone = this->standalone(CLIProviderType::Codex);
    for (const QUuid& sessionId : {agentSession, manual, standalone}) {
        EXPECT_EQ(launchOf(sessionId).program, posix);
        EXPECT_TRUE(capture.messages().contains(
            QStringLiteral("[AgentProcessManager] SHELL %1 cannot run a command line with -l -c; session %2 runs in %3 "
                           "instead")
                .arg(tcsh, UuidText::format(sessionId), posix)))
            << capture.messages().join(QLatin1Char('\n')).toStdString();
    }

    // SHELL is changed while the manager is alive and the next launch must follow it, so the
    // choice may not be cached from an earlier session.
    setEnvironment("SHELL", "/bin/bash");
    const QUuid plain = start();
    EXPECT_EQ(launchOf(plain).program, QStringLiteral("/bin/bash"));
    EXPECT_FALSE(capture.messages().join(QLatin1Char('\n')).contains(UuidText::format(plain)));
}

TEST_F(SessionLaunchersTest, EachLaunchNamesAFreshReceiptThatIsDeletedWithItsSession)
{
    const QUuid first = start();
    const QUuid second = start();
    // Reads the receipt's path from the environment of the recorded launch. A launch without the
    // variable gives an empty string, which the first assertion below rejects.
    const auto receiptOf = [this](const QUuid& sessionId) {
        return variable(launchOf(sessionId).environment, LaunchReceipt::variableName).value_or(QString());
    };
    ASSERT_FALSE(receiptOf(first).isEmpty());
    EXPECT_NE(receiptOf(first), receiptOf(second));
    EXPECT_TRUE(receiptOf(first).startsWith(home() + QStringLiteral("/run/Brindlow/launch-receipts/")))
        << receiptOf(first).toStdString();

    // The stand-in terminal's shell wrote both; each goes with its session's end or removal.
    ASSERT_TRUE(QFile::exists(receiptOf(first)) && QFile::exists(receiptOf(second)));
    m_manager->removeProcess(first);
    EXPECT_FALSE(QFile::exists(receiptOf(first)));
    // This session ends by its child's exit and not by removal, the other way a receipt has to
    // disappear. Its shell did reach the command, so no notice may be shown.
    terminalOf(second)->onProcessTerminated(0);
    settle();
    EXPECT_FALSE(QFile::exists(receiptOf(second)));
    EXPECT_TRUE(terminalOf(second)->notices.isEmpty());

    // Those of sessions still running go with the manager.
    const QString running = receiptOf(start());
    ASSERT_TRUE(QFile::exists(running));
    m_manager.reset();
    EXPECT_FALSE(QFile::exists(running));
}

TEST_F(SessionLaunchersTest, OnlyAShellThatEndedOnItsOwnBeforeTheCommandIsReported)
{
    // Has to be replaced before the sessions start, as each start takes its child from here. These
    // children stand for a shell that ends before the command, and their pid is the one expected
    // in the diagnostics line.
    m_manager->ptyFactory = [this]() -> std::unique_ptr<PtyProcess> {
        auto child = std::make_unique<FakePtyProcess>(m_clock);
        child->pid = 4242;
        child->shellReachesCommand = false;
        return child;
    };
    MessageCapture capture;
    const QUuid failed = start();
    const QUuid stopped = start();
    // Stopped before its child's exit is delivered, so that at the exit the manager already knows
    // the end was wanted. Both sessions then get the same exit, and only the stop tells them
    // apart.
    m_manager->stop(stopped, QStringLiteral("closeTab"));
    // The value is a raw wait status, which holds the exit code in its second byte: 256 / 256 = 1,
    // the "exit 1" in the diagnostics line.
    for (const QUuid& sessionId : {failed, stopped})
        terminalOf(sessionId)->onProcessTerminated(256);
    settle();

    // Comparing the whole list shows that the notice appears exactly once.
    EXPECT_EQ(terminalOf(failed)->notices,
              QStringList {"[Brindlow] The login shell /bin/bash ended before it ran this session's command; its own "
                           "message, if any, is above. Set SHELL to a POSIX shell such as bash, zsh or sh and make sure "
                           "its login profile finishes, then start the session again."});
    EXPECT_TRUE(capture.messages().contains(
        QStringLiteral("[AgentProcessManager] session %1: the login shell /bin/bash ended before it ran the session's "
                       "command")
            .arg(UuidText::format(failed))));
    EXPECT_TRUE(diagnosticsLines().contains(
        QStringLiteral("login shell /bin/bash ended before the command line session=%1 pid=4242 raw 256 = exit 1")
            .arg(UuidText::format(failed))));
    // Stopped on purpose, a session may end before its shell got anywhere: nothing to explain.
    EXPECT_TRUE(terminalOf(stopped)->notices.isEmpty());
    // The search includes the message's wording because the session's id alone also occurs in the
    // line logged for its start.
    EXPECT_FALSE(diagnosticsLines().join(QLatin1Char('\n')).contains(QStringLiteral("login shell /bin/bash ended before the command line session=") + UuidText::format(stopped)));
}
