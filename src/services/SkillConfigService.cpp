/*
 * Reads skill folders into Skill values, writes them back, and keeps symbolic links that show one
 * folder under several tools' skills folders. Loading scans real folders only, parses each
 * SKILL.md and then drops repeated names, so the scan order decides which skill wins. Saving runs
 * the other way: serialize, write the file, then add links. createSkillFolder claims a new folder
 * first and then goes through saveSkill. Links are made only where nothing is in the way, and
 * trouble with them is not reported.
 */
#include "SkillConfigService.h"

#include "AgentConfigService.h"
#include "AtomicFile.h"
#include "DefinitionFile.h"
#include "FolderPath.h"
#include "YamlWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

const QString kSkillFileName = QStringLiteral("SKILL.md");

// Something (a file, a folder or a link, even a dangling one) is at `path`.
bool occupied(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false for a dangling one, so the link itself is asked about
    // too; otherwise a dangling link would count as a free name.
    return info.exists() || info.isSymLink();
}

// A real folder (not a link to one) that holds a `SKILL.md` file.
bool isSkillFolder(const QFileInfo& entry)
{
    return !entry.isSymLink() && entry.isDir()
        && QFileInfo(entry.absoluteFilePath() + QLatin1Char('/') + kSkillFileName).isFile();
}

// The target is made absolute because a relative one would be resolved from the link's own folder,
// not from the current directory. The results of both steps are dropped, so callers do not learn
// of a link that could not be made.
void makeLink(const QString& target, const QString& linkPath)
{
    QDir().mkpath(QFileInfo(linkPath).absolutePath());
    QFile::link(QDir::cleanPath(QFileInfo(target).absoluteFilePath()), linkPath);
}

// Keeps the first skill of each name, in the given order. Names are the parsed ones, so two
// folders with different names can still collide here, and the comparison is case-sensitive.
QList<Skill> withoutRepeatedNames(const QList<Skill>& skills)
{
    QList<Skill> result;
    QSet<QString> seen;
    for (const Skill& skill : skills) {
        if (seen.contains(skill.name))
            continue;
        seen.insert(skill.name);
        result.append(skill);
    }
    return result;
}

// A missing key and a value of another type both give nullopt, so callers fall back to the same
// default for either.
std::optional<QString> stringValue(const YamlValue& root, const char* key)
{
    const YamlValue* value = root.value(QLatin1String(key));
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

std::optional<bool> boolValue(const YamlValue& root, const char* key)
{
    const YamlValue* value = root.value(QLatin1String(key));
    if (!value || !value->isBool())
        return std::nullopt;
    return value->toBool();
}

}  // namespace

QStringList SkillConfigService::claudeSkillsPaths()
{
    return {QStringLiteral(".claude/skills")};
}

QStringList SkillConfigService::codexSkillsPaths()
{
    return {QStringLiteral(".agents/skills")};
}

QStringList SkillConfigService::allSkillsPaths()
{
    return claudeSkillsPaths() + codexSkillsPaths();
}

// parseSkillContent keeps these keys out of extraFrontmatter, and serializeSkill writes them from
// the fields of Skill. The three places must change together: a key listed here but not written
// would vanish on save, and one written but not listed would come out twice.
QStringList SkillConfigService::knownKeys()
{
    return {QStringLiteral("name"),           QStringLiteral("description"),
            QStringLiteral("sortOrder"),      QStringLiteral("disable-model-invocation"),
            QStringLiteral("user-invocable"), QStringLiteral("allowed-tools"),
            QStringLiteral("model"),          QStringLiteral("effort"),
            QStringLiteral("context"),        QStringLiteral("agent"),
            QStringLiteral("argument-hint")};
}

QString SkillConfigService::userClaudeSkillsFolder()
{
    return QDir::homePath() + QStringLiteral("/.claude/skills");
}

QString SkillConfigService::userCodexSkillsFolder()
{
    return QDir::homePath() + QStringLiteral("/.codex/skills");
}

