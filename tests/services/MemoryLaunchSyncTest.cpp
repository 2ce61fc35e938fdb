/*
 * Runs the launch-time memory sync on small lists of agents and compares the calls a fake index
 * recorded, in order, with the expected ones. User agents lead to work on the global database,
 * project agents to one sync per project root, which is found from the path of the agent's file.
 */
#include "AgentMemoryService.h"
#include "FakeMemoryIndex.h"
#include "ManualRuntimeClock.h"
#include "MemoryLaunchSync.h"

#include <gtest/gtest.h>

namespace {

Agent agent(const QString& name, AgentScope scope, const QString& filePath, bool memoryEnabled = true)
{
    Agent result;
    result.name = name;
    result.scope = scope;
    result.filePath = filePath;
    result.memoryEnabled = memoryEnabled;
    return result;
}

}  // namespace

TEST(MemoryLaunchSyncTest, UserAgentsGoToTheGlobalDatabaseAndProjectsOneSyncEach)
{
    ManualRuntimeClock clock;
    const AgentMemoryService service(clock);
    // A project root is what precedes /.claude/agents, so /p/.claude/agents/a.md belongs to /p. In
    // the last case a, n, b and c become one sync for /p with a,b and one for /q with c: groups
    // follow first appearance, and n has no file to give a root. A user agent goes by its file's
    // base name, hence ~user/u-file for the agent u.
    const struct {
        const char* label;
        QList<Agent> agents;
        QSet<QString> openable;
        QStringList expected;
    } cases[] = {
        {"no user agents: the global database is not opened",
         {agent(QStringLiteral("a"), AgentScope::Project, QStringLiteral("/p/.claude/agents/a.md"))},
         {QStringLiteral("_global")},
         {QStringLiteral("startupSync /p a"), QStringLiteral("embeddings /p")}},
        {"user agents with memory off still start the global embeddings",
         {agent(QStringLiteral("u"), AgentScope::User, QStringLiteral("/home/x/.claude/agents/u.md"), false)},
         {QStringLiteral("_global")},
         {QStringLiteral("global embeddings")}},
        {"a user agent without a file is mirrored under its name",
         {agent(QStringLiteral("Loose One"), AgentScope::User, QString()),
          agent(QStringLiteral("u"), AgentScope::User, QStringLiteral("/home/x/.claude/agents/u-file.md"))},
         {QStringLiteral("_global")},
         {QStringLiteral("sync _global ~user/Loose One agent 0"), QStringLiteral("sync _global ~user/u-file agent 0"),
          QStringLiteral("global embeddings")}},
        {"a global database that does not open: only the projects",
         {agent(QStringLiteral("u"), AgentScope::User, QStringLiteral("/home/x/.claude/agents/u.md")),
          agent(QStringLiteral("a"), AgentScope::Project, QStringLiteral("/p/.claude/agents/a.md"))},
         {},
         {QStringLiteral("startupSync /p a"), QStringLiteral("embeddings /p")}},
        {"agents of one folder share one sync; agents without a root are left out",
         {agent(QStringLiteral("a"), AgentScope::Project, QStringLiteral("/p/.claude/agents/a.md")),
          agent(QStringLiteral("n"), AgentScope::Project, QString()),
          agent(QStringLiteral("b"), AgentScope::Project, QStringLiteral("/p/.claude/agents/b.md")),
          agent(QStringLiteral("c"), AgentScope::Project, QStringLiteral("/q/.claude/agents/c.md"))},
         {},
         {QStringLiteral("startupSync /p a,b"), QStringLiteral("embeddings /p"), QStringLiteral("startupSync /q c"),
          QStringLiteral("embeddings /q")}},
    };
    for (const auto& entry : cases) {
        // Calls pile up in the fake, so each case needs a fresh one.
        FakeMemoryIndex index;
        index.openableKeys = entry.openable;
        MemoryLaunchSync::run(entry.agents, index, service);
        EXPECT_EQ(index.calls, entry.expected) << entry.label;
    }
    // The recorded calls do not list openings, so it takes openedKeys to show that no database was
    // opened when there are no user agents.
    FakeMemoryIndex index;
    MemoryLaunchSync::run({agent(QStringLiteral("a"), AgentScope::Project, QStringLiteral("/p/.claude/agents/a.md"))},
                          index, service);
    EXPECT_TRUE(index.openedKeys.isEmpty());
}
