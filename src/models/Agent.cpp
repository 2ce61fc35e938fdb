/*
 * Works out an agent's folders from its definition path and reads the names of its sub-agents from
 * its tools list. The folder methods treat paths as text and do not look at the disk:
 * memoryDirectory builds on the project root, and allMemoryDirectories asks it for both storage
 * kinds. An empty string means "none" along this chain and must be tested before anything is
 * appended to it. Identity and hashing go by id, while contentEquals compares the definition
 * itself.
 */
#include "Agent.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "/a/b" gives "/a"; "/a", "/" and text without a slash give "/", so repeated calls end at the
// root and never return an empty path.
QString removeLastComponent(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Strips spaces and tabs only, where QString::trimmed would take line breaks too. Text of nothing
// but blanks gives an empty string.
QString trimBlanks(const QString& text)
{
    int begin = 0;
    int end = text.size();
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString trimDashes(const QString& text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char('-'))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char('-'))
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace

QString Agent::projectRootDirectory() const
{
    return projectRootOf(filePath);
}

QString Agent::projectRootOf(const QString& definitionPath)
{
    // Only the folders above a `.claude/agents` folder hold agents; above any other file they name no
    // project, and taking one from them would send memory and prompts to a folder nobody chose.
    if (!definitionPath.startsWith(QLatin1Char('/')))
        return QString();
    // For /work/app/.claude/agents/x.md the three steps give /work/app/.claude/agents, then
    // /work/app/.claude, then the root /work/app.
    const QString agentsFolder = removeLastComponent(definitionPath);
    const QString claudeFolder = removeLastComponent(agentsFolder);
    // The slash in each suffix makes the whole folder name count, so a folder called my-agents
    // does not match.
    if (!agentsFolder.endsWith(QLatin1String("/agents")) || !claudeFolder.endsWith(QLatin1String("/.claude")))
        return QString();
    return removeLastComponent(claudeFolder);
}

// "/home/me/app" becomes "-home-me-app" and then "home-me-app". replace edits in place, so it
// works on a copy of root.
QString Agent::encodedProjectRoot(const QString& root)
{
    return trimDashes(QString(root).replace(QLatin1Char('/'), QLatin1Char('-')));
}

QString Agent::effectiveDirectory() const
{
    if (!localDirectory.isEmpty())
        return localDirectory;
    if (!currentDirectory.isEmpty())
        return currentDirectory;
    return projectRootDirectory();
}

QString Agent::memoryDirectory(MemoryStorage storage) const
{
    const QString root = projectRootDirectory();
    if (root.isEmpty())
        return QString();
    // completeBaseName drops only the last suffix: review.v2.md gives review.v2.memory.
    const QString folderName = QFileInfo(filePath).completeBaseName() + QStringLiteral(".memory");
    // Private storage has a place of its own only for project agents; in any other scope both
    // kinds give this folder.
    if (storage == MemoryStorage::Shared || scope != AgentScope::Project)
        return root + QStringLiteral("/.claude/agent-memory/") + folderName;
    // Private folders of all projects lie below the home folder, so the encoded root keeps agents
    // of the same name in different projects apart.
    return QDir::homePath() + QStringLiteral("/.claude/agent-memory/") + encodedProjectRoot(root) + QLatin1Char('/')
        + folderName;
}

QList<AgentMemoryDirectory> Agent::allMemoryDirectories() const
{
    QList<AgentMemoryDirectory> result;
    const QString shared = memoryDirectory(MemoryStorage::Shared);
    if (!shared.isEmpty())
        result.append({MemoryStorage::Shared, shared});
    const QString privateFolder = memoryDirectory(MemoryStorage::Private);
    // Outside project scope both kinds give the same path, which must be listed once.
    if (!privateFolder.isEmpty() && privateFolder != shared)
        result.append({MemoryStorage::Private, privateFolder});
    return result;
}

// A new field counts as a change only once it is compared here. The id, filePath and scope are
// among the fields left out, so copies of one definition in two places can be equal.
bool Agent::contentEquals(const Agent& other) const
{
    return name == other.name && description == other.description && model == other.model && color == other.color
        && tools == other.tools && disallowedTools == other.disallowedTools && permissionMode == other.permissionMode
        && maxTurns == other.maxTurns && mcpServers == other.mcpServers && systemPrompt == other.systemPrompt
        && memoryEnabled == other.memoryEnabled && memoryExtractionEnabled == other.memoryExtractionEnabled
        && memoryDbSyncEnabled == other.memoryDbSyncEnabled && memoryEmbeddingEnabled == other.memoryEmbeddingEnabled
        && memoryStorage == other.memoryStorage && memoryOwnership == other.memoryOwnership
        && memoryLimit == other.memoryLimit && sortOrder == other.sortOrder && customFlags == other.customFlags
        && defaultProvider == other.defaultProvider && rawCommand == other.rawCommand
        && localDirectory == other.localDirectory;
}

std::optional<QStringList> Agent::relationItemNames(const QString& toolsEntry)
{
    static const QString prefix = QStringLiteral("Agent(");
    if (!toolsEntry.startsWith(prefix) || !toolsEntry.endsWith(QLatin1Char(')'))
        || toolsEntry.size() < prefix.size() + 1)
        return std::nullopt;
    // "Agent(a, b)" has 11 characters and the prefix 6, so 4 are taken: "a, b", which gives "a"
    // and "b". "Agent()" gives an empty list, not nullopt.
    const QString inner = toolsEntry.mid(prefix.size(), toolsEntry.size() - prefix.size() - 1);
    QStringList names;
    for (const QString& piece : inner.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names.append(trimBlanks(piece));
    return names;
}

QStringList Agent::subAgentNames() const
{
    QStringList names;
    for (const QString& tool : tools) {
        if (const auto itemNames = relationItemNames(tool))
            names += *itemNames;
    }
    return names;
}

// Hashes the id alone because operator== compares the id alone; with another field mixed in, equal
// agents could hash differently and QHash or QSet lookups would miss them.
uint qHash(const Agent& agent, uint seed)
{
    return qHash(agent.id, seed);
}