QList<Skill> SkillConfigService::loadProjectSkills(const QString& projectDir) const
{
    QList<Skill> skills;
    for (const QString& path : allSkillsPaths())
        skills += loadSkills(projectDir + QLatin1Char('/') + path, AgentScope::Project);
    return withoutRepeatedNames(skills);
}

QList<Skill> SkillConfigService::loadUserSkills() const
{
    const QString home = QDir::homePath();
    QList<Skill> skills;
    for (const char* path : {"/.claude/skills", "/.codex/skills", "/.agents/skills"})
        skills += loadSkills(home + QLatin1String(path), AgentScope::User);
    return withoutRepeatedNames(skills);
}

QList<Skill> SkillConfigService::loadSkills(const QString& skillsFolder, AgentScope scope) const
{
    const QFileInfo folder(skillsFolder);
    // A missing folder is a normal state and gives an empty list without a message; only something
    // that exists but cannot be listed is logged.
    if (!folder.exists())
        return {};
    if (!folder.isDir() || !folder.isReadable()) {
        qWarning().noquote() << QStringLiteral("Failed to list skills directory: %1 is not a readable folder")
                                    .arg(skillsFolder);
        return {};
    }
    QList<Skill> skills;
    const auto entries =
        QDir(skillsFolder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // A linked folder is the twin or Codex link of a skill that is listed from its real place.
        if (entry.isSymLink() || !entry.isDir())
            continue;
        const QString file = entry.absoluteFilePath() + QLatin1Char('/') + kSkillFileName;
        if (!QFileInfo::exists(file))
            continue;
        // A file that cannot be read or parsed is passed over and the scan goes on, so one broken
        // skill does not hide the others.
        const auto text = DefinitionFile::readText(file);
        if (!text.ok())
            continue;
        if (auto skill = parseSkillContent(text.value(), file, scope); skill.ok())
            skills.append(std::move(skill).value());
    }
    return skills;
}

