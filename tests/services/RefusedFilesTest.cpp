#include "AgentConfigService.h"
#include "AppPaths.h"
#include "ClaudeSettingsService.h"
#include "ConsoleLines.h"
#include "DefinitionFile.h"
#include "NonRegularFile.h"
#include "PresetListFile.h"
#include "ProjectListFile.h"
#include "QtPrinters.h"
#include "SessionPresetService.h"
#include "ShellPresetService.h"
#include "SkillConfigService.h"
#include "TempHomeTest.h"
#include "TemporaryAgentsMd.h"
#include "TranscriptLocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

namespace {

const QString kResumeId = QStringLiteral("11111111-2222-4333-8444-555555555555");

void clear(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// What is at the path, seen without reading it: its type, size, time of change and any link target.
QString shapeOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    return QStringLiteral("mode %1, %2 bytes, changed %3.%4, link %5")
        .arg(status.st_mode)
        .arg(status.st_size)
        .arg(status.st_ctim.tv_sec)
        .arg(status.st_ctim.tv_nsec)
        .arg(QFileInfo(path).symLinkTarget());
}

// A reader of a file the app does not write itself alone, and how to run it over that file.
struct Reader {
    const char* name;
    // Where it looks, under HOME.
    QString relativePath;
    // The most bytes it takes; 0 for a reader of a tail, which takes a file of any size.
    qint64 limit;
    // The start of a file of this kind, padded with blanks past the limit for the over-limit case.
    QByteArray head;
    // Runs the reader (and, where it has one, the writer of the file) and returns what it answered
    // besides its console lines; fails the test when the file was taken.
    std::function<QString(const QString& path)> run;
};

}  // namespace

class RefusedFilesTest : public TempHomeTest {};

// Each reader meets, where its file belongs, each thing that is no regular file and a file one byte
// over its limit: it returns at once, names the file and the reason, takes nothing from it and never
// writes over it.
TEST_F(RefusedFilesTest, EveryReaderRefusesWhatIsNoRegularFileOrTooLargeAndLeavesItAsItIs)
{
    const QString project = makeHomeFolder(QStringLiteral("work/app"));
    const QString agents = project + QStringLiteral("/.claude/agents");
    writeHomeFile(QStringLiteral("work/app/.claude/agents/good.md"), "---\nname: good\n---\nPrompt\n");
    writeHomeFile(QStringLiteral(".claude/skills/kept/SKILL.md"), "---\nname: kept\n---\nBody\n");
    makeHomeFolder(QStringLiteral(".claude/projects/") + TranscriptLocator::claudeFolderName(project));

    const Reader readers[] = {
        {"agent definition", QStringLiteral("work/app/.claude/agents/hostile.md"), DefinitionFile::kMaxFileBytes,
         "---\nname: hostile\n---\n", [&](const QString&) {
             const auto loaded = AgentConfigService().loadAgentsWithErrors(agents, AgentScope::Project);
             EXPECT_EQ(loaded.agents.size(), 1);
             EXPECT_EQ(loaded.errors.size(), 1);
             return loaded.errors.isEmpty() ? QString() : loaded.errors.first().error;
         }},
        {"skill definition", QStringLiteral(".claude/skills/hostile/SKILL.md"), DefinitionFile::kMaxFileBytes,
         "---\nname: hostile\n---\n", [](const QString&) {
             const QList<Skill> skills = SkillConfigService().loadUserSkills();
             EXPECT_EQ(skills.size(), 1);
             return QString();
         }},
        {"project list", QStringLiteral(".local/share/Brindlow/recent_projects.json"), ProjectListFile::kMaxBytes, "[",
         [](const QString&) {
             const ProjectListFile file;
             const auto loaded = file.load();
             EXPECT_EQ(loaded.state, ProjectListFile::State::Refused);
             return file.save({}).failure().value_or(QStringLiteral("<saved>"));
         }},
        {"shell presets", QStringLiteral(".claude/quillmere/shell-presets.json"), PresetListFile::kMaxBytes, "[",
         [](const QString&) {
             const ShellPresetService presets;
             EXPECT_FALSE(presets.loadPresets().ok());
             presets.savePresets({ShellPreset()});
             return QString();
         }},
        {"session presets", QStringLiteral(".claude/quillmere/session-presets.json"), PresetListFile::kMaxBytes, "[",
         [](const QString&) {
             const SessionPresetService presets;
             EXPECT_FALSE(presets.loadPresets().ok());
             presets.savePresets({});
             return QString();
         }},
        {"settings hooks", QStringLiteral(".claude/settings.json"), ClaudeSettingsService::kMaxFileBytes, "{",
         [](const QString&) {
             EXPECT_TRUE(ClaudeSettingsService::shared().loadSettings().empty());
             const auto error = ClaudeSettingsService::shared().setSkillUsageHook(true, QStringLiteral("/x/hook.sh"));
             return !error.ok() ? error.reason().message() : QStringLiteral("<written>");
         }},
        {"AGENTS.md", QStringLiteral("work/app/AGENTS.md"), 4 * 1024 * 1024, "# Project\n", [&](const QString&) {
             EXPECT_EQ(TemporaryAgentsMd::write(QStringLiteral("Prompt."), project),
                       TemporaryAgentsMd::Outcome::LeftUnreadableFile);
             return QString();
         }},
        {"transcript", QStringLiteral(".claude/projects/") + TranscriptLocator::claudeFolderName(project) + QLatin1Char('/')
                           + kResumeId + QStringLiteral(".jsonl"),
         0, QByteArray(), [&](const QString&) {
             EXPECT_EQ(TranscriptLocator::latestClaudeModel(kResumeId, project), std::nullopt);
             return QString();
         }},
    };

    for (const Reader& reader : readers) {
        const QString path = home() + QLatin1Char('/') + reader.relativePath;
        QDir().mkpath(QFileInfo(path).path());
        std::vector<std::pair<QString, QString>> cases;
        for (const NonRegularFile kind : kNonRegularFiles)
            cases.push_back({QString::fromLatin1(nameOf(kind)), kindText(kind) + QStringLiteral(", not a regular file")});
        if (reader.limit > 0)
            cases.push_back({QStringLiteral("over the limit"), QStringLiteral("more than the ")});
        for (std::size_t index = 0; index < cases.size(); ++index) {
            const auto& [label, reason] = cases[index];
            const std::string context = std::string(reader.name) + ", " + label.toStdString();
            clear(path);
            if (index < kNonRegularFiles.size()) {
                ASSERT_TRUE(placeNonRegularFile(kNonRegularFiles[index], path)) << context;
            } else {
                QByteArray content = reader.head;
                content.append(QByteArray(int(reader.limit + 1 - content.size()), ' '));
                writeHomeFile(reader.relativePath, content);
            }
            const QString before = shapeOf(path);

            const ConsoleLines console;
            const QString answer = reader.run(path);
            const QString said = (QStringList {answer} + console.lines()).join(QLatin1Char('\n'));
            EXPECT_TRUE(said.contains(path) && said.contains(reason)) << context << ":\n" << said.toStdString();
            EXPECT_EQ(shapeOf(path), before) << context << ": never written over";
        }
        clear(path);
    }
}

