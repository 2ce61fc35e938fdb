#pragma once

#include "Agent.h"
#include "AgentConfigError.h"
#include "AgentParseError.h"
#include "AgentScope.h"
#include "Frontmatter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads and writes agent definition files: Markdown with a YAML front matter in the `.claude/agents`
// folders of projects and of the home folder. Keys the writer has no line for are carried through a
// save unchanged. Holds no state; every call is synchronous.
class AgentConfigService {
public:
    struct LoadResult {
        QList<Agent> agents;
        QList<AgentParseError> errors;
    };

    // Every `*.md` file of `folder`, in listing order; nothing when the folder does not exist.
    LoadResult loadAgentsWithErrors(const QString& folder, AgentScope scope) const;
    // `~/.claude/agents` with the scope `user`.
    LoadResult loadUserAgentsWithErrors() const;

    // A failure saying why when the text has no front matter or the front matter is not a YAML mapping.
    static Result<Agent> parseAgentContent(const QString& text, const QString& filePath, AgentScope scope);
    static Frontmatter splitFrontmatter(const QString& text) { return Frontmatter::split(text); }
    // Splits a tools value at commas outside parentheses: "Read, Agent(a, b)" gives two items.
    static QStringList parseToolsList(const QString& value);
    // The whole file text in the fixed line layout.
    static QString serializeAgent(const Agent& agent);

    // Writes the agent to its `filePath`, or for a new agent (no `filePath`) to newFilePath(folder, name),
    // atomically. A new agent's file is created exclusively: an existing file is never replaced.
    [[nodiscard]] Result<void, AgentConfigError> saveAgent(const Agent& agent, const QString& folder = QString()) const;
    // Where saveAgent() puts a new agent of that name.
    static QString newFilePath(const QString& folder, const QString& name);

    // Moves `<stem>.memory` folders that older versions kept in the agents folder to
    // `<agents folder>/../agent-memory`; a name already there is left in place.
    void migrateLegacyMemoryDirectories(const QString& agentsFolder) const;
};
