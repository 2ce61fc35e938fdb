/*
 * Runs SkillConfigService on real files under the home folder that TempHomeTest provides. A
 * typical test writes SKILL.md files, loads or builds Skill values, hands them to the service,
 * then compares the result with the names, bytes and links expected on disk. Parsing and
 * serializing are also checked on plain text, where one undoes the other except where a test says
 * so. A skill's filePath ties the steps together: loading sets it, and saving, removing and
 * listing bundled files start from it.
 */
#include "SkillConfigService.h"
#include "TempHomeTest.h"
#include "WhyNot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// with the expected text.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture object for each test, so the service member starts fresh every
// time and tests cannot pass state to one another through it.
class SkillConfigServiceTest : public TempHomeTest {
protected:
    // Writes `<folder>/SKILL.md` (folder relative to HOME) and returns the folder's absolute path.
    QString skillFolder(const QString& folder, const QByteArray& content)
    {
        // absolutePath() drops the file name and does not resolve links, so the result can serve
        // both as a link target and as the start of an expected path.
        return QFileInfo(writeHomeFile(folder + QStringLiteral("/SKILL.md"), content)).absolutePath();
    }
    // The name goes in unquoted, so it has to be text that YAML reads as a plain string.
    static QByteArray named(const char* name) { return QByteArray("---\nname: ") + name + "\n---\nBody\n"; }
    QString path(const QString& relative) const { return home() + QLatin1Char('/') + relative; }
    // The skill `text` reads as, or none when it does not read.
    std::optional<Skill> parsedSkill(const QString& text, const QString& file, AgentScope scope) const
    {
        // The error of a failed parse is dropped here; a test that cares about the kind of error
        // has to ask the service itself.
        auto skill = service.parseSkillContent(text, file, scope);
        return skill.ok() ? std::optional(std::move(skill).value()) : std::nullopt;
    }

    SkillConfigService service;
};

// Keeps the order of the list, so one comparison checks the sequence and also which file won when
// two skills share a name. Paths are made relative to `root` because the home folder's own
// location is not part of the expectation.
std::vector<std::pair<QString, QString>> namesAndFiles(const QList<Skill>& skills, const QString& root)
{
    std::vector<std::pair<QString, QString>> result;
    for (const Skill& skill : skills)
        result.emplace_back(skill.name, QDir(root).relativeFilePath(skill.filePath));
    return result;
}

TEST_F(SkillConfigServiceTest, ProjectSkillsComeFromClaudeThenAgentsFolderAndLinksAreNotListed)
{
    const QString project = path(QStringLiteral("proj"));
    const QString review = skillFolder(QStringLiteral("proj/.claude/skills/review"), named("review"));
    // QFile::link() does not create parent folders, so the .agents side must exist before the link
    // is made.
    QDir().mkpath(path(QStringLiteral("proj/.agents/skills")));
    ASSERT_TRUE(QFile::link(review, path(QStringLiteral("proj/.agents/skills/review"))));
    skillFolder(QStringLiteral("proj/.agents/skills/lint"), named("lint"));
    // The folder name is unique but the name in the front matter is not. The .claude skill called
    // "review" was read first, so this one is left out: duplicates are judged by skill name, not
    // by folder.
    skillFolder(QStringLiteral("proj/.agents/skills/other-review"), named("review"));
    // From here on come five folders that yield no skill: no SKILL.md, no front matter, broken
    // YAML, a list where a map is needed, and bytes that are not UTF-8. None of them may stop the
    // good ones from loading.
    QDir().mkpath(path(QStringLiteral("proj/.claude/skills/no-file")));
    skillFolder(QStringLiteral("proj/.claude/skills/no-front-matter"), "Just text\n");
    skillFolder(QStringLiteral("proj/.claude/skills/bad-yaml"), "---\nname: [unclosed\n---\n");
    skillFolder(QStringLiteral("proj/.claude/skills/not-a-map"), "---\n- a\n---\n");
    // The byte E9 followed by a line break is an incomplete UTF-8 sequence, so the file cannot be
    // decoded as text.
    skillFolder(QStringLiteral("proj/.claude/skills/latin1"), "---\nname: caf\xe9\n---\n");

    const QList<Skill> skills = service.loadProjectSkills(project);
    // "review" comes before "lint" although it sorts after it: the order of the folders counts
    // before the order of the names.
    EXPECT_EQ(namesAndFiles(skills, project),
              (std::vector<std::pair<QString, QString>> {{"review", ".claude/skills/review/SKILL.md"},
                                                         {"lint", ".agents/skills/lint/SKILL.md"}}));
    for (const Skill& skill : skills) {
        EXPECT_EQ(skill.scope, AgentScope::Project);
        EXPECT_FALSE(skill.sourceProjectName.has_value());
    }
}

