/*
 * Turns agent files into Agent records and back, keeping the entries it has no field for. Loading
 * first moves old memory folders away, then lists the folder and parses each .md file by itself,
 * so one bad file becomes an error entry while the others still load. Parsing fills the fields and
 * stores the remaining entries with their source text in extraFrontmatter; serializing writes the
 * fields in a fixed order and those entries after them. Saving serializes the record, then
 * replaces the agent's file or creates a new one. Reader and writer share the key set in
 * writtenKeys(), so a new key has to be added there as well.
 */
#include "AgentConfigService.h"

#include "AtomicFile.h"
#include "DefinitionFile.h"
#include "Logger.h"
#include "YamlLoader.h"
#include "YamlWriter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace {

const Logger kLog(QStringLiteral("AgentConfigService"));

// The keys that have lines of their own in the written file; every other key is carried.
const QSet<QString>& writtenKeys()
{
    // Used on both sides: parseAgentContent() does not carry these keys and carriedLines() skips
    // them. A key that serializeAgent() writes but that is absent here would appear twice after a
    // save. "hooks" is left out because its source lines travel in extraFrontmatter.
    static const QSet<QString> keys {
        "name", "description", "model", "color", "tools", "disallowedTools", "permissionMode", "maxTurns",
        "mcpServers", "currentDirectory", "memory", "memoryLimit", "sortOrder", "customFlags", "defaultProvider",
        "rawCommand"};
    return keys;
}

