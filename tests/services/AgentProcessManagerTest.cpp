/*
 * Checks the in-memory bookkeeping for running agent sessions: process records, the manager that
 * files them by session id, and the terminals it keeps up to date. Records and manager are watched
 * through QSignalSpy, so the tests fix how often a change is announced as well as the resulting
 * value. The terminal tests register FakeSessionTerminal objects, change values in the shared
 * Settings, and read back what each fake received. Colours are pushed by an explicit updateTheme()
 * call, whereas a new font size reaches the terminals from the settings write alone.
 */
#include "AgentProcessManager.h"
#include "FakeSessionTerminal.h"
#include "ManualRuntimeClock.h"
#include "ProcessManagerError.h"
#include "SessionDiagnosticsLog.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"
#include "TerminalColorScheme.h"
#include "TerminalFontSize.h"
#include "TerminalPalette.h"

#include <QSignalSpy>

#include <limits>

// A fixture member is built anew for each test and outlives the manager declared in the test body,
// which is constructed with it.
class AgentProcessManagerTest : public TempHomeTest {
protected:
    ManualRuntimeClock m_clock;
};

TEST_F(AgentProcessManagerTest, RecordsAnnounceOnlyRealChanges)
{
    const QUuid agentId = QUuid::createUuid();
    AgentProcess record(agentId);
    EXPECT_EQ(record.agentId(), agentId);
    // A record has an identity of its own, so two runs of the same agent can be told apart.
    EXPECT_NE(record.id(), agentId);
    EXPECT_EQ(record.pid(), 0);
    EXPECT_EQ(record.status(), AgentProcessStatus::running());
    EXPECT_EQ(record.cliProviderType(), CLIProviderType::Claude);
    EXPECT_FALSE(record.stoppedAt());
    EXPECT_FALSE(record.claudeResumeId());

    QSignalSpy status(&record, &AgentProcess::statusChanged);
    QSignalSpy stoppedAt(&record, &AgentProcess::stoppedAtChanged);
    QSignalSpy pid(&record, &AgentProcess::pidChanged);
    QSignalSpy tasks(&record, &AgentProcess::backgroundTasksChanged);
    // These three writes repeat the values a new record already has. Signal counts cannot be
    // negative, so a sum of 0 proves that each of the three spies stayed silent.
    record.setStatus(AgentProcessStatus::running());
    record.setStoppedAt(std::nullopt);
    record.setBackgroundTasks({});
    EXPECT_EQ(status.count() + stoppedAt.count() + tasks.count(), 0);

    record.setPid(4242);
    record.setPid(4242);
    EXPECT_EQ(pid.count(), 1);
    // stopped() and stopped(0) are different statuses. Running to stopped() is one change,
    // stopped() to stopped(0) is the second, and the repeated stopped(0) adds nothing, hence 2.
    record.setStatus(AgentProcessStatus::stopped());
    record.setStatus(AgentProcessStatus::stopped(0));
    record.setStatus(AgentProcessStatus::stopped(0));
    EXPECT_EQ(status.count(), 2);
    // The time is taken once and reused, because two clock readings could differ and make the
    // second call a real change.
    const QDateTime now = QDateTime::currentDateTime();
    record.setStoppedAt(now);
    record.setStoppedAt(now);
    EXPECT_EQ(stoppedAt.count(), 1);
}

