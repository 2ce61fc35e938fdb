/*
 * Checks how an agent is resolved from a name or a file path, with real definition files written
 * below the fixture's home folder. A test writes files, builds a catalogue list and a resolver
 * over it, then compares the returned agent or the exact error text. Names are looked up in the
 * given project folders, then in the user's agents folder, with the catalogue supplying identities
 * and agents that are not on disk. Paths must lead to a file directly inside an agents folder, or
 * to one the catalogue knows.
 */
#include "SplitAgentResolver.h"
#include "TempHomeTest.h"

#include "AgentConfigService.h"
#include "DefinitionFile.h"
#include "NonRegularFile.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Puts the name in the front matter, independent of the file name, so tests can let the two
// differ.
QByteArray definition(const char* name)
{
    return QByteArray("---\nname: ") + name + "\ndescription: test agent\n---\nYou help.\n";
}

// Gives a marker for a success, so that an unexpected one shows up as a readable mismatch instead
// of error() being read from a result that has none.
QString failureOf(const Result<Agent>& result)
{
    return result.ok() ? QStringLiteral("<resolved>") : result.error();
}

// The counterpart of failureOf: an unexpected failure puts its error text into the mismatch, and
// value() is read only after ok().
QString filePathOf(const Result<Agent>& result)
{
    return result.ok() ? result.value().filePath : QStringLiteral("<failed: %1>").arg(failureOf(result));
}

}  // namespace

// Adds an empty project folder to the home fixture. The resolver learns of it only when a test
// passes it as a search directory or gives a path inside it.
class SplitAgentResolverTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_project = makeHomeFolder(QStringLiteral("work/app"));
    }

    // Builds a catalogue entry from a file on disk. The file must already exist and hold a valid
    // definition, because the parse result is unwrapped without a check.
    Agent loaded(const QString& path, AgentScope scope)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return AgentConfigService::parseAgentContent(QString::fromUtf8(file.readAll()), path, scope).value();
    }

    QString m_project;
};

TEST_F(SplitAgentResolverTest, AFileNamedAfterTheAgentInTheProjectWinsOverTheUsersAndTheScanFindsOtherNames)
{
    const QString projectFile = writeHomeFile(QStringLiteral("work/app/.claude/agents/reviewer.md"), definition("reviewer"));
    writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"), definition("reviewer"));
    // The file name differs from the name inside, so this agent can be found only by reading the
    // definitions in the folder.
    const QString scanned = writeHomeFile(QStringLiteral(".claude/agents/helper-file.md"), definition("helper"));
    // Holds the same agent name under another extension; the scan must not return it.
    writeHomeFile(QStringLiteral(".claude/agents/notes.txt"), definition("helper"));
    // With an empty catalogue, whatever is found must come from disk.
    const QList<Agent> catalogue;
    const SplitAgentResolver resolver(catalogue);

    EXPECT_EQ(filePathOf(resolver.resolve(QStringLiteral("reviewer"), {m_project})), projectFile);
    const auto found = resolver.resolve(QStringLiteral("helper"), {m_project});
    EXPECT_EQ(filePathOf(found), scanned);
    EXPECT_EQ(found.value().scope, AgentScope::User);
    // A user agent belongs to no project, so it carries no project name.
    EXPECT_FALSE(found.value().sourceProjectName);
}

TEST_F(SplitAgentResolverTest, AnAgentOnDiskThatTheCatalogueHoldsKeepsTheCataloguesIdentity)
{
    const QString path = writeHomeFile(QStringLiteral("work/app/.claude/agents/reviewer.md"), definition("reviewer"));
    Agent inCatalogue = loaded(path, AgentScope::Project);
    // Differs in case from the folder name "app", so the checks can tell the catalogue's entry
    // from one freshly read from disk.
    inCatalogue.sourceProjectName = QStringLiteral("App");
    const QList<Agent> catalogue {inCatalogue};

    const auto byName = SplitAgentResolver(catalogue).resolve(QStringLiteral("reviewer"), {m_project});
    EXPECT_EQ(byName.value().id, inCatalogue.id);
    EXPECT_EQ(byName.value().sourceProjectName, QStringLiteral("App"));

    // With no catalogue the agent gets an identity of its own, and its scope, root and project
    // name come from where the file lies. The ".." in the path must be gone from the result.
    const auto byPath =
        SplitAgentResolver(QList<Agent>()).resolve(m_project + QStringLiteral("/.claude/agents/../agents/reviewer.md"), {});
    EXPECT_NE(byPath.value().id, inCatalogue.id);
    EXPECT_EQ(byPath.value().filePath, path);
    EXPECT_EQ(byPath.value().projectRootDirectory(), m_project);
    EXPECT_EQ(byPath.value().scope, AgentScope::Project);
    EXPECT_EQ(byPath.value().sourceProjectName, QStringLiteral("app")) << "named after its project folder";
}