TEST_F(SkillConfigServiceTest, UserSkillsComeFromClaudeCodexAndAgentsFoldersInThatOrder)
{
    // Written first but expected last, so the order of creation cannot be what produces the
    // result.
    skillFolder(QStringLiteral(".agents/skills/a-agents"), named("from-agents"));
    // Shares its name with the .claude skill below. As .claude is read before .codex, the list
    // must hold the .claude file under "shared" and not this one.
    skillFolder(QStringLiteral(".codex/skills/twin"), named("shared"));
    const QString claudeShared = skillFolder(QStringLiteral(".claude/skills/shared"), named("shared"));
    skillFolder(QStringLiteral(".codex/skills/codex-only"), named("codex-only"));
    // A link to a skill that is already listed from its real folder must not add an entry.
    ASSERT_TRUE(QFile::link(claudeShared, path(QStringLiteral(".codex/skills/linked"))));

    const QList<Skill> skills = service.loadUserSkills();
    EXPECT_EQ(namesAndFiles(skills, home()),
              (std::vector<std::pair<QString, QString>> {{"shared", ".claude/skills/shared/SKILL.md"},
                                                         {"codex-only", ".codex/skills/codex-only/SKILL.md"},
                                                         {"from-agents", ".agents/skills/a-agents/SKILL.md"}}));
    EXPECT_EQ(skills.first().scope, AgentScope::User);
}

