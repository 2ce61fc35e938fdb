/*
 * Checks the agent record: its defaults, its two kinds of equality, the folders it derives from
 * its file path, and the sub-agent names it reads from its tool entries. Most of the folder
 * results hang on filePath, which yields a project root only when the file lies directly in a
 * .claude/agents folder. The fixture supplies a temporary home, which the user-level and private
 * memory paths are compared against.
 */
#include "Agent.h"
#include "TempHomeTest.h"

#include <gtest/gtest.h>

#include <functional>

class AgentTest : public TempHomeTest {};

TEST_F(AgentTest, NewRecordDefaults)
{
    const Agent first;
    const Agent second;
    EXPECT_TRUE(first.name.isEmpty());
    EXPECT_EQ(first.model, AgentModel::inherit());
    EXPECT_EQ(first.color, AgentColor::Blue);
    EXPECT_EQ(first.permissionMode, PermissionMode::Default);
    EXPECT_TRUE(first.memoryEnabled && first.memoryExtractionEnabled && first.memoryDbSyncEnabled
                && first.memoryEmbeddingEnabled);
    EXPECT_EQ(first.memoryStorage, MemoryStorage::Shared);
    EXPECT_EQ(first.memoryOwnership, MemoryOwnership::Agent);
    EXPECT_EQ(first.defaultProvider, CLIProviderType::Claude);
    EXPECT_EQ(first.scope, AgentScope::Project);
    EXPECT_TRUE(first.filePath.isEmpty() && first.effectiveDirectory().isEmpty());
    // Two new records are unequal although their content is the same; a copy, in contrast, equals
    // its source and must hash alike.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.contentEquals(second));
    const Agent copy = first;
    EXPECT_EQ(copy, first);
    EXPECT_EQ(qHash(copy), qHash(first));
}

TEST_F(AgentTest, ContentEqualityCoversEditableFieldsOnly)
{
    const Agent base;
    // Some changes are chosen to look like the default: a custom model named "inherit" is not
    // AgentModel::inherit(), and a null string in rawCommand is not the same as leaving it unset.
    // Each must still count as an edit.
    const std::pair<const char*, std::function<void(Agent&)>> counted[] = {
        {"name", [](Agent& a) { a.name = "x"; }},
        {"description", [](Agent& a) { a.description = "x"; }},
        {"model", [](Agent& a) { a.model = AgentModel::custom("inherit"); }},
        {"tools", [](Agent& a) { a.tools = QStringList {"Read"}; }},
        {"maxTurns", [](Agent& a) { a.maxTurns = 0; }},
        {"memoryEmbeddingEnabled", [](Agent& a) { a.memoryEmbeddingEnabled = false; }},
        {"memoryLimit", [](Agent& a) { a.memoryLimit = 5; }},
        {"rawCommand", [](Agent& a) { a.rawCommand = QString(); }},
        {"localDirectory", [](Agent& a) { a.localDirectory = "/w"; }},
        {"defaultProvider", [](Agent& a) { a.defaultProvider = CLIProviderType::Codex; }},
    };
    for (const auto& [field, change] : counted) {
        Agent changed = base;
        change(changed);
        EXPECT_FALSE(base.contentEquals(changed)) << field;
    }
    // Fields that say where a record comes from or belongs; changing one must not make the content
    // look edited. Hooks are left out of the comparison too.
    const std::pair<const char*, std::function<void(Agent&)>> ignored[] = {
        {"id", [](Agent& a) { a.id = QUuid::createUuid(); }},
        {"scope", [](Agent& a) { a.scope = AgentScope::User; }},
        {"filePath", [](Agent& a) { a.filePath = "/w/p/.claude/agents/a.md"; }},
        {"currentDirectory", [](Agent& a) { a.currentDirectory = "/w"; }},
        {"hooks", [](Agent& a) { a.hooks = YamlValue::map(); }},
        {"sourceProjectName", [](Agent& a) { a.sourceProjectName = QStringLiteral("p"); }},
    };
    for (const auto& [field, change] : ignored) {
        Agent changed = base;
        change(changed);
        EXPECT_TRUE(base.contentEquals(changed)) << field;
    }
}

TEST_F(AgentTest, WorkingFolderPrefersLocalThenFileThenRoot)
{
    // The fields are filled from the weakest source to the strongest, so each step shows the new
    // one overriding the last: project root, then currentDirectory, then localDirectory.
    Agent agent;
    agent.filePath = "/w/p/.claude/agents/a.md";
    EXPECT_EQ(agent.projectRootDirectory(), "/w/p");
    EXPECT_EQ(agent.effectiveDirectory(), "/w/p");
    agent.currentDirectory = "/w/p/api";
    EXPECT_EQ(agent.effectiveDirectory(), "/w/p/api");
    agent.localDirectory = "/elsewhere";
    EXPECT_EQ(agent.effectiveDirectory(), "/elsewhere");
}

