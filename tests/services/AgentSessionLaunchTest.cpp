/*
 * Runs sessions of the process manager as real child processes on pseudo-terminals and checks what
 * reaches the screen, the callbacks and the diagnostics log. SetUp connects three manager
 * callbacks to lists, so a test starts a session, waits until text or a termination has arrived,
 * and compares what was recorded. Two kinds of time are in play: the children need real time,
 * which QTest::qWaitFor spends with the event loop running, while the manager's own delays are
 * moved on with m_clock.advance. Process groups are counted through /proc, so the tests need
 * Linux.
 */
#include "ProcessManagerFixture.h"
#include "ResumeIdentifier.h"
#include "TranscriptLocator.h"
#include "UuidText.h"

#include <QDir>
#include <QRegularExpression>

#include <csignal>

namespace {

// Upper bound for one wait on a real process. qWaitFor returns as soon as its condition holds, so
// a passing test does not spend the 20 s.
constexpr int kWaitMs = 20000;

// The processes of a group that have not ended (zombies waiting for their parent do not count).
int liveGroupMembers(pid_t group)
{
    int members = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Entries such as /proc/sys have no stat file and are skipped at the open, and so is a
        // process that ended after the folder was listed.
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command name stands in parentheses and may itself contain spaces or ')', so the
        // split starts after the last ')'. From "42 (a b) S 1 42 ..." it leaves "S 1 42 ...", with
        // the state at index 0 and the process group at index 2.
        const QByteArray line = stat.readAll();
        // After the command name: state, parent, process group.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // An empty read gives fewer than three fields, and the size test keeps at(2) in range
        // then. A zombie keeps its stat entry until it is reaped; counting it could keep a wait
        // for zero members from ending.
        if (fields.size() > 2 && fields.at(2).toInt() == group && fields.at(0) != "Z")
            ++members;
    }
    return members;
}

}  // namespace

// Sessions of the stand-in tools on real pseudo-terminals, through the login shell.
class AgentSessionLaunchTest : public ProcessManagerFixture {
protected:
    void SetUp() override
    {
        // The callbacks are set after the base set-up and before a test starts a session, so no
        // early event goes unrecorded.
        ProcessManagerFixture::SetUp();
        usePtyTerminals();
        m_manager->onResumeIdDetected = [this](const QUuid&, const QString& resumeId) { m_detected << resumeId; };
        m_manager->onStatusChanged = [this](const QUuid&, const AgentProcessStatus& status) { m_statuses.push_back(status); };
        m_manager->onSessionTerminated = [this](const QUuid&, const std::optional<QString>& text,
                                                const std::optional<QUuid>& agentId) {
            m_terminations.push_back({text, agentId});
        };
    }

    // The callbacks hold this and append to the lists below. The manager is inherited and would
    // outlive those lists in the destructor, so it has to go here, while they still exist.
    void TearDown() override
    {
        // Sessions a failed test left running end with their terminals.
        m_manager.reset();
        ProcessManagerFixture::TearDown();
    }

    // A missing text reads as an empty string, so a condition on it is simply false and the wait
    // goes on.
    QString text(const QUuid& sessionId) { return m_manager->getTerminalText(sessionId).value_or(QString()); }
    // The stand-in prints "> " when it waits for input.
    bool waitUntilReady(const QUuid& sessionId)
    {
        // Only the end of the text counts: a prompt that was already answered and has output after
        // it does not match.
        return QTest::qWaitFor([&] { return text(sessionId).endsWith(QStringLiteral("> ")); }, kWaitMs);
    }
    // Lists the transcripts of m_project by file name without the suffix, so "abc.jsonl" gives
    // "abc". A folder that does not exist yet gives an empty list.
    QStringList transcriptIds() const
    {
        const QString folder = home() + QStringLiteral("/.claude/projects/") + TranscriptLocator::claudeFolderName(m_project);
        QStringList ids;
        for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files))
            ids << file.completeBaseName();
        return ids;
    }

    // The arguments of one onSessionTerminated call; either part can be absent. The session id is
    // not kept, so a test with several sessions can count the entries but not match them by
    // session.
    struct Termination {
        std::optional<QString> text;
        std::optional<QUuid> agentId;
    };
    // One entry for each report, so a size of 1 also shows that the identifier was not reported
    // twice.
    QStringList m_detected;
    std::vector<AgentProcessStatus> m_statuses;
    std::vector<Termination> m_terminations;
};