TEST_F(SkillConfigServiceTest, ReaderTakesEachKeyOnlyInItsAcceptedForm)
{
    // This file is never written. Parsing works on the text alone, and the path supplies filePath
    // and, through "folder-name", the name to fall back on.
    const QString file = path(QStringLiteral(".claude/skills/folder-name/SKILL.md"));
    const auto parse = [&](const QString& frontMatter) {
        // The body is padded with blank lines and spaces so that the expected "Body text" also
        // shows that both ends are trimmed.
        return parsedSkill(QStringLiteral("---\n") + frontMatter + QStringLiteral("\n---\n\n  Body text \n\n"),
                                         file, AgentScope::User);
    };

    const auto full = parse(QStringLiteral(
        "name: full\ndescription: Does things\nsortOrder: 3\ndisable-model-invocation: true\nuser-invocable: false\n"
        "allowed-tools: Read, Bash(git add:*, git commit:*)\nmodel: claude-opus-4-6\neffort: high\ncontext: fork\n"
        "agent: Explore\nargument-hint: \"[file]\""));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->name, "full");
    EXPECT_EQ(full->description, "Does things");
    EXPECT_EQ(full->content, "Body text");
    EXPECT_EQ(full->sortOrder, 3);
    EXPECT_TRUE(full->disableModelInvocation);
    EXPECT_FALSE(full->userInvocable);
    // A comma splits the line only outside parentheses: "Read, Bash(git add:*, git commit:*)"
    // gives two entries, not three.
    EXPECT_EQ(full->allowedTools, (QStringList {"Read", "Bash(git add:*, git commit:*)"}));
    // The full model id in the text is read as the general opus choice, not as a custom model.
    EXPECT_EQ(full->model, AgentModel::opus());
    EXPECT_EQ(full->effort, SkillEffort::High);
    EXPECT_EQ(full->context, SkillContext::Fork);
    EXPECT_EQ(full->agentType, QStringLiteral("Explore"));
    EXPECT_EQ(full->argumentHint, QStringLiteral("[file]"));
    EXPECT_EQ(full->filePath, file);
    // All the keys in the sample are known ones, so nothing is left over to be kept as extra text.
    EXPECT_TRUE(full->extraFrontmatter.isEmpty());

    // Values of another form leave the defaults.
    const auto odd = parse(QStringLiteral("name: 42\nsortOrder: \"3\"\ndisable-model-invocation: \"true\"\n"
                                          "allowed-tools: [Read, 7]\nmodel: inherit\neffort: extreme\ncontext: Fork"));
    ASSERT_TRUE(odd);
    // Unquoted 42 is a number in YAML, not a string, so the name comes from the folder in the path
    // instead.
    EXPECT_EQ(odd->name, "folder-name");
    // The reverse case: quotes make "3" and "true" strings, so neither counts as a number or a
    // boolean.
    EXPECT_EQ(odd->sortOrder, 0);
    EXPECT_FALSE(odd->disableModelInvocation);
    EXPECT_TRUE(odd->userInvocable);
    // One entry that is not a string spoils the whole list; "Read" is not kept on its own.
    EXPECT_TRUE(odd->allowedTools.isEmpty());
    // "inherit" is read as having no model set, the same as leaving the key out.
    EXPECT_FALSE(odd->model.has_value());
    EXPECT_FALSE(odd->effort.has_value());
    // Values are matched by case, so "Fork" is not "fork" and the context stays inline.
    EXPECT_EQ(odd->context, SkillContext::Inline);

    const auto listed = parse(QStringLiteral("description: x\nallowed-tools:\n  - Read\n  - Bash(a, b)"));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->name, "folder-name");
    EXPECT_EQ(listed->allowedTools, (QStringList {"Read", "Bash(a, b)"}));

    // With neither a name nor a path there is no folder to take the name from, which leaves the
    // fixed word.
    EXPECT_EQ(parsedSkill(QStringLiteral("---\ndescription: x\n---\n"), QString(), AgentScope::User)->name,
              "unnamed");
    // Front matter without a single key is refused, while the case above, which merely lacks a
    // name, is accepted.
    EXPECT_FALSE(parsedSkill(QStringLiteral("---\n---\nbody"), file, AgentScope::User));
}

TEST_F(SkillConfigServiceTest, SaveKeepsOtherKeysVerbatimAfterTheKnownOnes)
{
    // Unknown keys stand between known ones and carry quotes, a blank line, a comment and nested
    // lists. Parsing and re-emitting them as YAML would lose some of that, so an exact match after
    // saving shows that their text was carried over as it was.
    const QByteArray original = "---\n"
                                "x-owner: \"team: platform\"\n"
                                "description: Reviews code\n"
                                "metadata:\n"
                                "  tags:\n"
                                "    - a\n"
                                "\n"
                                "    - b   # second\n"
                                "name: review\n"
                                "hooks:\n"
                                "  PreToolUse:\n"
                                "    - matcher: Bash\n"
                                "      hooks:\n"
                                "        - type: command\n"
                                "          command: \"echo 'hi'\"\n"
                                "model: sonnet\n"
                                "---\n"
                                "Read the diff.\n";
    const QString folder = skillFolder(QStringLiteral(".claude/skills/review"), original);
    const QList<Skill> loaded = service.loadUserSkills();
    ASSERT_EQ(loaded.size(), 1);
    Skill skill = loaded.first();
    // Changes one field that has no line in the original, so the save has to add a key as well as
    // reorder the others.
    skill.sortOrder = 2;

    // With no target folder given, the skill goes back to the file in its filePath. whyNot()
    // yields the error if there is one, so false means the save worked.
    ASSERT_FALSE(whyNot(service.saveSkill(skill, std::nullopt, false)));
    // Known keys come first in the writer's fixed order, then the unknown ones in the order they
    // had among themselves. A blank line now parts the front matter from the body, though the
    // original had none.
    EXPECT_EQ(readBytes(folder + QStringLiteral("/SKILL.md")),
              QByteArray("---\n"
                         "name: review\n"
                         "description: Reviews code\n"
                         "model: sonnet\n"
                         "sortOrder: 2\n"
                         "x-owner: \"team: platform\"\n"
                         "metadata:\n"
                         "  tags:\n"
                         "    - a\n"
                         "\n"
                         "    - b   # second\n"
                         "hooks:\n"
                         "  PreToolUse:\n"
                         "    - matcher: Bash\n"
                         "      hooks:\n"
                         "        - type: command\n"
                         "          command: \"echo 'hi'\"\n"
                         "---\n"
                         "\n"
                         "Read the diff.\n"));

    const QList<Skill> reloaded = service.loadUserSkills();
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_TRUE(reloaded.first().contentEquals(skill));
    // The extra text must survive reading again unchanged, or each further save would alter it a
    // little more.
    EXPECT_EQ(reloaded.first().extraFrontmatter, skill.extraFrontmatter);
}