// Nothing for a missing key, a value that is not an integer, or one outside the range of int. For
// example 3000000000 is above 2147483647, so a maxTurns of that size leaves the field unset
// instead of wrapping round to a negative number.
std::optional<int> intValue(const YamlValue* value)
{
    if (!value || !value->isInt())
        return std::nullopt;
    const qint64 number = value->toInt();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// Accepts both spellings of a tools entry: one string such as "Read, Bash", split by
// parseToolsList(), or a YAML list. Without a result the caller leaves the agent's field as it
// was.
std::optional<QStringList> toolsValue(const YamlValue* value)
{
    if (!value)
        return std::nullopt;
    if (value->isString())
        return AgentConfigService::parseToolsList(value->toString());
    return value->toStringList();
}

// The size check keeps the root folder "/" from being cut down to an empty string.
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Makes the stored folder absolute. With the project root /home/u/app, "./src" becomes
// /home/u/app/src and "../lib" becomes /home/u/lib. currentDirectoryValue() does the reverse for
// folders below the root.
QString resolveCurrentDirectory(const QString& value, const Agent& agent)
{
    if (value.startsWith(QLatin1String("./")) || value.startsWith(QLatin1String("../"))) {
        const QString root = agent.projectRootDirectory();
        // Without a project root there is nothing to resolve against, so the agent ends up with no
        // folder of its own.
        if (root.isEmpty())
            return QString();
        return QDir::cleanPath(root + QLatin1Char('/') + value);
    }
    QString path = value;
    // Only the plain "~" and "~/..." stand for the home folder; mid(1) drops the tilde and keeps
    // the slash. A path such as "~name/x" is treated as relative below.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    // A relative path without a leading "./" or "../" is taken from the process's working
    // directory, not from the project root.
    if (QDir::isRelativePath(path))
        path = QDir::current().absoluteFilePath(path);
    return withoutTrailingSlash(path);
}

// Reads the three forms of the memory entry: a mapping, a single word, or a boolean or missing
// value. It needs agent.scope to be set already, since the scope decides the storage wherever the
// entry does not: private for a user agent, shared for the others.
void readMemory(const YamlValue* memory, Agent& agent)
{
    const MemoryStorage byScope = agent.scope == AgentScope::User ? MemoryStorage::Private : MemoryStorage::Shared;
    if (memory && memory->isMap()) {
        agent.memoryEnabled = true;
        // An unknown word keeps the ownership the record already has, while an unknown or missing
        // storage falls back to the scope's.
        if (const YamlValue* ownership = memory->value("ownership"); ownership && ownership->isString())
            agent.memoryOwnership = fromRaw<MemoryOwnership>(ownership->toString()).value_or(agent.memoryOwnership);
        const YamlValue* storage = memory->value("storage");
        agent.memoryStorage = storage && storage->isString()
            ? fromRaw<MemoryStorage>(storage->toString()).value_or(byScope)
            : byScope;
        const std::pair<const char*, bool*> switches[] = {
            {"extraction", &agent.memoryExtractionEnabled},
            {"dbSync", &agent.memoryDbSyncEnabled},
            {"embedding", &agent.memoryEmbeddingEnabled},
        };
        // A switch that is missing or not a boolean keeps the record's value, so a mapping needs
        // to name only what differs.
        for (const auto& [key, field] : switches) {
            if (const YamlValue* flag = memory->value(QLatin1String(key)); flag && flag->isBool())
                *field = flag->toBool();
        }
        return;
    }
    // One word can set two fields: "global-private" means private storage with global ownership,
    // and "global" means shared storage with global ownership. "local", "project" and "user" take
    // the scope's storage, and any other word gives shared storage. The text "false" turns memory
    // off and leaves the rest alone.
    if (memory && memory->isString()) {
        const QString text = memory->toString();
        agent.memoryEnabled = text != QLatin1String("false");
        if (text == QLatin1String("false"))
            return;
        if (text == QLatin1String("private") || text == QLatin1String("global-private"))
            agent.memoryStorage = MemoryStorage::Private;
        else if (text == QLatin1String("local") || text == QLatin1String("project") || text == QLatin1String("user"))
            agent.memoryStorage = byScope;
        else
            agent.memoryStorage = MemoryStorage::Shared;
        if (text == QLatin1String("global") || text == QLatin1String("global-private"))
            agent.memoryOwnership = MemoryOwnership::Global;
        return;
    }
    // Memory is on unless the entry is a boolean false, so a file with no memory key gets it with
    // the scope's storage.
    agent.memoryEnabled = memory && memory->isBool() ? memory->toBool() : true;
    agent.memoryStorage = byScope;
}

// Writes the shortest form that readMemory() can read back. With memory off only that fact is
// written, and the other memory settings are not kept in the file.
QStringList memoryLines(const Agent& agent)
{
    if (!agent.memoryEnabled)
        return {QStringLiteral("memory: false")};
    const QString storage = toRaw(agent.memoryStorage);
    // The one-line form has room for the storage only, so it is used just when the ownership is
    // the agent's and all three switches are on.
    if (agent.memoryOwnership == MemoryOwnership::Agent && agent.memoryExtractionEnabled && agent.memoryDbSyncEnabled
        && agent.memoryEmbeddingEnabled)
        return {QStringLiteral("memory: ") + storage};
    // The mapping lists the storage each time and otherwise only the departures. Global ownership
    // with dbSync off gives "ownership: global", the storage line and "dbSync: false".
    QStringList lines {QStringLiteral("memory:")};
    if (agent.memoryOwnership == MemoryOwnership::Global)
        lines.append(QStringLiteral("  ownership: global"));
    lines.append(QStringLiteral("  storage: ") + storage);
    if (!agent.memoryExtractionEnabled)
        lines.append(QStringLiteral("  extraction: false"));
    if (!agent.memoryDbSyncEnabled)
        lines.append(QStringLiteral("  dbSync: false"));
    if (!agent.memoryEmbeddingEnabled)
        lines.append(QStringLiteral("  embedding: false"));
    return lines;
}

// Writes a folder below the project root relative to it, so the file still fits when the project
// is moved: with the root /home/u/app, /home/u/app/src becomes "./src". The root itself and
// folders outside it are written as stored.
QString currentDirectoryValue(const Agent& agent)
{
    const QString root = agent.projectRootDirectory();
    if (!root.isEmpty()) {
        QString rootPrefix = QDir::cleanPath(root);
        // The closing slash keeps /home/u/app2 from counting as a folder below /home/u/app. The
        // root "/" already ends in one.
        if (!rootPrefix.endsWith(QLatin1Char('/')))
            rootPrefix += QLatin1Char('/');
        const QString folder = QDir::cleanPath(agent.currentDirectory);
        if (folder.startsWith(rootPrefix))
            return QStringLiteral("./") + folder.mid(rootPrefix.size());
    }
    return agent.currentDirectory;
}

// serializeAgent() joins its lines with "\n", so carried text from a file with "\r\n" endings is
// converted to avoid mixed line endings.
QString carriedSource(const FrontmatterKey& extra)
{
    return QString(extra.source).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Gives back the entries kept by parseAgentContent() in their file order, using their source text
// where there is any, so that comments and quoting in it survive a save.
QStringList carriedLines(const Agent& agent)
{
    QStringList lines;
    bool hooksWritten = false;
    for (const FrontmatterKey& extra : agent.extraFrontmatter) {
        if (writtenKeys().contains(extra.key))
            continue;
        if (extra.key == QLatin1String("hooks")) {
            // The hooks lines of the file stand only while the record still holds what they say;
            // changed hooks take their place, removed ones leave it.
            if (hooksWritten || !agent.hooks)
                continue;
            // Set at the first hooks entry, so a second one is skipped and the block after the
            // loop adds nothing.
            hooksWritten = true;
            // Changed hooks are generated anew at the place of the old entry. Unchanged ones with
            // source text fall through and are copied as they stood.
            if (*agent.hooks != extra.value || extra.source.isEmpty()) {
                lines += YamlWriter::entryLines(extra.key, *agent.hooks);
                continue;
            }
        }
        // An entry with source text but no key is the text that stood before the first key. An
        // entry with a key but no source is generated from its value, and one with neither is
        // dropped.
        if (!extra.source.isEmpty())
            lines.append(carriedSource(extra));
        else if (!extra.key.isEmpty())
            lines += YamlWriter::entryLines(extra.key, extra.value);
    }
    // Covers hooks given to an agent whose file had no hooks entry; they go after the carried
    // ones.
    if (agent.hooks && !hooksWritten)
        lines += YamlWriter::entryLines(QStringLiteral("hooks"), *agent.hooks);
    return lines;
}

// Hidden and system entries are included because the migration uses this list to decide whether a
// folder is empty. The order is whatever the file system returns.
QStringList visibleEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

}  // namespace

// Walks the text once, counting open parentheses; only a comma at depth 0 ends an item. In
// "Bash(git add, git log), , Read" the first comma is met at depth 1 and stays in the text, giving
// "Bash(git add, git log)" and "Read".
QStringList AgentConfigService::parseToolsList(const QString& value)
{
    QStringList items;
    QString current;
    int depth = 0;
    auto finishItem = [&] {
        int begin = 0;
        int end = current.size();
        auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (begin < end && isBlank(current.at(begin)))
            ++begin;
        while (end > begin && isBlank(current.at(end - 1)))
            --end;
        // Items that are empty after trimming are dropped, so doubled or trailing commas add
        // nothing.
        if (end > begin)
            items.append(current.mid(begin, end - begin));
        current.clear();
    };
    for (const QChar c : value) {
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            finishItem();
            continue;
        }
        current += c;
    }
    // The last item has no comma after it and is finished here.
    finishItem();
    return items;
}