// Follows one session from launch to removal. The identifier has to come from the printed output
// here, because it is awaited before m_clock has moved and the probe searches only after 3000 ms
// on that clock.
TEST_F(AgentSessionLaunchTest, AnAgentSessionRunsWaitsForInputLearnsItsIdentifierAndRecordsItsExit)
{
    const Agent reviewer = agent();
    const QUuid sessionId = start(reviewer);
    AgentProcess* process = m_manager->process(sessionId);
    ASSERT_TRUE(process);
    EXPECT_EQ(process->status(), AgentProcessStatus::running());
    // Copied now because the log lines at the end are compared after the manager has forgotten the
    // record.
    const qint32 pid = process->pid();
    EXPECT_GT(pid, 0);

    ASSERT_TRUE(waitUntilReady(sessionId)) << text(sessionId).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_detected.isEmpty(); }, kWaitMs));
    // The stand-in wrote its transcript where the real tool does, named by the identifier it printed.
    EXPECT_EQ(transcriptIds(), QStringList{m_detected.first()});
    EXPECT_TRUE(ResumeIdentifier::isValid(m_detected.first()));
    EXPECT_EQ(process->claudeResumeId(), m_detected.first());

    // The clock has stood still since the launch, so all output so far carries the same time.
    // After 2000 ms of silence the turn is still open; at 3000 ms it ends.
    m_clock.advance(2000);
    EXPECT_EQ(process->status(), AgentProcessStatus::running());
    m_clock.advance(1000);
    EXPECT_EQ(process->status(), AgentProcessStatus::waitingForInput());
    // The launch itself reports no status, so the change to waiting is the only entry.
    EXPECT_EQ(m_statuses, std::vector<AgentProcessStatus>{AgentProcessStatus::waitingForInput()});
    // The probe's first search finds the identifier already known.
    EXPECT_EQ(m_detected.size(), 1);

    m_manager->terminalView(sessionId)->sendText(QStringLiteral("/exit 3\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_terminations.empty(); }, kWaitMs));
    // The status has the form waitpid delivers, with the exit code in the second byte: exit 3 is 3
    // << 8 = 768, the raw number in the log line below.
    EXPECT_EQ(process->status(), AgentProcessStatus::stopped(3 << 8));
    EXPECT_EQ(process->stoppedAt(), m_clock.now());
    EXPECT_EQ(m_terminations.size(), 1u);
    ASSERT_TRUE(m_terminations[0].text);
    EXPECT_TRUE(m_terminations[0].text->contains(QStringLiteral("claude --resume ") + m_detected.first()));
    EXPECT_EQ(m_terminations[0].agentId, reviewer.id);

    // The record and its terminal stay for 3000 ms after this call: present at 2999 ms, gone one
    // millisecond later.
    m_manager->removeProcessLater(sessionId);
    m_clock.advance(2999);
    EXPECT_TRUE(m_manager->process(sessionId));
    m_clock.advance(1);
    EXPECT_FALSE(m_manager->process(sessionId));
    EXPECT_FALSE(m_manager->terminalView(sessionId));

    const QString session = UuidText::format(sessionId);
    // The exit counts as spontaneous because nobody called stop, and stillActive is false because
    // the exit was recorded before the removal.
    EXPECT_EQ(diagnosticsLines(),
              (QStringList{
                  QStringLiteral("start via start(agent:memoryContext:memoryDbPath:provider:) session=%1 pid=%2").arg(session).arg(pid),
                  QStringLiteral("terminated (SPONTANEOUS) session=%1 pid=%2 raw 768 = exit 3").arg(session).arg(pid),
                  QStringLiteral("removeProcess session=%1 pid=%2 stillActive=false").arg(session).arg(pid),
              }));
}

TEST_F(AgentSessionLaunchTest, ATranscriptGivesTheIdentifierWhenTheOutputHasNone)
{
    const QUuid sessionId = start(agent(QStringLiteral("--stand-in-no-resume-line")));
    ASSERT_TRUE(waitUntilReady(sessionId)) << text(sessionId).toStdString();
    // Gives a report that is still queued the chance to arrive; without it the empty list would
    // prove little.
    settle();
    EXPECT_TRUE(m_detected.isEmpty());
    ASSERT_EQ(transcriptIds().size(), 1);

    // The probe's first search is due 3000 ms after the launch and takes the name of the one
    // transcript in the folder.
    m_clock.advance(3000);
    EXPECT_EQ(m_detected, transcriptIds());
    EXPECT_EQ(m_manager->process(sessionId)->claudeResumeId(), transcriptIds().first());
    m_manager->stop(sessionId, QStringLiteral("closeTab"));
    // The exit is awaited so that the real child does not run on into TearDown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_terminations.empty(); }, kWaitMs));
}

TEST_F(AgentSessionLaunchTest, StoppingASessionEndsEveryProcessOfItsGroup)
{
    const QUuid sessionId = start(agent(QStringLiteral("--stand-in-child")));
    ASSERT_TRUE(waitUntilReady(sessionId)) << text(sessionId).toStdString();
    // The child leads its own process group, so its pid is also the number of the group.
    const pid_t group = m_manager->process(sessionId)->pid();
    // With only the leader in the group, the count of zero at the end would not show that the
    // signal reached the other members.
    ASSERT_GE(liveGroupMembers(group), 2);

    m_manager->stop(sessionId, QStringLiteral("closeTab"));
    // stop marks the session as stopped at once, without an exit status. The status comes with the
    // termination, so it is checked after the wait.
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::stopped());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_terminations.empty(); }, kWaitMs));
    EXPECT_TRUE(m_manager->status(sessionId).exitStatus());
    // Polled separately because other members may end later than the leader, whose exit has
    // already been reported.
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveGroupMembers(group) == 0; }, kWaitMs)) << liveGroupMembers(group);

    const QStringList lines = diagnosticsLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("SIGTERM (reason: closeTab) session="))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("terminated (after stop) session="))) << lines[2].toStdString();
}