TEST_F(RefusedFilesTest, DefinitionFilesThatFailToReadOrParseAreLoggedWithTheirPath)
{
    const QString agents = makeHomeFolder(QStringLiteral("work/app/.claude/agents"));
    const QString latin1 = writeHomeFile(QStringLiteral("work/app/.claude/agents/latin1.md"), "---\nname: caf\xe9\n---\n");
    const QString broken = writeHomeFile(QStringLiteral("work/app/.claude/agents/broken.md"), "---\nname: [unclosed\n---\n");
    const QString skill = writeHomeFile(QStringLiteral(".claude/skills/bad/SKILL.md"), "---\nname: [unclosed\n---\n");

    const ConsoleLines console;
    const auto loaded = AgentConfigService().loadAgentsWithErrors(agents, AgentScope::Project);
    SkillConfigService().loadUserSkills();

    EXPECT_EQ(loaded.errors.size(), 2);
    for (const AgentParseError& error : loaded.errors)
        EXPECT_EQ(error.error, QStringLiteral("Failed to parse YAML frontmatter")) << error.fileName.toStdString();
    const QStringList lines = console.lines();
    const struct {
        QString path;
        QString line;
    } cases[] = {
        {latin1, QStringLiteral("[DefinitionFile] Skipped %1: it is not UTF-8 text").arg(latin1)},
        {broken, QStringLiteral("Failed to parse YAML frontmatter: %1: ").arg(broken)},
        {skill, QStringLiteral("Failed to parse skill YAML frontmatter: %1: ").arg(skill)},
    };
    for (const auto& testCase : cases) {
        const QStringList about = lines.filter(testCase.path);
        ASSERT_EQ(about.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(about.first().startsWith(testCase.line)) << about.first().toStdString();
    }
}