// Only a failure to split or parse the front matter fails the call. A single key with an
// unexpected type or an unknown word is passed over, and its field keeps the default. The scope
// and path are set before the keys are read because the memory and folder entries depend on the
// agent's place.
Result<Agent> AgentConfigService::parseAgentContent(const QString& text, const QString& filePath, AgentScope scope)
{
    const auto parsed = DefinitionFile::parse(text, filePath, QStringLiteral("Failed to parse YAML frontmatter: "));
    if (!parsed.ok())
        return parsed.reason();
    const YamlDocument& document = parsed.value().frontmatter;
    const YamlValue& root = document.root;

    Agent agent;
    agent.systemPrompt = parsed.value().body.trimmed();
    agent.scope = scope;
    agent.filePath = filePath;

    // Without a usable name the file name serves, less its last suffix: "my.helper.md" gives
    // "my.helper".
    const YamlValue* name = root.value("name");
    if (name && name->isString())
        agent.name = name->toString();
    else
        agent.name = filePath.isEmpty() ? QStringLiteral("unnamed") : QFileInfo(filePath).completeBaseName();
    if (const YamlValue* value = root.value("description"); value && value->isString())
        agent.description = value->toString();
    if (const YamlValue* value = root.value("model"); value && value->isString())
        agent.model = AgentModel::from(value->toString());
    if (const YamlValue* value = root.value("color"); value && value->isString())
        agent.color = fromRaw<AgentColor>(value->toString()).value_or(agent.color);
    if (const auto tools = toolsValue(root.value("tools")))
        agent.tools = *tools;
    if (const auto tools = toolsValue(root.value("disallowedTools")))
        agent.disallowedTools = *tools;
    if (const YamlValue* value = root.value("permissionMode"); value && value->isString())
        agent.permissionMode = fromRaw<PermissionMode>(value->toString()).value_or(agent.permissionMode);
    agent.maxTurns = intValue(root.value("maxTurns"));
    if (const YamlValue* value = root.value("mcpServers"); value && value->toStringList())
        agent.mcpServers = *value->toStringList();
    // hooks are kept twice, here as a value that can be edited and below with their source lines;
    // carriedLines() compares the two when saving.
    if (const YamlValue* value = root.value("hooks"); value && value->isMap())
        agent.hooks = *value;
    if (const YamlValue* value = root.value("currentDirectory"); value && value->isString() && !value->toString().isEmpty())
        agent.currentDirectory = resolveCurrentDirectory(value->toString(), agent);
    readMemory(root.value("memory"), agent);
    // Zero and negative limits count as no limit given.
    if (const auto limit = intValue(root.value("memoryLimit")); limit && *limit > 0)
        agent.memoryLimit = limit;
    agent.sortOrder = intValue(root.value("sortOrder")).value_or(0);
    if (const YamlValue* value = root.value("customFlags"); value && value->isString())
        agent.customFlags = value->toString();
    if (const YamlValue* value = root.value("defaultProvider"); value && value->isString())
        agent.defaultProvider = fromRaw<CLIProviderType>(value->toString()).value_or(agent.defaultProvider);
    if (const YamlValue* value = root.value("rawCommand"); value && value->isString() && !value->toString().isEmpty())
        agent.rawCommand = value->toString();

    // The text before the first key is stored under an empty key and placed first, so that it
    // leads the carried entries when the file is written.
    if (!document.leadingSource.isEmpty())
        agent.extraFrontmatter.append({QString(), YamlValue(), document.leadingSource});
    const auto& entries = root.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString key = entries[i].key.toString();
        if (writtenKeys().contains(key))
            continue;
        // The sources run parallel to the entries but are not assumed to be as many. An entry
        // without one gets an empty source, which makes carriedLines() generate it from its value.
        const QString source = i < size_t(document.entrySources.size()) ? document.entrySources.at(int(i)) : QString();
        agent.extraFrontmatter.append({key, entries[i].value, source});
    }
    return agent;
}

