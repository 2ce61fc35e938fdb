#pragma once

#include "AgentProcessManager.h"
#include "AgentToolSettings.h"
#include "AppState.h"
#include "FakeSessionTerminal.h"
#include "Settings.h"
#include "TempHomeTest.h"

#include <QDir>

#include <memory>

// A store whose sessions start the stand-in tools, in terminals that run nothing, with an empty folder
// "shop" under HOME for a project to live in.
class StoreLaunchFixture : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Settings::shared().setValue(AgentToolSettings::claudeBinaryPath, fixturesBinDirectory() + QStringLiteral("/claude"));
        Settings::shared().setValue(AgentToolSettings::codexBinaryPath, fixturesBinDirectory() + QStringLiteral("/codex"));
        m_project = home() + QStringLiteral("/shop");
        QDir().mkpath(m_project);
        m_state = std::make_unique<AppState>();
        m_state->processManager().terminalFactory = [] {
            auto* terminal = new FakeSessionTerminal;
            terminal->pid = 4242;
            return terminal;
        };
    }

    void TearDown() override
    {
        m_state.reset();
        TempHomeTest::TearDown();
    }

    FakeSessionTerminal* terminalOf(const QUuid& sessionId) const
    {
        return static_cast<FakeSessionTerminal*>(m_state->processManager().terminalView(sessionId));
    }

    QString m_project;
    std::unique_ptr<AppState> m_state;
};
