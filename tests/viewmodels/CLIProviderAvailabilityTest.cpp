/*
 * Checks how the list of installed agent tools is built: what is known at once, what a lookup in
 * the login shell adds later on a worker, and when that lookup is repeated. The profile written by
 * the fixture is what leads to the tools' folder, so a tool found there must have come through the
 * login shell. The tests stack a login shell path, a resolver and the availability, call
 * refresh(), wait for the lookup and compare the provider list. The profile's run counter tells
 * remembered answers from fresh ones.
 */
#include "CLIPathResolver.h"
#include "CLIProviderAvailability.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Providers = QList<CLIProviderType>;

constexpr int kLookupWaitMs = 30000;

}  // namespace

// The tools live in a folder that only the login shell's profile puts on its PATH, as a version
// manager would; the profile also counts how often a login shell ran.
class CLIProviderAvailabilityTest : public TempHomeTest {
protected:
    // The base runs first because home() is used right after it. PATH is cut down to two system
    // folders, so the links in the tools' folder stay out of reach until the profile has been
    // read.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        QDir().mkpath(toolsFolder());
        setEnvironment("PATH", "/usr/bin:/bin");
        writeHomeFile(".bash_profile", "echo run >> \"$HOME/login-runs\"\nexport PATH=\"$HOME/profile-tools:$PATH\"\n");
    }

    QString toolsFolder() const { return home() + "/profile-tools"; }
    void installInProfileFolder(const QString& tool) const
    {
        ASSERT_TRUE(QFile::link(fixturesBinDirectory() + '/' + tool, toolsFolder() + '/' + tool));
    }
    int loginShellRuns() const
    {
        QFile runs(home() + "/login-runs");
        return runs.open(QIODevice::ReadOnly) ? runs.readAll().count('\n') : 0;
    }
    static bool waitForLookup(CLIProviderAvailability& availability)
    {
        // Without this check a lookup that ended before the spy was attached would leave nothing
        // to wait for, and the call would fail after the full timeout.
        if (!availability.isLookingUp())
            return true;
        QSignalSpy finished(&availability, &CLIProviderAvailability::lookupFinished);
        return finished.wait(kLookupWaitMs);
    }
    // A real tool in a system folder would be found by every case.
    static bool systemFoldersHoldATool()
    {
        for (const char* tool : {"claude", "codex"}) {
            for (const char* folder : {"/usr/local/bin/", "/opt/homebrew/bin/", "/home/linuxbrew/.linuxbrew/bin/"}) {
                if (QFile::exists(QLatin1String(folder) + QLatin1String(tool)))
                    return true;
            }
        }
        return false;
    }
};

TEST_F(CLIProviderAvailabilityTest, AnswersAtOnceAndCompletesFromTheLoginShellOnAWorker)
{
    if (systemFoldersHoldATool())
        GTEST_SKIP() << "an agent tool is installed in a system folder";
    const struct {
        const char* label;
        QStringList inProfileFolder;
        bool codexPathSet;
        Providers atOnce;
        Providers afterLookup;
    } cases[] = {
        {"neither tool", {}, false, {}, {}},
        {"codex only, known to the login shell", {"codex"}, false, {}, {CLIProviderType::Codex}},
        {"codex only, set in the settings", {}, true, {CLIProviderType::Codex}, {CLIProviderType::Codex}},
    };
    for (const auto& c : cases) {
        // Links of the case before would stay behind and make a tool known that this case lists as
        // missing.
        QDir(toolsFolder()).removeRecursively();
        QDir().mkpath(toolsFolder());
        for (const QString& tool : c.inProfileFolder)
            installInProfileFolder(tool);
        Settings::shared().setValue(SharedSettingKeys::codexBinaryPath,
                                    c.codexPathSet ? fixturesBinDirectory() + "/codex" : QString());
        // A new path object per case makes the login shell's PATH be asked afresh; the objects are
        // declared in the order in which they refer to each other.
        LoginShellPath loginShellPath;
        CLIPathResolver resolver(loginShellPath);
        CLIProviderAvailability availability(resolver);

        availability.refresh();
        // Read before the event loop runs again, so this is what refresh() itself could answer:
        // codex from the profile folder is still absent here, codex from the settings is already
        // listed.
        EXPECT_EQ(availability.providers(), c.atOnce) << c.label;
        ASSERT_TRUE(waitForLookup(availability)) << c.label;
        EXPECT_EQ(availability.providers(), c.afterLookup) << c.label;
    }
}

TEST_F(CLIProviderAvailabilityTest, AMissingToolIsAskedForAgainOnlyAfterAToolPathSettingChanges)
{
    if (systemFoldersHoldATool())
        GTEST_SKIP() << "an agent tool is installed in a system folder";
    LoginShellPath loginShellPath;
    CLIPathResolver resolver(loginShellPath);
    CLIProviderAvailability availability(resolver);
    availability.refresh();
    ASSERT_TRUE(waitForLookup(availability));
    const int runsAfterStart = loginShellRuns();
    EXPECT_EQ(runsAfterStart, 1) << "one login shell for the PATH, whichever tools are missing";

    // Reads and further refreshes use what is remembered.
    for (int read = 0; read < 20; ++read) {
        availability.refresh();
        EXPECT_TRUE(availability.providers().isEmpty());
        EXPECT_FALSE(availability.isLookingUp());
    }
    EXPECT_EQ(loginShellRuns(), runsAfterStart);

    // A tool installed into a common folder is noticed after the next read, without the login shell.
    const QString commonFolder = home() + "/.local/bin";
    QDir().mkpath(commonFolder);
    ASSERT_TRUE(QFile::link(fixturesBinDirectory() + "/codex", commonFolder + "/codex"));
    availability.recheckSoon();
    EXPECT_TRUE(availability.providers().isEmpty()) << "a read itself never changes the list";
    // The recheck is queued rather than done inside the call, so the list changes only once the
    // event loop has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(availability.providers(), (Providers {CLIProviderType::Codex}));
    EXPECT_EQ(loginShellRuns(), runsAfterStart);

    // One that only the login shell knows is not noticed; touching a tool path makes it look again.
    installInProfileFolder("claude");
    availability.recheckSoon();
    QCoreApplication::processEvents();
    EXPECT_EQ(availability.providers(), (Providers {CLIProviderType::Codex}));
    QSignalSpy changed(&availability, &CLIProviderAvailability::providersChanged);
    // Codex stays listed through its link in the common folder although the new path does not lead
    // to it; what counts here is that the setting changed.
    Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, QStringLiteral("/nowhere/codex"));
    EXPECT_TRUE(availability.isLookingUp()) << "the setting's change starts the lookup by itself";
    ASSERT_TRUE(waitForLookup(availability));
    EXPECT_EQ(availability.providers(), (Providers {CLIProviderType::Claude, CLIProviderType::Codex}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(loginShellRuns(), runsAfterStart) << "the login shell's PATH is asked once per run";
}