// Optional fields are left out while they hold their default or are empty, which keeps a simple
// agent's file short. Name, description, color and memory are written for every agent.
QString AgentConfigService::serializeAgent(const Agent& agent)
{
    QStringList lines {QStringLiteral("---"), QStringLiteral("name: ") + YamlWriter::scalar(agent.name)};
    // An empty description is replaced by the name, so the description line has text whenever the
    // agent has a name.
    lines.append(QStringLiteral("description: ")
                 + YamlWriter::freeText(agent.description.isEmpty() ? agent.name : agent.description));
    if (agent.model != AgentModel::inherit())
        lines.append(QStringLiteral("model: ") + YamlWriter::scalar(agent.model.rawValue()));
    lines.append(QStringLiteral("color: ") + toRaw(agent.color));
    if (!agent.tools.isEmpty())
        lines += DefinitionFile::toolsLines(QStringLiteral("tools"), agent.tools);
    if (!agent.disallowedTools.isEmpty())
        lines += DefinitionFile::toolsLines(QStringLiteral("disallowedTools"), agent.disallowedTools);
    if (agent.permissionMode != PermissionMode::Default)
        lines.append(QStringLiteral("permissionMode: ") + toRaw(agent.permissionMode));
    if (agent.maxTurns)
        lines.append(QStringLiteral("maxTurns: ") + QString::number(*agent.maxTurns));
    if (!agent.mcpServers.isEmpty()) {
        lines.append(QStringLiteral("mcpServers:"));
        for (const QString& server : agent.mcpServers)
            lines.append(QStringLiteral("  - ") + YamlWriter::scalar(server));
    }
    if (!agent.currentDirectory.isEmpty())
        lines.append(QStringLiteral("currentDirectory: ") + YamlWriter::scalar(currentDirectoryValue(agent)));
    lines += memoryLines(agent);
    if (agent.memoryLimit)
        lines.append(QStringLiteral("memoryLimit: ") + QString::number(*agent.memoryLimit));
    if (agent.sortOrder != 0)
        lines.append(QStringLiteral("sortOrder: ") + QString::number(agent.sortOrder));
    if (!agent.customFlags.isEmpty())
        lines.append(QStringLiteral("customFlags: ") + YamlWriter::freeText(agent.customFlags));
    if (agent.defaultProvider == CLIProviderType::Codex)
        lines.append(QStringLiteral("defaultProvider: codex"));
    if (agent.rawCommand && !agent.rawCommand->isEmpty())
        lines.append(QStringLiteral("rawCommand: ") + YamlWriter::freeText(*agent.rawCommand));
    lines += carriedLines(agent);
    lines.append(QStringLiteral("---"));
    // The empty last element makes the joined text end in a newline, and with a prompt it also
    // becomes the blank line after the closing "---". Since parsing trims the body, blank lines do
    // not pile up over repeated saves.
    lines.append(QString());
    if (!agent.systemPrompt.isEmpty()) {
        lines.append(agent.systemPrompt);
        lines.append(QString());
    }
    return lines.join(QLatin1Char('\n'));
}