TEST_F(SkillConfigServiceTest, WriterPutsOnlyWhatDiffersFromTheDefaultsAndQuotesWhereNeeded)
{
    Skill fresh;
    fresh.name = QStringLiteral("lint");
    fresh.description = QStringLiteral("Checks style");
    // Fields at their defaults get no line, and with an empty body the text ends right after the
    // closing marker.
    EXPECT_EQ(service.serializeSkill(fresh), "---\nname: lint\ndescription: Checks style\n---\n");

    // Quotes are expected where YAML would read plain text differently: a colon and space start a
    // mapping, a space and "#" start a comment, and leading spaces are dropped. Inside the quotes,
    // backslashes and quotes are escaped, so a\b: c is written as "a\\b: c".
    const struct {
        QString description;
        QString line;
    } descriptions[] = {
        {QStringLiteral("Plain words"), QStringLiteral("description: Plain words")},
        {QStringLiteral("Use: always"), QStringLiteral("description: \"Use: always\"")},
        {QStringLiteral("a\\b: c"), QStringLiteral("description: \"a\\\\b: c\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("description: \"say \\\"hi\\\"\"")},
        {QStringLiteral("issue #4"), QStringLiteral("description: \"issue #4\"")},
        {QStringLiteral(" padded"), QStringLiteral("description: \" padded\"")},
    };
    for (const auto& c : descriptions) {
        Skill skill = fresh;
        skill.description = c.description;
        EXPECT_EQ(service.serializeSkill(skill).split('\n').at(2), c.line);
    }

    Skill full = fresh;
    full.content = QStringLiteral("Do it.");
    full.disableModelInvocation = true;
    full.userInvocable = false;
    full.allowedTools = QStringList {QStringLiteral("Read"), QStringLiteral("Bash(a, b)")};
    full.model = AgentModel::inherit();
    full.effort = SkillEffort::Max;
    full.context = SkillContext::Fork;
    full.agentType = QStringLiteral("Explore");
    full.argumentHint = QStringLiteral("[path]: optional");
    full.sortOrder = -1;
    const QString text = service.serializeSkill(full);
    // The argument hint is quoted because a leading "[" would open a YAML list. A sortOrder of -1
    // is written since it differs from the default 0.
    EXPECT_EQ(text, "---\nname: lint\ndescription: Checks style\ndisable-model-invocation: true\n"
                    "user-invocable: false\nallowed-tools: Read, Bash(a, b)\nmodel: inherit\neffort: max\n"
                    "context: fork\nagent: Explore\nargument-hint: \"[path]: optional\"\nsortOrder: -1\n---\n\n"
                    "Do it.\n");
    auto back = parsedSkill(text, QString(), AgentScope::User);
    ASSERT_TRUE(back);
    // The one field that does not make the round trip: the writer puts down "model: inherit", but
    // the reader takes that as no model. It is set again by hand so that contentEquals() can
    // compare the rest.
    EXPECT_FALSE(back->model.has_value());
    back->model = AgentModel::inherit();
    Skill expected = full;
    expected.model = AgentModel::inherit();
    EXPECT_TRUE(back->contentEquals(expected));

    // Entries that one joined line would not give back are written as a list.
    Skill tools = fresh;
    // Joined on one line, "a, b" would be split at its comma and " padded" would lose its space. A
    // single such entry turns the whole value into a list, including "Bash(x)", which needs no
    // such care.
    tools.allowedTools = QStringList {QStringLiteral("Bash(x)"), QStringLiteral("a, b"), QStringLiteral(" padded")};
    const QString toolsText = service.serializeSkill(tools);
    EXPECT_TRUE(toolsText.contains("allowed-tools:\n  - Bash(x)\n")) << toolsText.toStdString();
    EXPECT_EQ(parsedSkill(toolsText, QString(), AgentScope::User)->allowedTools, tools.allowedTools);

    // Names and other unquoted lines that YAML would misread still come back as written.
    Skill awkward = fresh;
    // Left unquoted, these would be read as a mapping, a boolean, a comment and two separate
    // lines.
    for (const QString& name : {QStringLiteral("a: b"), QStringLiteral("true"), QStringLiteral("#x"),
                                QStringLiteral("two\nlines")}) {
        // The same text goes into three fields, so the quoting is checked for each of them and not
        // just for the name.
        awkward.name = name;
        awkward.agentType = name;
        awkward.model = AgentModel::custom(name);
        const auto read = parsedSkill(service.serializeSkill(awkward), QString(), AgentScope::User);
        ASSERT_TRUE(read) << name.toStdString();
        EXPECT_EQ(read->name, name);
        EXPECT_EQ(read->agentType, name);
        EXPECT_EQ(read->model, AgentModel::custom(name));
    }
}

