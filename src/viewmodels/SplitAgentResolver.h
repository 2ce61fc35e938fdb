#pragma once

#include "Agent.h"
#include "FileReadError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Finds the agent that a split request names, by the absolute path of its definition file or by its
// name. A name is looked for as `<name>.md`, then in the front matter of every definition, in the
// `.claude/agents` folder of each search folder and then in the user's own agents folder; last in the
// catalogue. An agent found on disk that the catalogue also holds is the catalogue's, so that its
// session carries the catalogue's identity.
class SplitAgentResolver {
public:
    // `catalogue` is read, never changed, and must outlive the resolver.
    explicit SplitAgentResolver(const QList<Agent>& catalogue);

    // The agent, or a failure whose message is the answer's: "agent file not found: ...", "not an agent file: ...", the
    // reader's refusal of a file that is no regular file or too large, "cannot parse agent file (missing
    // YAML frontmatter?): ...", "agent '...' not found in ... or the Agents list" or "agent name '...' is
    // ambiguous; pass the file path instead: ...". A path is taken only when it names an agent of the
    // catalogue or a `.md` file in a `.claude/agents` folder.
    Result<Agent> resolve(const QString& name, const QStringList& searchDirectories) const;

    // The catalogue's agent with the same definition file, else `agent`; a project agent without a
    // project name gets its project folder's name.
    Agent preferLoaded(const Agent& agent) const;

    // `~/.claude/agents`.
    static QString userAgentsFolder();

private:
    // The definition file to read for a requested path; nothing when the path names no agent file.
    std::optional<QString> agentFileAt(const QString& path) const;
    // The agent of the definition file, nothing when it cannot be parsed; fails with why when it cannot
    // be read.
    Result<std::optional<Agent>, FileReadError> parse(const QString& filePath) const;
    std::optional<Agent> findInFolder(const QString& name, const QString& folder) const;

    const QList<Agent>& m_catalogue;
};