TEST_F(SplitAgentResolverTest, FailureTexts)
{
    const QString plain = writeHomeFile(QStringLiteral("work/app/.claude/agents/notes.md"), "no front matter here\n");
    Agent first;
    first.name = QStringLiteral("twin");
    first.filePath = QStringLiteral("/p1/.claude/agents/twin.md");
    // A copy also takes over the id, so the two copies get new ones to count as different agents
    // with the same name.
    Agent second = first;
    second.id = QUuid::createUuid();
    second.filePath = QStringLiteral("/p2/.claude/agents/twin.md");
    Agent fileless = first;
    fileless.id = QUuid::createUuid();
    // An agent without a file cannot be offered as a path to pass instead, so the ambiguity
    // message below lists two paths although three agents match.
    fileless.filePath.clear();
    const QList<Agent> catalogue {first, fileless, second};
    const SplitAgentResolver resolver(catalogue);
    const QString userFolder = home() + QStringLiteral("/.claude/agents");

    // Besides the texts, the rows fix some lookup rules. The project folder given twice, once with
    // a trailing slash, is named once in the message; "Twin" does not match "twin"; and with no
    // search directories the user's folder is still searched and named.
    const struct {
        QString name;
        QStringList searchDirectories;
        QString expected;
    } cases[] = {
        {QStringLiteral("/nowhere/agent.md"), {}, QStringLiteral("agent file not found: /nowhere/agent.md")},
        {plain, {}, QStringLiteral("cannot parse agent file (missing YAML frontmatter?): ") + plain},
        {QStringLiteral("ghost"), {m_project},
         QStringLiteral("agent 'ghost' not found in %1/.claude/agents, %2 or the Agents list").arg(m_project, userFolder)},
        {QStringLiteral("ghost"), {m_project, m_project + QStringLiteral("/")},
         QStringLiteral("agent 'ghost' not found in %1/.claude/agents, %2 or the Agents list").arg(m_project, userFolder)},
        {QStringLiteral("Twin"), {}, QStringLiteral("agent 'Twin' not found in %1 or the Agents list").arg(userFolder)},
        {QStringLiteral("twin"), {m_project},
         QStringLiteral("agent name 'twin' is ambiguous; pass the file path instead: /p1/.claude/agents/twin.md, "
                        "/p2/.claude/agents/twin.md")},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(failureOf(resolver.resolve(testCase.name, testCase.searchDirectories)), testCase.expected)
            << testCase.name.toStdString();
    }
}

TEST_F(SplitAgentResolverTest, AnAgentFileThatIsNoRegularFileOrTooLargeIsRefusedWithTheReason)
{
    const QString folder = makeHomeFolder(QStringLiteral("work/app/.claude/agents"));
    std::vector<std::pair<QString, QString>> cases;
    for (const NonRegularFile kind : kNonRegularFiles) {
        // The number of the kind keeps the paths apart, so the files can lie side by side in one
        // folder.
        const QString path = folder + QStringLiteral("/hostile-%1.md").arg(int(kind));
        // Stops the test here if the file cannot be created; otherwise the resolver would report a
        // missing file and hide the real cause.
        ASSERT_TRUE(placeNonRegularFile(kind, path));
        cases.push_back({path, QStringLiteral("Cannot read %1: it is %2, not a regular file; only regular files are read")
                                   .arg(path, kindText(kind))});
    }
    // The definition comes on top of a full limit of spaces, so the file is a few dozen bytes too
    // large. That is why the message gives its size as 1.0 MiB, rounded, next to the limit of 1
    // MiB.
    const QByteArray large = definition("large") + QByteArray(int(DefinitionFile::kMaxFileBytes), ' ');
    const QString big = writeHomeFile(QStringLiteral("work/app/.claude/agents/large.md"), large);
    cases.push_back({big, QStringLiteral("Cannot read %1: it is 1.0 MiB, more than the 1 MiB read for this kind of file").arg(big)});
    const QList<Agent> catalogue;
    const SplitAgentResolver resolver(catalogue);
    for (const auto& [path, message] : cases)
        EXPECT_EQ(failureOf(resolver.resolve(path, {})), message);

    // Looked for by name, such a file is passed over like one that does not parse.
    writeHomeFile(QStringLiteral("work/app/.claude/agents/found.md"), definition("hostile-0"));
    // The name follows the pattern of the refused files but stands in the front matter of
    // found.md, so the scan has to go on past them to reach it.
    EXPECT_EQ(filePathOf(resolver.resolve(QStringLiteral("hostile-0"), {m_project})), folder + QStringLiteral("/found.md"));
}