TEST_F(AgentTest, OnlyAFileInAnAgentsFolderHasAProjectRoot)
{
    const struct {
        const char* filePath;
        const char* root;
    } cases[] = {
        {"/w/p/.claude/agents/a.md", "/w/p"},
        {"/.claude/agents/a.md", "/"},
        {"/w/p/.claude/agents/.hidden.md", "/w/p"},
        {"", ""},
        {"/tmp/a/b/c/evil.md", ""},
        {"/w/p/agents/a.md", ""},
        {"/w/p/.claude/a.md", ""},
        {"/w/p/.claude/skills/a.md", ""},
        {"/w/p/.claude/agents/nested/a.md", ""},
        {"/w/p/.Claude/agents/a.md", ""},
        {"/w/p/x.claude/agents/a.md", ""},
        {"/w/p/.claude/my-agents/a.md", ""},
        {".claude/agents/a.md", ""},
        {"/a.md", ""},
    };
    for (const auto& testCase : cases) {
        Agent agent;
        agent.filePath = QString::fromUtf8(testCase.filePath);
        EXPECT_EQ(agent.projectRootDirectory(), QString::fromUtf8(testCase.root)) << testCase.filePath;
        // Neither localDirectory nor currentDirectory is set here, so without a root there is
        // nothing for the working folder to fall back on.
        if (QString::fromUtf8(testCase.root).isEmpty()) {
            EXPECT_TRUE(agent.effectiveDirectory().isEmpty()) << testCase.filePath;
            EXPECT_TRUE(agent.allMemoryDirectories().isEmpty()) << testCase.filePath << ": no memory outside a project";
        }
    }
}

TEST_F(AgentTest, MemoryFolders)
{
    Agent project;
    project.filePath = "/w/p/.claude/agents/a.md";
    project.memoryStorage = MemoryStorage::Private;
    EXPECT_EQ(project.memoryDirectory(MemoryStorage::Shared), "/w/p/.claude/agent-memory/a.memory");
    // Private memory lies under the home folder, in a subfolder made from the project path: "/w/p"
    // becomes "w-p".
    EXPECT_EQ(project.memoryDirectory(MemoryStorage::Private), home() + "/.claude/agent-memory/w-p/a.memory");
    EXPECT_EQ(project.allMemoryDirectories(),
              QList<AgentMemoryDirectory>({{MemoryStorage::Shared, "/w/p/.claude/agent-memory/a.memory"},
                                           {MemoryStorage::Private, home() + "/.claude/agent-memory/w-p/a.memory"}}));

    Agent user;
    user.scope = AgentScope::User;
    user.filePath = home() + "/.claude/agents/helper.v2.md";
    // Just the last suffix is replaced, so helper.v2.md becomes helper.v2.memory. At user scope
    // both kinds of storage share this folder, and it is listed once, as Shared.
    const QString userFolder = home() + "/.claude/agent-memory/helper.v2.memory";
    EXPECT_EQ(user.memoryDirectory(MemoryStorage::Private), userFolder);
    EXPECT_EQ(user.allMemoryDirectories(), QList<AgentMemoryDirectory>({{MemoryStorage::Shared, userFolder}}));

    EXPECT_TRUE(Agent().memoryDirectory(MemoryStorage::Shared).isEmpty());
    EXPECT_TRUE(Agent().allMemoryDirectories().isEmpty());
}

TEST_F(AgentTest, SubAgentNamesFromToolEntries)
{
    struct Case {
        QStringList tools;
        QStringList names;
    };
    // Entries must match "Agent(...)" exactly, so a lower-case name or a trailing space yields
    // nothing. An empty piece is dropped, as in "a,,b", but a piece holding just a space is kept
    // and trimmed to an empty name. Order and duplicates are preserved across entries.
    const Case cases[] = {
        {{"Read", "Agent(a, b)", "Agent(c)"}, {"a", "b", "c"}},
        {{"Agent()"}, {}},
        {{"agent(x)", "Agent(x) "}, {}},
        {{"Agent(a,,b)"}, {"a", "b"}},
        {{"Agent(a, )"}, {"a", ""}},
        {{"Agent(\ta\t, b)", "Agent(a)"}, {"a", "b", "a"}},
    };
    for (const auto& c : cases) {
        Agent agent;
        agent.tools = c.tools;
        EXPECT_EQ(agent.subAgentNames(), c.names) << c.tools.join('|').toStdString();
    }
}
