#include "TempHomeTest.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

// The application as it starts: whether its windows bring in OpenGL, and what the programs it starts
// are told about it.

namespace {

class WindowDrawingTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The login shell the application asks for its PATH as it starts says what it was handed.
        const QString shell = writeHomeFile(
            QStringLiteral("bin/login-shell"),
            "#!/bin/sh\nprintf '%s' \"${QT_XCB_GL_INTEGRATION-unset}\" > \"$HOME/shell-saw\"\nexec /bin/sh \"$@\"\n");
        QFile::setPermissions(shell, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setEnvironment("SHELL", shell.toUtf8());
    }

    void TearDown() override
    {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished();
        }
        TempHomeTest::TearDown();
    }

    // Starts the application and waits until its login shell has run: by then its windows' way of
    // drawing is settled.
    std::string startAndReadWhatTheShellSaw()
    {
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
        m_app.start(buildBinDirectory() + QStringLiteral("/Brindlow"), QStringList());
        EXPECT_TRUE(m_app.waitForStarted());
        QFile saw(home() + QStringLiteral("/shell-saw"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return saw.exists() && saw.size() > 0; }, 30000))
            << "the application started no login shell";
        saw.open(QIODevice::ReadOnly);
        return saw.readAll().toStdString();
    }

    bool openGLIntegrationLoaded() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_app.processId()));
        maps.open(QIODevice::ReadOnly);
        return maps.readAll().contains("glx-integration");
    }

    QProcess m_app;
};

TEST_F(WindowDrawingTest, TheWindowsDrawWithoutOpenGLAndTheProgramsItStartsChooseForThemselves)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "runs under the virtual display";
    setEnvironment("QT_XCB_GL_INTEGRATION", QByteArray());

    EXPECT_EQ(startAndReadWhatTheShellSaw(), "unset");
    EXPECT_FALSE(openGLIntegrationLoaded());
}

TEST_F(WindowDrawingTest, AnIntegrationTheUserChoseIsKeptAndPassedOn)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "runs under the virtual display";
    setEnvironment("QT_XCB_GL_INTEGRATION", "xcb_glx");

    EXPECT_EQ(startAndReadWhatTheShellSaw(), "xcb_glx");
    EXPECT_TRUE(openGLIntegrationLoaded());
}

}  // namespace