TEST_F(SkillConfigServiceTest, SaveMakesTwinAndCodexLinksOnlyWhereTheyBelong)
{
    const QString folder = skillFolder(QStringLiteral(".claude/skills/x"), named("x"));
    Skill skill = service.loadUserSkills().first();

    // The second round finds the links of the first already in place and must neither fail nor
    // change them.
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(whyNot(service.saveSkill(skill, std::nullopt, true)));
        // The links point at the skill's folder, not at its SKILL.md, so files beside it can be
        // reached through them too.
        EXPECT_EQ(QFileInfo(path(QStringLiteral(".agents/skills/x"))).symLinkTarget(), folder);
        EXPECT_EQ(QFileInfo(path(QStringLiteral(".codex/skills/x"))).symLinkTarget(), folder);
    }

    // Renaming changes the front matter but not the folder, since filePath still leads to "x". The
    // new link takes the new name, and the old one is left where it is.
    skill.name = QStringLiteral("renamed");
    ASSERT_FALSE(whyNot(service.saveSkill(skill, std::nullopt, false)));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/SKILL.md")));
    EXPECT_EQ(QFileInfo(path(QStringLiteral(".agents/skills/renamed"))).symLinkTarget(), folder);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral(".agents/skills/x"))).isSymLink());
    // The last argument of saveSkill() decides about the .codex link; the .agents link above was
    // made without it. isSymLink() looks at the entry itself, so a link with a missing target
    // would be noticed as well.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral(".codex/skills/renamed"))).isSymLink());

    // A name that is not one path component makes no link anywhere; the file itself is still saved.
    skill.name = QStringLiteral("../../escape");
    ASSERT_FALSE(whyNot(service.saveSkill(skill, std::nullopt, true)));
    // Joined to .codex/skills or .agents/skills, "../../escape" would land directly under the home
    // folder.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("escape"))).isSymLink());
    EXPECT_FALSE(QFileInfo(path(QStringLiteral(".codex/escape"))).isSymLink());

    const QString agentsSkill = skillFolder(QStringLiteral("proj/.agents/skills/y"), named("y"));
    Skill projectSkill = service.loadProjectSkills(path(QStringLiteral("proj"))).first();
    ASSERT_FALSE(whyNot(service.saveSkill(projectSkill, std::nullopt, false)));
    // For a skill that lives in .agents the link goes the other way, into the project's .claude
    // folder.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("proj/.claude/skills/y"))).symLinkTarget(), agentsSkill);

    skillFolder(QStringLiteral(".codex/skills/z"), named("z"));
    // User skills are listed .claude, .codex, .agents, and .agents holds nothing but links by now,
    // so the .codex skill is the last one. The assertion below guards that assumption.
    Skill codexSkill = service.loadUserSkills().last();
    ASSERT_EQ(codexSkill.name, "z");
    ASSERT_FALSE(whyNot(service.saveSkill(codexSkill, std::nullopt, true)));
    // A skill living in .codex gets no link in the other two folders, even with the .codex flag
    // set.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".agents/skills/z"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".claude/skills/z"))));
}