TEST_F(AgentProcessManagerTest, RecordsAreKeptBySessionIdAndReplacedOnRegistration)
{
    AgentProcessManager manager(m_clock, SessionDiagnosticsLog::shared());
    const QUuid sessionId = QUuid::createUuid();
    // A session without a record reads as stopped() with no value, which must stay distinguishable
    // from stopped(0).
    EXPECT_EQ(manager.status(sessionId), AgentProcessStatus::stopped());
    EXPECT_NE(manager.status(sessionId), AgentProcessStatus::stopped(0));

    QSignalSpy changed(&manager, &AgentProcessManager::processesChanged);
    auto* first = new AgentProcess(QUuid::createUuid());
    manager.registerProcess(sessionId, first);
    EXPECT_EQ(manager.process(sessionId), first);
    EXPECT_EQ(manager.status(sessionId), AgentProcessStatus::running());
    // The lookup key is the session id given at registration; the record's own id finds nothing.
    EXPECT_EQ(manager.process(first->id()), nullptr);

    auto* second = new AgentProcess(QUuid::createUuid());
    // The status is set before registration, so the manager has to read it from the record itself,
    // and the change cannot add to the signal count below.
    second->setStatus(AgentProcessStatus::waitingForInput());
    manager.registerProcess(sessionId, second);
    EXPECT_EQ(manager.processes().size(), 1);
    EXPECT_EQ(manager.process(sessionId), second);
    EXPECT_EQ(manager.status(sessionId), AgentProcessStatus::waitingForInput());
    // One signal for each registration: replacing a record counts as a change even though the
    // number of records stays at 1.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AgentProcessManagerTest, ViewingSessionsAnnounceOnlyAChangedSet)
{
    AgentProcessManager manager(m_clock, SessionDiagnosticsLog::shared());
    QSignalSpy changed(&manager, &AgentProcessManager::viewingSessionIdsChanged);
    const QSet<QUuid> shown = {QUuid::createUuid(), QUuid::createUuid()};
    manager.setViewingSessionIds(shown);
    // An equal set is no change, so callers may repeat the call without waking listeners.
    manager.setViewingSessionIds(shown);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(manager.viewingSessionIds(), shown);
}

TEST_F(AgentProcessManagerTest, ErrorDescriptionsNameTheToolAndTheWayOut)
{
    EXPECT_EQ(failureOf(ProcessManagerError::cliNotFound(CLIProviderType::Claude)).message,
              QStringLiteral("Could not find the 'claude' CLI binary. Please install Claude Code or set the path in "
                             "Settings."));
    EXPECT_EQ(failureOf(ProcessManagerError::cliNotFound(CLIProviderType::Codex)).message,
              QStringLiteral("Could not find the 'codex' CLI binary. Please install Codex CLI or set the path in "
                             "Settings."));
    EXPECT_EQ(failureOf(ProcessManagerError::concurrencyLimitReached()).message,
              QStringLiteral("Maximum number of concurrent agents reached. Stop an existing session or increase the "
                             "limit in Settings."));
    EXPECT_EQ(failureOf(ProcessManagerError::noResumeId()).message,
              QStringLiteral("No resume ID available for this session."));
    // The start failure text is passed in without a final full stop; the error adds one and then
    // the advice about the login shell.
    EXPECT_EQ(failureOf(ProcessManagerError::startFailed(QStringLiteral("Could not start /bin/zsh: No such file or directory")))
                  .message,
              QStringLiteral("Could not start /bin/zsh: No such file or directory. Check the login shell (the SHELL "
                             "variable) and try again."));
}

TEST_F(AgentProcessManagerTest, UpdateThemeRecoloursEveryOpenTerminalFromTheSettings)
{
    // One pair of stored settings and the result expected from it. A named scheme decides the
    // theme by itself, while "default" follows the appearance. The Claude palette is expected as
    // soon as either setting is "claude": "nord" with "claude" gives Nord colours on the Claude
    // palette.
    struct Case {
        const char* scheme;
        const char* appearance;
        TerminalTheme theme;
        bool claudePalette;
    };
    const TerminalTheme claudeColours = theme(TerminalColorScheme::Claude);
    const TerminalTheme nord = theme(TerminalColorScheme::Nord);
    const Case cases[] = {
        {"default", "dark", TerminalTheme::defaultDark(), false},
        {"default", "claude", claudeColours, true},
        {"nord", "claude", nord, true},
        {"claude", "dark", claudeColours, true},
        {"nord", "dark", nord, false},
        {"default", "light", TerminalTheme::defaultLight(), false},
    };

    AgentProcessManager manager(m_clock, SessionDiagnosticsLog::shared());
    manager.updateTheme();  // no terminal open: nothing to do

    auto* first = new FakeSessionTerminal;
    auto* second = new FakeSessionTerminal;
    manager.setTerminalView(QUuid::createUuid(), first);
    manager.setTerminalView(QUuid::createUuid(), second);
    // All cases run on the same two terminals, and the theme differs from one row to the next, so
    // an update that is skipped leaves the previous row's theme behind and fails.
    for (const Case& testCase : cases) {
        Settings::shared().setValue(SharedSettingKeys::terminalColorScheme, QString::fromLatin1(testCase.scheme));
        Settings::shared().setValue(SharedSettingKeys::appearanceMode, QString::fromLatin1(testCase.appearance));
        manager.updateTheme();
        const TerminalPalette& palette =
            testCase.claudePalette ? TerminalPalette::claude() : TerminalPalette::standard();
        for (FakeSessionTerminal* terminal : {first, second}) {
            EXPECT_EQ(terminal->theme, testCase.theme) << testCase.scheme << " " << testCase.appearance;
            EXPECT_EQ(terminal->palette, palette) << testCase.scheme << " " << testCase.appearance;
        }
    }
    // A theme update must leave the other terminal settings alone. The empty list also shows that
    // registering a terminal sends it no font size.
    EXPECT_TRUE(first->fontSizes.empty());
    EXPECT_FALSE(first->cursorStyle);
    EXPECT_FALSE(first->scrollbackLines);
}

TEST_F(AgentProcessManagerTest, TerminalsEndedByTheirWindowAreForgotten)
{
    AgentProcessManager manager(m_clock, SessionDiagnosticsLog::shared());
    const QUuid kept = QUuid::createUuid();
    const QUuid ended = QUuid::createUuid();
    auto* keptTerminal = new FakeSessionTerminal;
    auto* endedTerminal = new FakeSessionTerminal;
    QSignalSpy changed(&manager, &AgentProcessManager::terminalViewsChanged);
    manager.setTerminalView(kept, keptTerminal);
    manager.setTerminalView(ended, endedTerminal);
    EXPECT_EQ(changed.count(), 2);

    // The terminal is destroyed without telling the manager, which has to notice by itself and
    // drop the entry.
    delete endedTerminal;
    EXPECT_EQ(manager.terminalView(kept), keptTerminal);
    EXPECT_EQ(manager.terminalView(ended), nullptr);
    EXPECT_EQ(manager.terminalViewSessionIds(), QList<QUuid>{kept});
    // If the destroyed terminal were still listed, this call would reach a dangling pointer. The
    // surviving one must be recoloured exactly once.
    manager.updateTheme();
    EXPECT_EQ(keptTerminal->colorChanges, 1);
}

TEST_F(AgentProcessManagerTest, OpenTerminalsFollowTheFontSizeSettingAndNeverGetAnUnusableSize)
{
    AgentProcessManager manager(m_clock, SessionDiagnosticsLog::shared());
    auto* first = new FakeSessionTerminal;
    auto* second = new FakeSessionTerminal;
    manager.setTerminalView(QUuid::createUuid(), first);
    manager.setTerminalView(QUuid::createUuid(), second);

    // Stored sizes and the sizes terminals should receive. Fractions pass unrounded, while zero,
    // negative, non-finite and absurdly large values fall back to the default. The upper limit
    // lies somewhere between 30 and 1e300; this test does not pin it down.
    const struct {
        double stored;
        double drawn;
    } cases[] = {
        {16.0, 16.0},
        {13.7, 13.7},
        {30.0, 30.0},
        {0.0, TerminalFontSize::defaultPoints},
        {-4.0, TerminalFontSize::defaultPoints},
        {std::numeric_limits<double>::quiet_NaN(), TerminalFontSize::defaultPoints},
        {std::numeric_limits<double>::infinity(), TerminalFontSize::defaultPoints},
        {1e300, TerminalFontSize::defaultPoints},
    };
    std::vector<double> expected;
    // No manager method is called here, so the settings write itself must trigger the update. The
    // last five rows all give the default size and still need five entries, which means repeated
    // sizes are passed on, not merged.
    for (const auto& c : cases) {
        Settings::shared().setValue(SharedSettingKeys::terminalFontSize, c.stored);
        expected.push_back(c.drawn);
    }
    EXPECT_EQ(first->fontSizes, expected);
    EXPECT_EQ(second->fontSizes, expected);
    EXPECT_EQ(first->colorChanges, 0) << "a font change leaves the colours alone";
}