// The session, not its screen, owns the pseudo-terminal: a window that ended the terminal first leaves
// nothing running once the session is forgotten, or once the manager goes.
TEST_F(AgentSessionLaunchTest, AForgottenSessionHangsUpItsChildAlsoAfterItsScreenWasEnded)
{
    // exec puts sleep in the place of the shell. It would last 300 s, far beyond kWaitMs, so a
    // group that empties in time was ended by the manager.
    const QUuid forgotten = (m_manager->startManual(QStringLiteral("echo up; exec sleep 300"), m_project)).value();
    const QUuid leftOpen = (m_manager->startManual(QStringLiteral("echo up; exec sleep 300"), m_project)).value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(forgotten).contains(QStringLiteral("up")); }, kWaitMs));
    const pid_t forgottenGroup = m_manager->process(forgotten)->pid();
    const pid_t leftOpenGroup = m_manager->process(leftOpen)->pid();
    // Both screens end here while their sessions stay registered with the manager.
    delete m_manager->terminalView(forgotten)->lifetimeObject();
    delete m_manager->terminalView(leftOpen)->lifetimeObject();

    m_manager->removeProcess(forgotten);
    // Runs outstanding deleteLater calls now; otherwise they wait until control returns to an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveGroupMembers(forgottenGroup) == 0; }, kWaitMs));
    // The second session shows that losing the screen alone does not end the child; that takes the
    // removal or, below, the end of the manager.
    EXPECT_GE(liveGroupMembers(leftOpenGroup), 1);

    m_manager.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveGroupMembers(leftOpenGroup) == 0; }, kWaitMs));
}
TEST_F(AgentSessionLaunchTest, ACodexSessionFindsItsTranscriptInTheDayFolder)
{
    const QUuid sessionId = start(CLIProviderType::Codex);
    ASSERT_TRUE(waitUntilReady(sessionId)) << text(sessionId).toStdString();
    m_clock.advance(3000);
    // Only the count is checked at this point. The value is compared later with the "codex resume"
    // line in the final text.
    ASSERT_EQ(m_detected.size(), 1);
    m_manager->terminalView(sessionId)->sendText(QStringLiteral("/exit\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_terminations.empty(); }, kWaitMs));
    EXPECT_TRUE(m_terminations[0].text->contains(QStringLiteral("codex resume ") + m_detected.first()));
    // "/exit" without a number gives exit code 0, whose wait status is 0 as well.
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::stopped(0));
}

TEST_F(AgentSessionLaunchTest, ALoginShellThatCannotStartLeavesNothingBehind)
{
    // A shell that does not exist makes start itself fail. A shell that starts and then gives up
    // counts as a launched session instead.
    setEnvironment("SHELL", "/nonexistent/zsh");
    const AgentProcessManager::LaunchResult result = m_manager->start(agent(), std::nullopt, std::nullopt,
                                                                      CLIProviderType::Claude);
    ASSERT_TRUE(!result.ok());
    const ProcessManagerError& error = result.reason();
    EXPECT_EQ(error.kind, ProcessManagerError::Kind::StartFailed);
    EXPECT_TRUE(failureOf(error).message.contains(QStringLiteral("/nonexistent/zsh"))) << failureOf(error).message.toStdString();
    // The caller got no session id, so it could not clean up a record, terminal or timer left
    // behind.
    EXPECT_TRUE(m_manager->processes().isEmpty());
    EXPECT_TRUE(m_manager->terminalViewSessionIds().isEmpty());
    EXPECT_FALSE(m_manager->isIdleTimerActive());
}

TEST_F(AgentSessionLaunchTest, APlainShellTypesItsFirstCommandInTheChosenFolder)
{
    const QUuid sessionId = (
        m_manager->startShellTerminal(ShellType::Bash, m_project, QStringLiteral("echo \"in $(basename \"$PWD\")\" $((40+2))"))).value();
    // The first command is typed once this delay has passed on m_clock.
    m_clock.advance(AgentProcessManager::shellFirstInputDelay);
    // The typed line shows $((40+2)) and $(basename "$PWD"), so "my proj.v2 42" on screen can come
    // only from the shell having run it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(sessionId).contains(QStringLiteral("in my proj.v2 42")); }, kWaitMs))
        << text(sessionId).toStdString();
    m_manager->terminalView(sessionId)->sendText(QStringLiteral("exit 3\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_manager->isRunning(sessionId); }, kWaitMs));
    EXPECT_EQ(m_terminations.size(), 1u);
}

TEST_F(AgentSessionLaunchTest, AZshShellOpensAndTypesItsCommandAlsoWhereZshIsNotInstalled)
{
    const QUuid sessionId = (
        m_manager->startShellTerminal(ShellType::Zsh, m_project, QStringLiteral("echo \"opened in $(basename \"$PWD\")\""))).value();
    m_clock.advance(AgentProcessManager::shellFirstInputDelay);
    // The typed line contains $(basename "$PWD") and not the folder's name, so the match needs the
    // command's output.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(sessionId).contains(QStringLiteral("opened in my proj.v2")); }, kWaitMs))
        << text(sessionId).toStdString();
    EXPECT_TRUE(m_manager->isRunning(sessionId));
}

TEST_F(AgentSessionLaunchTest, AManualCommandLineRunsAsTyped)
{
    // Double blanks, a $ in single quotes, a pipe and a second command must all reach the shell
    // unchanged: printf gives "a  b|c$d", and tr turns it into "A  B|C$D".
    const QUuid sessionId = (m_manager->startManual(
        QStringLiteral(R"(printf '%s|%s\n' "a  b" 'c$d' | tr a-z A-Z; echo "id=$BRINDLOW_SESSION_ID")"), m_project)).value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_manager->isRunning(sessionId); }, kWaitMs)) << text(sessionId).toStdString();
    EXPECT_TRUE(text(sessionId).contains(QStringLiteral("A  B|C$D"))) << text(sessionId).toStdString();
    EXPECT_TRUE(text(sessionId).contains(QStringLiteral("id=") + UuidText::format(sessionId)));
    EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::stopped(0));
}