TEST_F(SkillConfigServiceTest, SaveAndCreateRefuseNamesThatAreNotOneFolderName)
{
    Skill skill;
    skill.description = QStringLiteral("d");
    // Passing a target folder makes the skill's name the name of a folder below it, which is why
    // the name must be exactly one path component.
    const QString skills = path(QStringLiteral(".claude/skills"));
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                                QStringLiteral("../x")}) {
        SCOPED_TRACE(name.toStdString());
        skill.name = name;
        const auto saved = whyNot(service.saveSkill(skill, skills, false));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->kind, SkillConfigError::Kind::invalidName);
        const auto created = whyNot(service.createSkillFolder(skill, skills, false));
        ASSERT_TRUE(created);
        EXPECT_EQ(created->kind, SkillConfigError::Kind::invalidName);
    }
    // The name must be checked before any folder is made: after ten refused calls not even the top
    // folder may exist.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".claude"))));

    skill.name = QStringLiteral("x");
    // The name is fine now, but there is neither a target folder nor a filePath, so there is
    // nowhere to write.
    EXPECT_EQ(whyNot(service.saveSkill(skill, std::nullopt, false))->kind, SkillConfigError::Kind::noFilePath);
    EXPECT_EQ(whyNot(service.saveSkill(skill, std::nullopt, false))->message(), "No file path specified for saving skill.");
}

TEST_F(SkillConfigServiceTest, CreatingNeverReplacesWhatIsAlreadyThere)
{
    const QString skills = path(QStringLiteral(".claude/skills"));
    skillFolder(QStringLiteral(".claude/skills/taken"), named("taken"));
    writeHomeFile(QStringLiteral(".claude/skills/plain-file"), "notes");
    // Its target is never created. An existence check that follows links would call this place
    // free, so creation has to look at the link itself.
    QFile::link(path(QStringLiteral("nowhere")), skills + QStringLiteral("/dangling"));

    Skill skill;
    for (const char* name : {"taken", "plain-file", "dangling"}) {
        skill.name = QString::fromLatin1(name);
        const auto error = whyNot(service.createSkillFolder(skill, skills, false));
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->kind, SkillConfigError::Kind::alreadyExists);
        EXPECT_TRUE(error->message().contains(skills));
    }
    // The refusals must also leave the contents alone, not just report an error.
    EXPECT_EQ(readBytes(skills + QStringLiteral("/taken/SKILL.md")), named("taken"));
    EXPECT_EQ(readBytes(skills + QStringLiteral("/plain-file")), "notes");

    skill.name = QStringLiteral("new");
    // None of the folders on this path exist yet, so creating the skill has to make them, along
    // with the link on the .agents side.
    ASSERT_FALSE(whyNot(service.createSkillFolder(skill, path(QStringLiteral("proj/.claude/skills")), false)));
    EXPECT_EQ(readBytes(path(QStringLiteral("proj/.claude/skills/new/SKILL.md"))), "---\nname: new\n---\n");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("proj/.agents/skills/new"))).isSymLink());
}

