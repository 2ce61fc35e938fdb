/*
 * Checks SessionProcesses as a reading side of the process manager: changes go into m_manager, and
 * the object under test answers queries by session id and announces the changes with its own
 * signals. Processes and terminals come back as the manager's own pointers, and an unknown id
 * gives null, an empty optional or a stopped status.
 */
#include "AgentProcess.h"
#include "ProcessManagerFixture.h"
#include "SessionProcesses.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

class SessionProcessesTest : public ProcessManagerFixture {};

TEST_F(SessionProcessesTest, ASessionWithoutARecordIsStoppedAndHasNothingToShow)
{
    const SessionProcesses processes(*m_manager);
    const QUuid unknown = QUuid::createUuid();
    EXPECT_TRUE(processes.processes().isEmpty());
    EXPECT_EQ(processes.process(unknown), nullptr);
    EXPECT_TRUE(processes.status(unknown).isStopped());
    EXPECT_FALSE(processes.isRunning(unknown));
    EXPECT_EQ(processes.terminal(unknown), nullptr);
    EXPECT_EQ(processes.lastInteraction(unknown), std::nullopt);
    EXPECT_EQ(processes.lastUserPrompt(unknown), std::nullopt);
}

TEST_F(SessionProcessesTest, AStartedSessionShowsItsRecordTerminalAndTurnUntilItIsForgotten)
{
    SessionProcesses processes(*m_manager);
    // The spies are attached before start() so that signals sent while starting are counted.
    QSignalSpy records(&processes, &SessionProcesses::processesChanged);
    QSignalSpy terminals(&processes, &SessionProcesses::terminalsChanged);
    QSignalSpy prompts(&processes, &SessionProcesses::lastUserPromptChanged);

    const QUuid sessionId = start();
    // Only a lower bound, because starting may announce more than one change; the removal further
    // down must announce exactly one.
    EXPECT_GE(records.count(), 1);
    EXPECT_GE(terminals.count(), 1);
    EXPECT_TRUE(processes.isRunning(sessionId));
    EXPECT_FALSE(processes.status(sessionId).isStopped());
    EXPECT_EQ(processes.process(sessionId), m_manager->process(sessionId));
    EXPECT_EQ(processes.processes().keys(), QList<QUuid>{sessionId});
    EXPECT_EQ(processes.terminal(sessionId), m_manager->terminalView(sessionId));
    EXPECT_TRUE(processes.lastInteractions().contains(sessionId));

    // The prompt goes to the manager, so the signal and the value show that it reaches this object
    // by itself.
    m_manager->handlePromptSubmitted(sessionId, QStringLiteral("review the diff"));
    EXPECT_GE(prompts.count(), 1);
    EXPECT_EQ(processes.lastUserPrompt(sessionId), QStringLiteral("review the diff"));

    records.clear();
    terminals.clear();
    m_manager->removeProcess(sessionId);
    EXPECT_EQ(records.count(), 1);
    EXPECT_EQ(terminals.count(), 1);
    EXPECT_FALSE(processes.isRunning(sessionId));
    EXPECT_TRUE(processes.processes().isEmpty());
    EXPECT_EQ(processes.terminal(sessionId), nullptr);
}
