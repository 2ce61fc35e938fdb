/*
 * Turns a requested name or absolute path into one agent, reading definition files from disk
 * afresh on each call. A leading "/" picks the path branch, where agentFileAt vets the path and
 * parse reads it. Otherwise the folders are searched in order and the first hit wins; the
 * catalogue is asked by name after they have all missed. Agents found on disk pass through
 * preferLoaded, while a catalogue match by name is returned as it stands.
 */
#include "SplitAgentResolver.h"

#include "AgentConfigService.h"
#include "DefinitionFile.h"
#include "Project.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Any folder other than the user's agents folder counts as a project's; whether a project really
// lies there is not checked.
AgentScope scopeOfFolder(const QString& folder)
{
    return Project::standardizedPath(folder) == Project::standardizedPath(SplitAgentResolver::userAgentsFolder()) ? AgentScope::User
                                                                                         : AgentScope::Project;
}

}  // namespace

SplitAgentResolver::SplitAgentResolver(const QList<Agent>& catalogue) : m_catalogue(catalogue) {}

QString SplitAgentResolver::userAgentsFolder()
{
    return QDir::homePath() + QStringLiteral("/.claude/agents");
}

Result<Agent> SplitAgentResolver::resolve(const QString& name, const QStringList& searchDirectories) const
{
    if (name.startsWith(QLatin1Char('/'))) {
        // Tested before agentFileAt so that a missing path gets its own message instead of "not an
        // agent file".
        if (!QFileInfo::exists(name))
            return Failure(QStringLiteral("agent file not found: ") + name);
        const std::optional<QString> agentFile = agentFileAt(name);
        if (!agentFile) {
            return Failure(QStringLiteral("not an agent file: %1; agent files are .md files in a .claude/agents "
                                          "folder, so move it into <project>/.claude/agents or pass an agent's name")
                               .arg(name));
        }
        const Result<std::optional<Agent>, FileReadError> parsed = parse(*agentFile);
        // A refusal passes on the reader's own reason. Other read failures share the next message
        // with files that were read but hold no agent.
        if (!parsed.ok() && parsed.reason().isRefusal())
            return failureOf(parsed.reason());
        if (!parsed.ok() || !parsed.value())
            return Failure(QStringLiteral("cannot parse agent file (missing YAML frontmatter?): ") + name);
        return preferLoaded(*parsed.value());
    }

    // The user's folder is appended last, so a definition in a search directory hides the user's
    // one of the same name.
    QStringList candidates;
    for (const QString& directory : searchDirectories)
        candidates.append(QDir(directory).filePath(QStringLiteral(".claude/agents")));
    candidates.append(userAgentsFolder());
    // `folders` keeps the spelling for searching and for the message, `seen` the standardized form
    // for comparing. Search directories "/a", "/b", "/a" give two project folders plus the user's,
    // each searched and named once.
    QStringList folders;
    QStringList seen;
    for (const QString& folder : candidates) {
        if (seen.contains(Project::standardizedPath(folder)))
            continue;
        seen.append(Project::standardizedPath(folder));
        folders.append(folder);
    }
    // Folder order outranks the kind of match: a front matter match in an earlier folder beats a
    // `<name>.md` in a later one.
    for (const QString& folder : folders) {
        if (const std::optional<Agent> found = findInFolder(name, folder))
            return preferLoaded(*found);
    }

    QList<Agent> named;
    for (const Agent& agent : m_catalogue) {
        if (agent.name == name)
            named.append(agent);
    }
    if (named.size() == 1)
        return named.front();
    if (named.isEmpty()) {
        return Failure(QStringLiteral("agent '%1' not found in %2 or the Agents list")
                           .arg(name, folders.join(QLatin1String(", "))));
    }
    // An agent without a file path still counts towards the ambiguity but has no path to offer
    // here.
    QStringList paths;
    for (const Agent& agent : named) {
        if (!agent.filePath.isEmpty())
            paths.append(agent.filePath);
    }
    return Failure(QStringLiteral("agent name '%1' is ambiguous; pass the file path instead: %2")
                       .arg(name, paths.join(QLatin1String(", "))));
}