TEST_F(SplitAgentResolverTest, ANameOnlyTheCatalogueKnowsGivesThatAgentUnchanged)
{
    Agent only;
    only.name = QStringLiteral("remote");
    only.filePath = QStringLiteral("/elsewhere/.claude/agents/remote.md");
    const QList<Agent> catalogue {only};
    // Nothing in the project's or the user's folder has this name, so the catalogue's entry is the
    // answer. Its file does not exist on disk, and no project name is derived from its path,
    // unlike for an agent resolved by path.
    const auto result = SplitAgentResolver(catalogue).resolve(QStringLiteral("remote"), {m_project});
    EXPECT_EQ(result.value().id, only.id);
    EXPECT_FALSE(result.value().sourceProjectName);
}

TEST_F(SplitAgentResolverTest, APathIsTakenOnlyForAnAgentFileInAnAgentsFolderOrOneTheCatalogueKnows)
{
    const QString inProject =
        writeHomeFile(QStringLiteral("work/app/.claude/agents/reviewer.md"), definition("reviewer"));
    const QString elsewhere = writeHomeFile(QStringLiteral("elsewhere/evil.md"), definition("evil"));
    // As deep as a file in a project's .claude/agents folder, so the folder names have to be
    // checked and not just the number of parents.
    writeHomeFile(QStringLiteral("a/b/c/evil.md"), definition("evil"));
    writeHomeFile(QStringLiteral("work/app/.claude/agents/nested/deep.md"), definition("deep"));
    writeHomeFile(QStringLiteral("work/app/.claude/agents/reviewer.txt"), definition("reviewer"));
    // Has the right extension but nothing before it, so it does not count as an agent file.
    writeHomeFile(QStringLiteral("work/app/.claude/agents/.md"), definition("hidden"));
    writeHomeFile(QStringLiteral("work/app/.claude/evil.md"), definition("evil"));
    // A folder named like an agents folder that is a link to another folder.
    makeHomeFolder(QStringLiteral("work/lent/.claude"));
    // The path looks right, but behind the link the files lie in "elsewhere", so the check has to
    // look at the real folder.
    ASSERT_TRUE(
        QFile::link(home() + QStringLiteral("/elsewhere"), home() + QStringLiteral("/work/lent/.claude/agents")));
    // A link to a real agents folder, and the user's agents folder kept elsewhere behind a link.
    ASSERT_TRUE(QFile::link(m_project + QStringLiteral("/.claude/agents"), home() + QStringLiteral("/shortcut")));
    const QString dotfile = writeHomeFile(QStringLiteral("dotfiles/agents/helper.md"), definition("helper"));
    makeHomeFolder(QStringLiteral(".claude"));
    // The link needs its parent folder first, and must exist before the file is loaded through it
    // below. Its target is dotfiles/agents, which is not inside a .claude folder, so this file
    // depends on the catalogue knowing it.
    ASSERT_TRUE(QFile::link(QFileInfo(dotfile).path(), SplitAgentResolver::userAgentsFolder()));
    const QString userFile = SplitAgentResolver::userAgentsFolder() + QStringLiteral("/helper.md");
    const QList<Agent> catalogue {loaded(userFile, AgentScope::User)};
    const SplitAgentResolver resolver(catalogue);
    // A path that goes through the shortcut comes back with its links resolved. The home folder
    // may itself lie behind a link, so the expected path has to be resolved in the same way.
    const QString realProject = QFileInfo(m_project).canonicalFilePath();

    // An empty expectedFile means that the path must be refused. Accepted rows also check the
    // root: the project folder, or the home folder for the user's agents.
    const struct {
        QString path;
        QString expectedFile;
        QString expectedRoot;
    } cases[] = {
        {inProject, inProject, m_project},
        {home() + QStringLiteral("/shortcut/reviewer.md"), realProject + QStringLiteral("/.claude/agents/reviewer.md"),
         realProject},
        {userFile, userFile, home()},
        {elsewhere, QString(), QString()},
        {home() + QStringLiteral("/a/b/c/evil.md"), QString(), QString()},
        {m_project + QStringLiteral("/.claude/agents/nested/deep.md"), QString(), QString()},
        {m_project + QStringLiteral("/.claude/agents/reviewer.txt"), QString(), QString()},
        {m_project + QStringLiteral("/.claude/agents/.md"), QString(), QString()},
        {m_project + QStringLiteral("/.claude/evil.md"), QString(), QString()},
        {home() + QStringLiteral("/work/lent/.claude/agents/evil.md"), QString(), QString()},
    };
    for (const auto& testCase : cases) {
        const auto result = resolver.resolve(testCase.path, {});
        if (testCase.expectedFile.isEmpty()) {
            // Compares just the start of the message, up to the path as it was given; the wording
            // after it is left open.
            EXPECT_TRUE(failureOf(result).startsWith(QStringLiteral("not an agent file: ") + testCase.path))
                << failureOf(result).toStdString();
            // A refused result holds no agent, so the value() checks below must be skipped.
            continue;
        }
        EXPECT_EQ(filePathOf(result), testCase.expectedFile) << testCase.path.toStdString();
        EXPECT_EQ(result.value().projectRootDirectory(), testCase.expectedRoot) << testCase.path.toStdString();
    }
}
