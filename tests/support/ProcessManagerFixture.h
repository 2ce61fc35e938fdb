#pragma once

#include "Agent.h"
#include "AgentProcessManager.h"
#include "FakePtyProcess.h"
#include "FakeSessionTerminal.h"
#include "ManualRuntimeClock.h"
#include "PtySessionTerminal.h"
#include "ScreenStandIns.h"
#include "SessionDiagnosticsLog.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <memory>
#include <variant>

// A process manager on a clock the test moves, with its own diagnostics log, the stand-in tools as the
// agent tools, and terminals that either show nothing over a stand-in child (fake) or run the child on a
// real pseudo-terminal.
class ProcessManagerFixture : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, fixturesBinDirectory() + QStringLiteral("/claude"));
        Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, fixturesBinDirectory() + QStringLiteral("/codex"));
        m_project = home() + QStringLiteral("/my proj.v2");
        QDir().mkpath(m_project);
        m_log = std::make_unique<SessionDiagnosticsLog>(home() + QStringLiteral("/session-diagnostics.log"),
                                                        QStringLiteral("test:1"));
        m_manager = std::make_unique<AgentProcessManager>(m_clock, *m_log);
        m_manager->setScreens(&m_screens);
        useFakeTerminals();
    }

    void TearDown() override
    {
        m_manager.reset();
        m_log.reset();
        TempHomeTest::TearDown();
    }

    // Fake terminals record what they are asked; their sessions' children are stand-ins with process
    // id 4242 that record what they are asked.
    void useFakeTerminals()
    {
        m_screens.make = [this] {
            auto* terminal = new FakeSessionTerminal;
            m_fakes.push_back(terminal);
            return terminal;
        };
        m_manager->ptyFactory = [this]() -> std::unique_ptr<PtyProcess> {
            auto child = std::make_unique<FakePtyProcess>(m_clock);
            child->pid = 4242;
            m_children.push_back(child.get());
            return child;
        };
    }

    void usePtyTerminals()
    {
        m_screens.make = [this] { return new PtySessionTerminal(m_clock); };
        m_manager->ptyFactory = nullptr;
    }

    // The stand-in child of the session's fake terminal.
    FakePtyProcess* childOf(const QUuid& sessionId) const
    {
        auto* terminal = dynamic_cast<FakeSessionTerminal*>(m_manager->terminalView(sessionId));
        return terminal ? terminal->child() : nullptr;
    }

    Agent agent(const QString& customFlags = QString()) const
    {
        Agent agent;
        agent.name = QStringLiteral("reviewer");
        agent.currentDirectory = m_project;
        agent.customFlags = customFlags;
        return agent;
    }

    QUuid start(const Agent& agent, CLIProviderType provider = CLIProviderType::Claude)
    {
        const AgentProcessManager::LaunchResult result = m_manager->start(agent, std::nullopt, std::nullopt, provider);
        if (!result.ok()) {
            ADD_FAILURE() << result.error().toStdString();
            return QUuid();
        }
        return result.value();
    }
    QUuid start(CLIProviderType provider = CLIProviderType::Claude) { return start(agent(), provider); }

    // Runs the tasks the terminals' callbacks queued, and the deletions they asked for.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList diagnosticsLines() const
    {
        m_log->waitForPendingWrites();
        QFile file(m_log->filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Lines begin with the time and the instance tag; the message follows.
            const int message = line.indexOf("] [test:1] ");
            if (message >= 0)
                lines << QString::fromUtf8(line.mid(message + 11));
        }
        return lines;
    }

    ManualRuntimeClock m_clock;
    std::unique_ptr<SessionDiagnosticsLog> m_log;
    // Where the manager's sessions get their terminals; it outlives the manager.
    ScreenStandIns m_screens;
    std::unique_ptr<AgentProcessManager> m_manager;
    std::vector<QPointer<FakeSessionTerminal>> m_fakes;
    std::vector<QPointer<FakePtyProcess>> m_children;
    QString m_project;
};