std::optional<QString> SplitAgentResolver::agentFileAt(const QString& path) const
{
    // The project folder is read off the file's path, so ".." parts must not survive into it.
    const QString cleaned = QDir::cleanPath(path);
    // A file the catalogue already holds is accepted wherever it lies, before the suffix and
    // folder rules apply.
    for (const Agent& loaded : m_catalogue) {
        if (!loaded.filePath.isEmpty() && Project::standardizedPath(loaded.filePath) == cleaned)
            return cleaned;
    }
    // Judged by the folder the file really lies in, so that a link cannot lend it a project.
    const QFileInfo file(cleaned);
    // The suffix is what follows the last dot, in exact case: "a.b.md" passes, "a.MD" does not,
    // and a file named just ".md" fails for its empty base name.
    if (file.suffix() != QLatin1String("md") || file.completeBaseName().isEmpty())
        return std::nullopt;
    // Links among the folders are resolved, while the file's own name is kept as requested.
    const QString actual = QFileInfo(file.path()).canonicalFilePath() + QLatin1Char('/') + file.fileName();
    if (Agent::projectRootOf(actual).isEmpty())
        return std::nullopt;
    // The requested spelling is kept when a project can be read off it too. If "/x/agents" links
    // to "/p/.claude/agents", the request "/x/agents/a.md" comes back as "/p/.claude/agents/a.md".
    return Agent::projectRootOf(cleaned).isEmpty() ? actual : cleaned;
}

std::optional<Agent> SplitAgentResolver::findInFolder(const QString& name, const QString& folder) const
{
    const QString candidate = QDir(folder).filePath(name + QStringLiteral(".md"));
    // A file named after the agent wins whatever name its front matter gives. If it cannot be read
    // or parsed, the search goes on with the scan below.
    if (QFileInfo::exists(candidate)) {
        if (const Result<std::optional<Agent>, FileReadError> parsed = parse(candidate); parsed.ok() && parsed.value())
            return parsed.value();
    }
    // Listed by name, so that among several files naming the same agent the first name wins.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    const AgentScope scope = scopeOfFolder(folder);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix() != QLatin1String("md") || entry.completeBaseName().isEmpty())
            continue;
        // An unreadable or unparsable file is passed over, so one bad definition does not hide the
        // others in the folder.
        const auto read = DefinitionFile::readText(entry.filePath());
        if (!read.ok())
            continue;
        Result<Agent> parsed = AgentConfigService::parseAgentContent(read.value(), entry.filePath(), scope);
        if (parsed.ok() && parsed.value().name == name)
            return std::move(parsed).value();
    }
    return std::nullopt;
}

// Keeps two outcomes apart: a file that cannot be read is a failure, one that reads but does not
// parse is a success holding nothing. Callers must therefore test both ok() and the value.
Result<std::optional<Agent>, FileReadError> SplitAgentResolver::parse(const QString& filePath) const
{
    const auto read = DefinitionFile::readText(filePath);
    if (!read.ok())
        return read.reason();
    auto agent = AgentConfigService::parseAgentContent(read.value(), filePath, scopeOfFolder(QFileInfo(filePath).path()));
    return agent.ok() ? std::optional(std::move(agent).value()) : std::nullopt;
}

Agent SplitAgentResolver::preferLoaded(const Agent& agent) const
{
    // Works on a copy, so the project name filled in below never reaches the catalogue.
    Agent result = agent;
    const QString file = Project::standardizedPath(agent.filePath);
    for (const Agent& loaded : m_catalogue) {
        if (Project::standardizedPath(loaded.filePath) == file) {
            result = loaded;
            break;
        }
    }
    // A name already set is kept. A root of "/home/me/shop" gives "shop"; with no root the name
    // stays unset.
    if (result.scope == AgentScope::Project && !result.sourceProjectName) {
        const QString root = result.projectRootDirectory();
        if (!root.isEmpty())
            result.sourceProjectName = QFileInfo(root).fileName();
    }
    return result;
}