Result<Skill> SkillConfigService::parseSkillContent(const QString& text, const QString& filePath,
                                                    AgentScope scope) const
{
    const auto parsed = DefinitionFile::parse(text, filePath, QStringLiteral("Failed to parse skill YAML frontmatter: "));
    if (!parsed.ok())
        return parsed.reason();
    // Without this check the fallbacks below would turn an empty front matter into a skill named
    // after its folder, with default settings.
    if (parsed.value().frontmatter.root.entries().empty())
        return Failure(QStringLiteral("The front matter is empty: a skill needs at least a \"name:\" or \"description:\" line"));
    const YamlDocument& document = parsed.value().frontmatter;
    const YamlValue& root = document.root;

    Skill skill;
    // Without a name key, /p/.claude/skills/lint/SKILL.md takes the name of its folder, lint. A
    // name key holding an empty string is kept as it is, since only a missing or non-string value
    // triggers the fallback.
    if (const auto name = stringValue(root, "name"))
        skill.name = *name;
    else if (!filePath.isEmpty())
        skill.name = QFileInfo(QFileInfo(filePath).absolutePath()).fileName();
    else
        skill.name = QStringLiteral("unnamed");
    skill.description = stringValue(root, "description").value_or(QString());
    skill.content = parsed.value().body;
    if (const YamlValue* order = root.value(QStringLiteral("sortOrder")); order && order->isInt()) {
        // The 64-bit value is clamped before the cast, so a sortOrder of 3000000000 becomes
        // 2147483647 instead of wrapping to a negative number.
        skill.sortOrder = static_cast<int>(std::clamp<qint64>(order->toInt(), std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
    }
    // These defaults, false and true, are the values that serializeSkill leaves out. Changing one
    // side alone would flip the flag of a skill that is saved and read again.
    skill.disableModelInvocation = boolValue(root, "disable-model-invocation").value_or(false);
    skill.userInvocable = boolValue(root, "user-invocable").value_or(true);
    // The tools may be written as one string or as a YAML list; a value that is neither leaves the
    // list as it was.
    if (const YamlValue* tools = root.value(QStringLiteral("allowed-tools"))) {
        if (tools->isString())
            skill.allowedTools = AgentConfigService::parseToolsList(tools->toString());
        else if (const auto list = tools->toStringList())
            skill.allowedTools = *list;
    }
    if (const auto model = stringValue(root, "model"); model && !model->isEmpty()) {
        const AgentModel parsed = AgentModel::from(*model);
        // Inherit is stored as no model at all, so the next save writes no model line for it.
        if (parsed.modelCase() != AgentModel::Case::Inherit)
            skill.model = parsed;
    }
    if (const auto effort = stringValue(root, "effort"))
        skill.effort = fromRaw<SkillEffort>(*effort);
    if (stringValue(root, "context") == QStringLiteral("fork"))
        skill.context = SkillContext::Fork;
    skill.agentType = stringValue(root, "agent");
    skill.argumentHint = stringValue(root, "argument-hint");
    skill.scope = scope;
    skill.filePath = filePath;

    // Other keys travel with the lines they were written in, so a save gives them back unchanged
    // (blank lines inside a nested block included).
    const QStringList known = knownKeys();
    const auto& entries = root.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString key = entries[i].key.toString();
        if (known.contains(key))
            continue;
        // Sources are matched to entries by index. Where none is recorded the source stays empty,
        // and serializeSkill builds the lines from the key and value instead.
        const QString source =
            int(i) < document.entrySources.size() ? document.entrySources[int(i)] : QString();
        skill.extraFrontmatter.append(FrontmatterKey {key, entries[i].value, source});
    }
    return skill;
}

// Writes the known keys in a fixed order, then the extra ones, then the body. Fields at their
// default leave no line, because parsing restores the default anyway. The name line is written in
// every case, even when the name was taken from the folder.
QString SkillConfigService::serializeSkill(const Skill& skill) const
{
    QStringList lines {QStringLiteral("---"), QStringLiteral("name: ") + YamlWriter::scalar(skill.name)};
    if (!skill.description.isEmpty())
        lines << QStringLiteral("description: ") + YamlWriter::freeText(skill.description);
    if (skill.disableModelInvocation)
        lines << QStringLiteral("disable-model-invocation: true");
    if (!skill.userInvocable)
        lines << QStringLiteral("user-invocable: false");
    if (!skill.allowedTools.isEmpty())
        lines += DefinitionFile::toolsLines(QStringLiteral("allowed-tools"), skill.allowedTools);
    if (skill.model)
        lines << QStringLiteral("model: ") + YamlWriter::scalar(skill.model->rawValue());
    if (skill.effort)
        lines << QStringLiteral("effort: ") + toRaw(*skill.effort);
    if (skill.context == SkillContext::Fork)
        lines << QStringLiteral("context: fork");
    if (skill.agentType && !skill.agentType->isEmpty())
        lines << QStringLiteral("agent: ") + YamlWriter::scalar(*skill.agentType);
    if (skill.argumentHint && !skill.argumentHint->isEmpty())
        lines << QStringLiteral("argument-hint: ") + YamlWriter::freeText(*skill.argumentHint);
    if (skill.sortOrder != 0)
        lines << QStringLiteral("sortOrder: ") + QString::number(skill.sortOrder);
    for (const FrontmatterKey& extra : skill.extraFrontmatter) {
        // Line breaks inside the kept source become plain line feeds, since the lines around it
        // are joined with those and the front matter would otherwise mix both kinds.
        if (!extra.source.isEmpty())
            lines << QString(extra.source).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        else
            lines += YamlWriter::entryLines(extra.key, extra.value);
    }
    // The empty strings turn into line breaks in the join: without content the file ends right
    // after the closing dashes and one line break; with content a blank line separates the two,
    // and a line break follows the content.
    lines << QStringLiteral("---") << QString();
    if (!skill.content.isEmpty())
        lines << skill.content << QString();
    return lines.join(QLatin1Char('\n'));
}

Result<void, SkillConfigError> SkillConfigService::saveSkill(const Skill& skill,
                                                             const std::optional<QString>& skillsFolder,
                                                             bool syncToCodex) const
{
    // A file path already set wins over skillsFolder, so saving a loaded skill under a new name
    // rewrites the file in its present folder. The name is checked only in the branch below, where
    // it becomes a folder name.
    QString target = skill.filePath;
    if (target.isEmpty()) {
        if (!skillsFolder)
            return SkillConfigError {SkillConfigError::Kind::noFilePath, skill.name, {}};
        if (!DefinitionFile::isUsableName(skill.name))
            return SkillConfigError {SkillConfigError::Kind::invalidName, skill.name, {}};
        target = *skillsFolder + QLatin1Char('/') + skill.name + QLatin1Char('/') + kSkillFileName;
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        return SkillConfigError {SkillConfigError::Kind::fileSystem, skill.name,
                                 QStringLiteral("The folder %1 could not be created.").arg(folder)};
    }
    // The folder was made just above, with an error message of its own, so the write is told not
    // to create it.
    AtomicFile::Options options;
    options.createParentDirectories = false;
    if (const Result<void> written = AtomicFile::write(target, serializeSkill(skill).toUtf8(), options); !written.ok())
        return SkillConfigError {SkillConfigError::Kind::fileSystem, skill.name, written.error()};

    createAlternateSkillSymlink(folder, skill.name);
    if (syncToCodex)
        syncSkillToCodex(folder, skill.name);
    return {};
}

Result<void, SkillConfigError> SkillConfigService::createSkillFolder(const Skill& skill,
                                                                     const QString& skillsFolder,
                                                                     bool syncToCodex) const
{
    if (!DefinitionFile::isUsableName(skill.name))
        return SkillConfigError {SkillConfigError::Kind::invalidName, skill.name, {}};
    const QString folder = skillsFolder + QLatin1Char('/') + skill.name;
    if (occupied(folder))
        return SkillConfigError {SkillConfigError::Kind::alreadyExists, skill.name, skillsFolder};
    // Making the folder itself (not with mkpath) is what claims the name: it fails if it appeared meanwhile.
    if (!QDir().mkpath(skillsFolder) || !QDir(skillsFolder).mkdir(skill.name)) {
        // mkdir reports only that it failed. A second look tells a name taken since the first
        // check from a real file-system problem, such as a missing permission.
        if (occupied(folder))
            return SkillConfigError {SkillConfigError::Kind::alreadyExists, skill.name, skillsFolder};
        return SkillConfigError {SkillConfigError::Kind::fileSystem, skill.name,
                                 QStringLiteral("The folder %1 could not be created.").arg(folder)};
    }
    // The copy is pointed at the folder just claimed, whatever path the given skill carried, so
    // saveSkill needs no skills folder and the caller's skill stays unchanged.
    Skill placed = skill;
    placed.filePath = folder + QLatin1Char('/') + kSkillFileName;
    const auto saved = saveSkill(placed, std::nullopt, syncToCodex);
    // Gives the claimed name back after a failed save. rmdir removes only an empty folder, so it
    // cannot delete anything that was put there meanwhile.
    if (!saved.ok())
        QDir(skillsFolder).rmdir(skill.name);
    return saved;
}

Result<void> SkillConfigService::removeSkillFolder(const Skill& skill) const
{
    const Failure notASkillFolder(
        QStringLiteral("Did not remove the folder of %1: it is not a skill folder.").arg(skill.filePath));
    if (skill.filePath.isEmpty())
        return notASkillFolder;
    // Cleaned first, so that no ".." can lead the checks below somewhere else.
    const QFileInfo file(QDir::cleanPath(QFileInfo(skill.filePath).absoluteFilePath()));
    // Climbs the path one level at a time. For /p/.claude/skills/lint/SKILL.md, folder is lint,
    // skillsFolder is skills and toolFolder is .claude. The checks need these exact names because
    // the path alone decides what gets deleted.
    const QFileInfo folder(file.absolutePath());
    const QFileInfo skillsFolder(folder.absolutePath());
    const QString toolFolder = QFileInfo(skillsFolder.absolutePath()).fileName();
    const bool insideSkillsFolder = file.fileName() == kSkillFileName && !folder.fileName().isEmpty()
        && skillsFolder.fileName() == QLatin1String("skills")
        && (toolFolder == QLatin1String(".claude") || toolFolder == QLatin1String(".agents")
            || toolFolder == QLatin1String(".codex"));
    if (!insideSkillsFolder)
        return notASkillFolder;
    // A linked skill folder belongs to wherever it points: only the link goes.
    const Failure notRemoved(QStringLiteral("Could not remove the skill folder %1. Check that you may delete it, then "
                                            "try again.")
                                 .arg(folder.absoluteFilePath()));
    // This must come before the recursive removal, which would empty the folder the link points
    // to. Coming before the file checks, it also lets a dangling link be removed.
    if (folder.isSymLink())
        return QFile::remove(folder.absoluteFilePath()) ? Result<void>() : notRemoved;
    if (!file.isFile() || file.isSymLink() || !folder.isDir())
        return notASkillFolder;
    return QDir(folder.absoluteFilePath()).removeRecursively() ? Result<void>() : notRemoved;
}

void SkillConfigService::createAlternateSkillSymlink(const QString& skillDir, const QString& skillName) const
{
    // The name becomes the last part of the link's path, so one with a slash would put the link in
    // some other folder.
    if (!DefinitionFile::isUsableName(skillName))
        return;
    const QString path = QDir::cleanPath(skillDir);
    const QString claude = QStringLiteral("/.claude/skills/");
    const QString agents = QStringLiteral("/.agents/skills/");
    QString linkPath;
    // The text before the match is kept as the root: /p/.claude/skills/lint with the name lint
    // gives /p/.agents/skills/lint, and the reverse for a folder under .agents. A path with
    // neither part, such as one in ~/.codex/skills, gets no twin.
    if (const int at = path.indexOf(claude); at >= 0)
        linkPath = path.left(at) + agents + skillName;
    else if (const int at = path.indexOf(agents); at >= 0)
        linkPath = path.left(at) + claude + skillName;
    else
        return;
    if (!occupied(linkPath))
        makeLink(path, linkPath);
}

void SkillConfigService::syncSkillToCodex(const QString& skillDir, const QString& skillName) const
{
    if (!DefinitionFile::isUsableName(skillName))
        return;
    const QString codexFolder = userCodexSkillsFolder();
    const QString linkPath = codexFolder + QLatin1Char('/') + skillName;
    // A skill stored in the Codex folder needs no link; if its name differed from its folder's
    // name, a link would show it there a second time.
    if (occupied(linkPath) || FolderPath::contains(codexFolder, skillDir))
        return;
    makeLink(skillDir, linkPath);
}

void SkillConfigService::syncAllSkillsToCodex() const
{
    const QDir claudeFolder(userClaudeSkillsFolder());
    if (!claudeFolder.exists())
        return;
    const auto entries = claudeFolder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The link is named after the folder here, while saveSkill uses the skill's name, because
        // SKILL.md is only looked for and not parsed.
        if (isSkillFolder(entry))
            syncSkillToCodex(entry.absoluteFilePath(), entry.fileName());
    }
}

void SkillConfigService::unsyncAllSkillsFromCodex() const
{
    const QDir codexFolder(userCodexSkillsFolder());
    if (!codexFolder.exists())
        return;
    const QString claudeFolder = QDir::cleanPath(userClaudeSkillsFolder());
    // The System filter makes QDir list dangling links too, so links whose skill folder is already
    // gone are also cleared.
    const auto entries =
        codexFolder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink())
            continue;
        // A link to a folder such as `~/.claude/skills-old/x` is not one of ours.
        const QString destination = QDir::cleanPath(entry.symLinkTarget());
        // The added slash draws the line between the skills folder and its neighbours whose names
        // merely start alike. Removing the entry deletes the link alone; the skill folder stays.
        if (destination.startsWith(claudeFolder + QLatin1Char('/')))
            QFile::remove(entry.absoluteFilePath());
    }
}