TEST_F(AgentSessionLaunchTest, StoppingAShellEndsTheJobsItStartedInGroupsOfTheirOwn)
{
    const QUuid sessionId = (m_manager->startShellTerminal(ShellType::Bash, std::nullopt, std::nullopt)).value();
    // An interactive shell with job control puts a background job into a group of its own,
    // numbered by the job's pid, which is what $! prints.
    m_manager->terminalView(sessionId)->sendText(QStringLiteral("sleep 1000 & echo \"job=$!.\"\n"));
    // The echoed input "job=$!." has no digits and does not match. The final dot makes sure the
    // whole number has arrived before it is read.
    const QRegularExpression jobLine(QStringLiteral("job=(\\d+)\\."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobLine.match(text(sessionId)).hasMatch(); }, kWaitMs))
        << text(sessionId).toStdString();
    const pid_t job = jobLine.match(text(sessionId)).captured(1).toInt();
    ASSERT_EQ(liveGroupMembers(job), 1) << "the job leads a process group of its own";

    m_manager->stop(sessionId, QStringLiteral("closeTab(shell)"));
    EXPECT_EQ(liveGroupMembers(job), 1) << "out of reach of the stop signal";
    // The hang-up follows the stop signal by this delay and is what ends the job.
    m_clock.advance(AgentProcessManager::stopHangUpDelay);
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveGroupMembers(job) == 0; }, kWaitMs)) << "the job outlived its shell";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_terminations.empty(); }, kWaitMs));
    ::kill(job, SIGKILL);
}