// An empty filePath marks a new agent, and only then do folder and name matter. An existing agent
// keeps its file even when its name has changed. The record passed in is not updated, so a caller
// that needs the new path has to ask newFilePath().
Result<void, AgentConfigError> AgentConfigService::saveAgent(const Agent& agent, const QString& folder) const
{
    const bool isNew = agent.filePath.isEmpty();
    QString target = agent.filePath;
    if (isNew) {
        // Both checks come before the first change on disk, so a refused name leaves no folder
        // behind.
        if (folder.isEmpty())
            return AgentConfigError {AgentConfigError::Kind::NoFilePath, QString()};
        if (!DefinitionFile::isUsableName(agent.name))
            return AgentConfigError {AgentConfigError::Kind::InvalidFileName, agent.name};
        target = newFilePath(folder, agent.name);
    }
    const QString parent = QFileInfo(target).absolutePath();
    // mkpath() also succeeds when the folder is already there. Creating it here, with the writer's
    // own option switched off below, lets a folder problem be reported as its own kind of error.
    if (!QDir().mkpath(parent))
        return AgentConfigError {AgentConfigError::Kind::CreateFolderFailed, parent};
    AtomicFile::Options options;
    options.createParentDirectories = false;
    const QByteArray content = serializeAgent(agent).toUtf8();
    if (!isNew) {
        if (const Result<void> written = AtomicFile::write(target, content, options); !written.ok())
            return AgentConfigError {AgentConfigError::Kind::WriteFailed, written.error()};
        return {};
    }
    // The creation itself detects an existing file, so a file that appears just beforehand is
    // reported as FileExists instead of being replaced.
    if (const auto created = AtomicFile::createNew(target, content, options); !created.ok()) {
        if (created.reason().existed)
            return AgentConfigError {AgentConfigError::Kind::FileExists, target};
        return AgentConfigError {AgentConfigError::Kind::WriteFailed, created.error()};
    }
    return {};
}

QString AgentConfigService::newFilePath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name + QStringLiteral(".md");
}

