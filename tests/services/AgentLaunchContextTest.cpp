/*
 * Checks where an agent launch gets its surroundings from: the memory server script is searched
 * for in a given folder first and then below a project root named in the environment, and
 * current() gathers settings, socket path, private folder and search path into one value. Files,
 * settings and the environment are set up before each call.
 */
#include "AgentLaunchContext.h"
#include "QtPrinters.h"
#include "SessionControlSocketPath.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "TempHomeTest.h"

class AgentLaunchContextTest : public TempHomeTest {};

TEST_F(AgentLaunchContextTest, TheMemoryServerScriptIsTheInstalledOneElseTheProjectRootsElseNone)
{
    const QString installed = writeHomeFile(QStringLiteral("prefix/app-mcp/dist/index.js"), "");
    const QString checkout = writeHomeFile(QStringLiteral("src/app-mcp/dist/index.js"), "");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("BRINDLOW_PROJECT_ROOT"), home() + QStringLiteral("/src"));

    // The prefix/bin folder is never created here, so ".." has to be resolved in the text of the
    // path; the result must equal the plain path.
    EXPECT_EQ(AgentLaunchContext::findMemoryServerScript(home() + QStringLiteral("/prefix/bin/.."), environment), installed);
    EXPECT_EQ(AgentLaunchContext::findMemoryServerScript(home() + QStringLiteral("/elsewhere"), environment), checkout);
    // An empty folder is skipped, and the search goes on to the project root.
    EXPECT_EQ(AgentLaunchContext::findMemoryServerScript(QString(), environment), checkout);
    EXPECT_FALSE(AgentLaunchContext::findMemoryServerScript(home() + QStringLiteral("/elsewhere"), QProcessEnvironment()));
    // A root without the script gives no result, not a path to a missing file.
    environment.insert(QStringLiteral("BRINDLOW_PROJECT_ROOT"), home() + QStringLiteral("/nothing"));
    EXPECT_FALSE(AgentLaunchContext::findMemoryServerScript(home() + QStringLiteral("/elsewhere"), environment));
}

TEST_F(AgentLaunchContextTest, CurrentReadsTheSettingsAndPlacesOfThisUser)
{
    // Stored before current() runs, since the context is a value filled at that moment.
    Settings::shared().setValue(SharedSettingKeys::autoPreviewWrittenFiles, false);
    Settings::shared().setValue(SharedSettingKeys::defaultModel, QStringLiteral("opus"));
    const AgentLaunchContext context = AgentLaunchContext::current();
    EXPECT_FALSE(context.autoPreviewWrittenFiles);
    EXPECT_EQ(context.defaultModel, QStringLiteral("opus"));
    EXPECT_EQ(context.socketPath, SessionControlProtocol::defaultSocketPath());
    EXPECT_EQ(context.privateDirectory, home() + QStringLiteral("/run/Brindlow"));
    EXPECT_TRUE(context.path.split(QLatin1Char(':')).contains(TempHomeTest::fixturesBinDirectory()));
    // The test executable has no helper tool beside it.
    EXPECT_FALSE(context.helperToolPath);

    Settings::shared().remove(QLatin1String(SharedSettingKeys::autoPreviewWrittenFiles.name));
    EXPECT_TRUE(AgentLaunchContext::current().autoPreviewWrittenFiles) << "absent means on";
}