TEST_F(AgentSessionLaunchTest, ALoginShellThatEndsBeforeTheCommandSaysWhyInTheTabAndTheLog)
{
    // A shell that rejects -l (as the csh family does, under another name), and a profile that exits.
    const QString rejecting = writeHomeFile(QStringLiteral("bin/strictsh"),
                                            "#!/bin/sh\necho \"strictsh: Unknown option: \\`-l'\" >&2\nexit 1\n");
    // Qt writes permissions as hexadecimal digits for owner, user, group and others, so 0x7755
    // corresponds to mode 0755. Without the execute bits the script could not be started as a
    // shell.
    QFile::setPermissions(rejecting, QFileDevice::Permissions(0x7755));
    // Exit codes 1 and 5 are expected as the wait statuses 256 and 1280.
    const struct {
        QString shell;
        QByteArray profile;
        const char* shellMessage;
        int waitStatus;
    } cases[] = {
        {rejecting, QByteArray(), "strictsh: Unknown option: `-l'", 1 << 8},
        {QStringLiteral("/bin/bash"), "echo 'profile gives up'\nexit 5\n", "profile gives up", 5 << 8},
    };
    for (const auto& testCase : cases) {
        setEnvironment("SHELL", testCase.shell.toUtf8());
        // A login bash reads this file before it runs the command, so "exit 5" ends it too early.
        // The first case gets an empty profile.
        writeHomeFile(QStringLiteral(".bash_profile"), testCase.profile);
        // Otherwise the second case would find the first one's termination and not wait for its
        // own.
        m_terminations.clear();

        // The launch itself succeeds: the shell started, and a split request reports the session as started.
        const QUuid sessionId = start();
        ASSERT_FALSE(sessionId.isNull());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_terminations.empty(); }, kWaitMs)) << text(sessionId).toStdString();
        EXPECT_EQ(m_manager->status(sessionId), AgentProcessStatus::stopped(testCase.waitStatus));
        const QString shown = text(sessionId);
        EXPECT_TRUE(shown.contains(QLatin1String(testCase.shellMessage))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("[Brindlow] The login shell %1 ended before it ran this session's "
                                                  "command").arg(testCase.shell)))
            << shown.toStdString();
        ASSERT_TRUE(m_terminations.back().text);
        EXPECT_TRUE(m_terminations.back().text->contains(QStringLiteral("[Brindlow] The login shell")))
            << "the history keeps the explanation with the rest of the terminal's text";
        // The record outlives the exit, so its pid can still be read for the expected line.
        EXPECT_TRUE(diagnosticsLines().contains(
            QStringLiteral("login shell %1 ended before the command line session=%2 pid=%3 %4")
                .arg(testCase.shell, UuidText::format(sessionId))
                .arg(m_manager->process(sessionId)->pid())
                .arg(SessionDiagnosticsLog::describeExitCode(testCase.waitStatus))))
            << diagnosticsLines().join(QLatin1Char('\n')).toStdString();
    }
}

// The explanation must depend on whether the command began, not on the exit code: the tool ends
// with 1 here, the same code as the shell that rejects its option.
TEST_F(AgentSessionLaunchTest, ACommandThatRanAndFailedIsNoShellFailure)
{
    const QUuid manual = (m_manager->startManual(QStringLiteral("echo ran; exit 4"), m_project)).value();
    const QUuid tool = start();
    ASSERT_TRUE(waitUntilReady(tool)) << text(tool).toStdString();
    m_manager->terminalView(tool)->sendText(QStringLiteral("/exit 1\n"));
    // Waits for the count because the two sessions end independently of each other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_terminations.size() == 2; }, kWaitMs));
    EXPECT_EQ(m_manager->status(manual), AgentProcessStatus::stopped(4 << 8));
    EXPECT_EQ(m_manager->status(tool), AgentProcessStatus::stopped(1 << 8));
    for (const QUuid& sessionId : {manual, tool})
        EXPECT_FALSE(text(sessionId).contains(QStringLiteral("[Brindlow]"))) << text(sessionId).toStdString();
    EXPECT_FALSE(diagnosticsLines().join(QLatin1Char('\n')).contains(QStringLiteral("login shell")));
}