// Runs at each load and can be repeated: what has been moved is no longer found, and what failed
// is tried again next time. For /home/u/.claude/agents the destination is
// /home/u/.claude/agent-memory. The folder must be given without a trailing slash, or its parent
// would come out as the folder itself.
void AgentConfigService::migrateLegacyMemoryDirectories(const QString& agentsFolder) const
{
    const QFileInfoList entries = QDir(agentsFolder).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QString destinationRoot = QFileInfo(agentsFolder).absolutePath() + QStringLiteral("/agent-memory");
    for (const QFileInfo& entry : entries) {
        // Links are left alone; only real folders such as "helper.memory" are moved.
        if (entry.suffix() != QLatin1String("memory") || entry.isSymLink() || !entry.isDir())
            continue;
        const QString legacy = entry.absoluteFilePath();
        auto fail = [&](const QString& reason) {
            kLog.info(QStringLiteral("Failed to migrate %1: %2").arg(legacy, reason));
        };
        // Made inside the loop, so that a project with no old folders does not get an empty
        // agent-memory folder.
        if (!QDir().mkpath(destinationRoot)) {
            fail(QStringLiteral("could not create %1").arg(destinationRoot));
            continue;
        }
        const QString destination = destinationRoot + QLatin1Char('/') + entry.fileName();
        // With nothing in the way, the whole folder moves in one rename. Otherwise its entries are
        // moved one by one below.
        if (!QFileInfo::exists(destination)) {
            if (!QDir().rename(legacy, destination))
                fail(QStringLiteral("could not move it to %1").arg(destination));
            continue;
        }
        bool failed = false;
        for (const QString& name : visibleEntries(legacy)) {
            const QString target = destination + QLatin1Char('/') + name;
            // exists() follows links and is false for a dangling one, so the link test is needed
            // to see that the name is taken.
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
                continue;
            // The first failure ends the work on this folder. Entries already moved stay at the
            // destination, and the rest wait for the next load.
            if (!QDir().rename(legacy + QLatin1Char('/') + name, target)) {
                fail(QStringLiteral("could not move %1 to %2").arg(name, target));
                failed = true;
                break;
            }
        }
        if (failed)
            continue;
        // The folder is listed again because entries with a name already taken were skipped; it is
        // removed only when none remain.
        if (visibleEntries(legacy).isEmpty())
            QDir().rmdir(legacy);
        else
            kLog.info(QStringLiteral("Left conflicting files in %1").arg(legacy));
    }
}

// A missing folder is an ordinary case and gives an empty result without a warning. A folder that
// cannot be listed also gives an empty result, but is logged.
AgentConfigService::LoadResult AgentConfigService::loadAgentsWithErrors(const QString& folder, AgentScope scope) const
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists())
        return {};
    migrateLegacyMemoryDirectories(folder);
    // Listing a folder needs read permission, and opening the files in it needs the execute
    // permission too.
    if (!folderInfo.isDir() || !folderInfo.isReadable() || !folderInfo.isExecutable()) {
        const QString reason = folderInfo.isDir() ? QStringLiteral("permission denied: %1").arg(folder)
                                                  : QStringLiteral("not a folder: %1").arg(folder);
        qWarning().noquote() << QStringLiteral("Failed to list agents directory: ") + reason;
        return {};
    }
    LoadResult result;
    for (const QString& name : visibleEntries(folder)) {
        // The size check skips a file called just ".md", which has no name before the suffix.
        if (!name.endsWith(QLatin1String(".md")) || name.size() <= 3)
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        const auto text = DefinitionFile::readText(path);
        const QString* read = text.ok() ? &text.value() : nullptr;
        // Stays empty when the file could not be read, which lets the code below tell a read
        // failure from a parse failure.
        const std::optional<Result<Agent>> agent =
            read ? std::optional(parseAgentContent(*read, path, scope)) : std::nullopt;
        if (agent && agent->ok()) {
            result.agents.append(agent->value());
            continue;
        }
        AgentParseError error;
        error.fileName = name;
        error.filePath = path;
        // A file the reader would not take at all is listed with that reason rather than as a parse failure.
        if (const FileReadError* refused = text.ok() ? nullptr : &text.reason(); refused && refused->isRefusal())
            error.error = refused->message();
        else if (agent)
            error.reason = agent->error();
        else if (refused)
            error.reason = refused->reasonText();
        result.errors.append(error);
    }
    return result;
}

AgentConfigService::LoadResult AgentConfigService::loadUserAgentsWithErrors() const
{
    return loadAgentsWithErrors(QDir::homePath() + QStringLiteral("/.claude/agents"), AgentScope::User);
}