TEST_F(SkillConfigServiceTest, RemovesOnlyAFolderThatReallyIsTheSkills)
{
    const QString folder = skillFolder(QStringLiteral(".claude/skills/gone"), named("gone"));
    writeHomeFile(QStringLiteral(".claude/skills/gone/scripts/run.sh"), "echo\n");
    const QString kept = skillFolder(QStringLiteral("elsewhere/kept"), named("kept"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral(".agents/skills"))));
    ASSERT_TRUE(QFile::link(kept, path(QStringLiteral(".agents/skills/linked"))));
    writeHomeFile(QStringLiteral("proj/README.md"), "readme");
    // A real SKILL.md in the home folder, so the refusal below cannot be put down to a missing
    // file.
    writeHomeFile(QStringLiteral("SKILL.md"), named("home"));

    Skill skill;
    // Removal deletes the folder around the file, so each path is refused for its own reason: not
    // a SKILL.md, the home folder itself, a skill outside the skills folders, nothing there, the
    // root folder, ".." steps that lead to .claude, and a subfolder of a skill.
    const QStringList refused = {path(QStringLiteral("proj/README.md")), home() + QStringLiteral("/SKILL.md"),
                                 kept + QStringLiteral("/SKILL.md"),
                                 path(QStringLiteral(".claude/skills/missing/SKILL.md")),
                                 QStringLiteral("/SKILL.md"),
                                 path(QStringLiteral(".claude/skills/gone/../../SKILL.md")),
                                 path(QStringLiteral(".claude/skills/gone/scripts/SKILL.md"))};
    for (const QString& file : refused) {
        skill.filePath = file;
        EXPECT_FALSE(service.removeSkillFolder(skill).ok()) << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("proj/README.md"))));
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/SKILL.md")));
    EXPECT_TRUE(QFileInfo::exists(home()));

    // The path runs through a link, so just the link goes; the skill it points to stays whole.
    skill.filePath = path(QStringLiteral(".agents/skills/linked/SKILL.md"));
    EXPECT_TRUE(service.removeSkillFolder(skill).ok());
    EXPECT_FALSE(QFileInfo(path(QStringLiteral(".agents/skills/linked"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/SKILL.md")));

    skill.filePath = folder + QStringLiteral("/SKILL.md");
    // The whole folder goes, with scripts/run.sh in it, but the skills folder above it remains.
    EXPECT_TRUE(service.removeSkillFolder(skill).ok());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral(".claude/skills"))));
}

TEST_F(SkillConfigServiceTest, BundledFilesAreTheOtherRegularFilesSortedByPath)
{
    const QString folder = skillFolder(QStringLiteral(".claude/skills/tool"), named("tool"));
    writeHomeFile(QStringLiteral(".claude/skills/tool/reference.md"), "r");
    writeHomeFile(QStringLiteral(".claude/skills/tool/scripts/run.sh"), "s");
    writeHomeFile(QStringLiteral(".claude/skills/tool/scripts/SKILL.md"), "nested");
    writeHomeFile(QStringLiteral(".claude/skills/tool/.hidden"), "h");
    writeHomeFile(QStringLiteral(".claude/skills/tool/.git/config"), "g");
    writeHomeFile(QStringLiteral("shared/data.txt"), "d");
    // Links are left out of the bundled files, whether they point to a file or, as the next one
    // does, to a folder.
    QFile::link(path(QStringLiteral("shared/data.txt")), folder + QStringLiteral("/data.txt"));
    QFile::link(path(QStringLiteral("shared")), folder + QStringLiteral("/shared"));

    Skill skill = service.loadUserSkills().first();
    // Besides the links, SKILL.md is skipped at any depth, as are hidden files and whatever lies
    // in hidden folders.
    EXPECT_EQ(skill.bundledFiles(), (QStringList {folder + QStringLiteral("/reference.md"),
                                                  folder + QStringLiteral("/scripts/run.sh")}));
    // A skill that has not been saved has no folder, so the list is empty rather than taken from
    // some other folder.
    skill.filePath.clear();
    EXPECT_TRUE(skill.bundledFiles().isEmpty());
}

}  // namespace
