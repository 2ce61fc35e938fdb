#pragma once

#include "Agent.h"

#include <QString>

#include <optional>

// Which memory database serves an agent: the one place that chooses it. A database is named by the
// folder it lives in under the memory base folder; the memory server forms the same names, so they
// never change.
namespace MemoryDatabaseKey {

// The database shared by every user-level agent.
QString global();
// A project's database: the root's path with every "/" turned into "-" and the dashes at both ends
// dropped ("/home/me/src/app" gives "home-me-src-app"). Distinct roots can share a name ("/a-b/c" and
// "/a/b-c"); the memory server forms it the same way, so it stays.
QString forProjectRoot(const QString& projectRoot);
// The agent's database: the shared one for a user-level agent, else its project's; empty for a
// project agent without a project root.
QString forAgent(const Agent& agent);
// The same, with a folder that stands in for the project when there is no agent; empty with neither.
QString forAgentOrFolder(const std::optional<Agent>& agent, const std::optional<QString>& projectFolder);
// The name the agent's rows carry: its definition file's name without extension (its name without a
// file), after "~user/" for a user-level agent, which keeps them apart from project agents' rows.
QString agentName(const Agent& agent);

}  // namespace MemoryDatabaseKey
