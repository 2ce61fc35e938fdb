/*
 * Runs SkillCatalog on real SKILL.md files in a temporary HOME, with FakeStore in the place of the
 * application state. A test writes skill folders, calls the catalogue and then looks at its list,
 * at the fields of FakeStore and at the bytes on disk. The scope in FakeStore decides which
 * projects are read besides the user's own folders. Tests look up ids afresh after a reload, since
 * selections and working copies have to be carried over to the newly read skills.
 */
#include "ClaudeSettingsService.h"
#include "SkillCatalog.h"
#include "SkillCatalogStore.h"
#include "SkillConfigService.h"
#include "TempHomeTest.h"
#include "WhyNot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A file that cannot be opened reads as empty, so a missing file fails a comparison with non-empty
// text instead of stopping the test.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The store's side of the catalogue, kept in plain fields the tests set and inspect.
class FakeStore : public SkillCatalogStore {
public:
    // With home no project is read, with all the whole list is, and with project just the one at
    // selectedProjectIndex.
    enum class Scope { home, all, project };

    QList<Project> projects;
    Scope scope = Scope::home;
    int selectedProjectIndex = 0;
    bool creatingSkill = false;
    int creationsEnded = 0;
    std::optional<QUuid> skillSelection;
    // Starts with a value so that a test can see clearSelectedAgentId take it away.
    std::optional<QUuid> agentSelection = QUuid::createUuid();
    // Written by selectSkill alone. setSelectedSkillId leaves it as it was, so it shows which of
    // the two ways a selection was made.
    std::optional<QString> selectedSkillName;
    std::optional<Skill> editing;
    int conflicts = 0;
    QStringList watched;
    QStringList errors;
    QStringList toasts;

    QList<Project> skillProjects() const override
    {
        switch (scope) {
        case Scope::home:
            return {};
        case Scope::all:
            return projects;
        case Scope::project:
            // Project scope needs a valid index into projects; SetUp fills the list before a test
            // can choose this scope.
            return {projects.at(selectedProjectIndex)};
        }
        // Reached only by a value outside the enum, and gives the function a return on each path.
        return {};
    }
    std::optional<Project> selectedProject() const override
    {
        // The creation test relies on this: a project skill created without a directory is refused
        // in home scope and lands in alpha in project scope.
        return scope == Scope::project ? std::optional<Project>(projects.at(selectedProjectIndex)) : std::nullopt;
    }
    bool isCreatingSkill() const override { return creatingSkill; }
    void endCreationSession() override
    {
        // Lowering the flag lets later reloads see that no creation is under way, while the
        // counter keeps the evidence for the test.
        creatingSkill = false;
        ++creationsEnded;
    }
    std::optional<QUuid> selectedSkillId() const override { return skillSelection; }
    void setSelectedSkillId(const std::optional<QUuid>& id) override { skillSelection = id; }
    void clearSelectedAgentId() override { agentSelection.reset(); }
    void selectSkill(const Skill& skill) override
    {
        skillSelection = skill.id;
        selectedSkillName = skill.name;
    }
    std::optional<Skill> editingSkill() const override { return editing; }
    void setEditingSkill(const Skill& skill) override { editing = skill; }
    void reportEditedSkillChangedOnDisk() override { ++conflicts; }
    void watchDirectory(const QString& path) override { watched.append(path); }
    void showError(const QString& message) override { errors.append(message); }
    void showToast(const QString& message) override { toasts.append(message); }
};

class SkillCatalogTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // No test creates a folder for "missing", so a reload in scope all also meets a project
        // whose directory does not exist, and must report no error for it.
        store.projects = {project(QStringLiteral("alpha")), project(QStringLiteral("beta")),
                          project(QStringLiteral("missing"))};
    }
    Project project(const QString& name) const
    {
        Project result;
        result.id = QUuid::createUuid();
        result.name = name;
        result.directoryPath = Project::directoryUrl(home() + QStringLiteral("/work/") + name);
        return result;
    }
    QString path(const QString& relative) const { return home() + QLatin1Char('/') + relative; }
    // A skill folder under HOME with the given front matter lines after the name.
    QString addSkill(const QString& folder, const QString& name, const QByteArray& more = {}) const
    {
        // The extra lines go in unchanged before the closing fence, so each must end with its own
        // newline. The result is the folder's absolute path, not that of SKILL.md.
        return QFileInfo(writeHomeFile(folder + QStringLiteral("/SKILL.md"),
                                       "---\nname: " + name.toUtf8() + "\n" + more + "---\nBody\n"))
            .absolutePath();
    }
    // Gives each skill as name@project, or name@user when it has no source project, so that twins
    // such as shared@alpha and shared@user can be told apart.
    QStringList names() const
    {
        QStringList result;
        for (const Skill& skill : catalog.skills())
            result << skill.name + QLatin1Char('@') + skill.sourceProjectName.value_or(QStringLiteral("user"));
        return result;
    }
    // Returns the first match in display order, so of two skills with one name it reaches only the
    // first; tests with twins use an index. With no match it throws, which googletest reports as a
    // failure of the test.
    const Skill& skillNamed(const QString& name) const
    {
        for (const Skill& skill : catalog.skills()) {
            if (skill.name == name)
                return skill;
        }
        throw std::runtime_error("no skill named " + name.toStdString());
    }

    // The catalogue is built from the three members above it, so it has to stay declared after
    // them; it is also destroyed before them. All four exist before SetUp runs, when the project
    // list is still empty.
    FakeStore store;
    SkillConfigService skillConfig;
    ClaudeSettingsService settings;
    SkillCatalog catalog {store, skillConfig, settings};
};

TEST_F(SkillCatalogTest, ReloadListsTheScopeSortedByOrderThenName)
{
    addSkill(QStringLiteral("work/alpha/.claude/skills/shared"), QStringLiteral("shared"));
    addSkill(QStringLiteral("work/alpha/.agents/skills/Zeta"), QStringLiteral("Zeta"));
    addSkill(QStringLiteral("work/beta/.claude/skills/first"), QStringLiteral("first"), "sortOrder: -1\n");
    addSkill(QStringLiteral(".claude/skills/shared"), QStringLiteral("shared"));
    addSkill(QStringLiteral(".agents/skills/apple"), QStringLiteral("apple"));

    // In scope all, first@beta leads because its order -1 is below the default 0. Zeta precedes
    // apple because Z (U+005A) is below a (U+0061). The two skills called shared tie on order and
    // name, and the project's one comes before the user's.
    const struct {
        FakeStore::Scope scope;
        QStringList expected;
    } cases[] = {
        {FakeStore::Scope::home, {"apple@user", "shared@user"}},
        {FakeStore::Scope::project, {"Zeta@alpha", "apple@user", "shared@alpha", "shared@user"}},
        {FakeStore::Scope::all, {"first@beta", "Zeta@alpha", "apple@user", "shared@alpha", "shared@user"}},
    };
    for (const auto& c : cases) {
        store.scope = c.scope;
        catalog.reloadSkills();
        EXPECT_EQ(names(), c.expected);
    }
    // The watched list grows over all three cases, but beta is read only in scope all, so this
    // entry comes from the last one.
    EXPECT_TRUE(store.watched.contains(path(QStringLiteral("work/beta/.claude/skills/first"))));
    EXPECT_TRUE(store.errors.isEmpty());
}

TEST_F(SkillCatalogTest, NamesSortByCodePointOfTheirComposedForm)
{
    // In UTF-16 this starts with the surrogate D83D, which is below FF21, so comparing code units
    // would put it before the fullwidth A. By code point U+1F600 is the larger and comes after.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");       // U+1F600, two UTF-16 units
    const QString fullwidthA = QString::fromUtf8("\xEF\xBC\xA1");       // U+FF21
    const QString composed = QString::fromUtf8("\xC3\xA9" "a");          // U+00E9 a
    // Compared as written, e (U+0065) would place this before the composed name. Once composed,
    // both begin with U+00E9 and the second letter decides, a before b.
    const QString decomposed = QString::fromUtf8("e\xCC\x81" "b");       // e U+0301 b, composes to U+00E9 b
    addSkill(QStringLiteral(".claude/skills/emoji"), emoji);
    addSkill(QStringLiteral(".claude/skills/fullwidth"), fullwidthA);
    addSkill(QStringLiteral(".claude/skills/decomposed"), decomposed);
    addSkill(QStringLiteral(".claude/skills/composed"), composed);
    addSkill(QStringLiteral(".claude/skills/lower"), QStringLiteral("alpha"));
    addSkill(QStringLiteral(".claude/skills/upper"), QStringLiteral("Zulu"));
    // By name this would come before "alpha"; its order of 2 puts it behind all the skills with
    // the default 0.
    addSkill(QStringLiteral(".claude/skills/late"), QStringLiteral("aaa"), "sortOrder: 2\n");

    catalog.reloadSkills();

    QStringList listed;
    for (const Skill& skill : catalog.skills())
        listed << skill.name;
    // QString equality compares code units, so the match with the decomposed string shows that
    // composing serves the comparison only and the listed name stays as written.
    EXPECT_EQ(listed, (QStringList {QStringLiteral("Zulu"), QStringLiteral("alpha"), composed, decomposed, fullwidthA,
                                    emoji, QStringLiteral("aaa")}));
}

TEST_F(SkillCatalogTest, SortOrderComesBeforeTheNameAndUppercaseBeforeLowercase)
{
    // The name alone would put "a" before "b", but order 1 sends it to the end. The other two
    // share order 0, where B (U+0042) precedes b (U+0062).
    addSkill(QStringLiteral(".claude/skills/lower-a"), QStringLiteral("a"), "sortOrder: 1\n");
    addSkill(QStringLiteral(".claude/skills/lower-b"), QStringLiteral("b"));
    addSkill(QStringLiteral(".claude/skills/upper-b"), QStringLiteral("B"));
    catalog.reloadSkills();

    QStringList listed;
    for (const Skill& skill : catalog.skills())
        listed << skill.name;
    EXPECT_EQ(listed, (QStringList {"B", "b", "a"}));
}

TEST_F(SkillCatalogTest, SelectionFollowsTheNameAcrossReloads)
{
    store.scope = FakeStore::Scope::all;
    addSkill(QStringLiteral("work/alpha/.claude/skills/twin"), QStringLiteral("twin"));
    addSkill(QStringLiteral(".claude/skills/twin"), QStringLiteral("twin"));
    addSkill(QStringLiteral(".claude/skills/solo"), QStringLiteral("solo"));
    // The list is now solo, twin@alpha, twin@user, which is the order the indexes below depend on.
    catalog.reloadSkills();

    // Of two skills with the selected name, the first in display order is selected after a reload.
    store.skillSelection = catalog.skills().at(2).id;
    ASSERT_EQ(names().at(2), "twin@user");
    catalog.reloadSkills();
    EXPECT_EQ(store.skillSelection, catalog.skills().at(1).id);
    EXPECT_EQ(names().at(1), "twin@alpha");

    store.skillSelection = skillNamed(QStringLiteral("solo")).id;
    // The folder stays and only the name in the file changes. A selection is carried over by name,
    // so with no "solo" left it is cleared.
    writeHomeFile(QStringLiteral(".claude/skills/solo/SKILL.md"), "---\nname: renamed\n---\n");
    catalog.reloadSkills();
    EXPECT_EQ(store.skillSelection, std::nullopt);
}

TEST_F(SkillCatalogTest, TheWorkingCopyFollowsItsSkillAcrossReloads)
{
    store.scope = FakeStore::Scope::all;
    addSkill(QStringLiteral("work/alpha/.claude/skills/twin"), QStringLiteral("twin"));
    addSkill(QStringLiteral(".claude/skills/twin"), QStringLiteral("twin"));
    catalog.reloadSkills();
    // Copied, because the reloads below replace the list while the original fields and file path
    // are still needed.
    const Skill user = catalog.skills().at(1);
    ASSERT_EQ(names().at(1), "twin@user");

    // A clean copy takes what was read; an edited one keeps its edits. Either way it now carries the
    // reloaded skill's id, so its edits count as changes, and it stays on its own file, not on the
    // first skill of its name.
    for (const bool edited : {false, true}) {
        Skill copy = user;
        // Taken anew in each round: the reloads have rebuilt the list since user was copied, and
        // the working copy must carry the id of the skill listed just before the next reload.
        copy.id = catalog.skills().at(1).id;
        if (edited)
            copy.description = QStringLiteral("edited");
        store.editing = copy;
        // The file changes on disk in both rounds. The unedited copy ends with description
        // "outside" and content "New", the edited one with "edited" and "Body".
        writeHomeFile(QStringLiteral(".claude/skills/twin/SKILL.md"), "---\nname: twin\ndescription: outside\n---\nNew\n");
        catalog.reloadSkills();
        ASSERT_TRUE(store.editing);
        EXPECT_EQ(store.editing->id, catalog.skills().at(1).id) << edited;
        EXPECT_EQ(store.editing->filePath, user.filePath) << edited;
        EXPECT_EQ(store.editing->description, edited ? "edited" : "outside");
        EXPECT_EQ(store.editing->content, edited ? "Body" : "New");
        // Puts the first text back and reads it, so that in the next round the working copy
        // differs from the listed skill only by its own edit.
        addSkill(QStringLiteral(".claude/skills/twin"), QStringLiteral("twin"));
        catalog.reloadSkills();
    }
}

TEST_F(SkillCatalogTest, ACreationEndsWhenItsSkillAppears)
{
    store.scope = FakeStore::Scope::project;
    addSkill(QStringLiteral(".claude/skills/old"), QStringLiteral("old"));
    catalog.reloadSkills();
    // Raised after a first reload, so "old" is already known and cannot pass for the skill being
    // created.
    store.creatingSkill = true;

    catalog.reloadSkills();
    // A project's .codex/skills folder is not among those read, so this skill never appears and
    // the creation goes on. The same folder under HOME is read, as "made" shows below.
    addSkill(QStringLiteral("work/alpha/.codex/skills/unread"), QStringLiteral("unread"));
    catalog.reloadSkills();
    EXPECT_EQ(store.creationsEnded, 0);
    EXPECT_TRUE(store.toasts.isEmpty());

    addSkill(QStringLiteral(".codex/skills/made"), QStringLiteral("made"));
    catalog.reloadSkills();
    EXPECT_EQ(store.creationsEnded, 1);
    EXPECT_EQ(store.toasts, QStringList {"Skill \"made\" created"});
    // The name is filled in only by selectSkill, so the finished creation was selected through
    // that call.
    EXPECT_EQ(store.selectedSkillName, QStringLiteral("made"));
    EXPECT_EQ(store.skillSelection, skillNamed(QStringLiteral("made")).id);
}

TEST_F(SkillCatalogTest, MovingPutsTheSkillBeforeTheTargetAndRenumbersEachScope)
{
    store.scope = FakeStore::Scope::project;
    addSkill(QStringLiteral("work/alpha/.claude/skills/p1"), QStringLiteral("p1"));
    addSkill(QStringLiteral("work/alpha/.claude/skills/p2"), QStringLiteral("p2"));
    addSkill(QStringLiteral(".claude/skills/u1"), QStringLiteral("u1"));
    addSkill(QStringLiteral(".claude/skills/u2"), QStringLiteral("u2"));
    catalog.reloadSkills();
    ASSERT_EQ(names(), (QStringList {"p1@alpha", "p2@alpha", "u1@user", "u2@user"}));

    // The moved skill lands directly before the target even when the two belong to different
    // scopes, here a user skill before a project's.
    catalog.moveSkill(skillNamed(QStringLiteral("u1")).id, skillNamed(QStringLiteral("p1")).id);
    EXPECT_EQ(names(), (QStringList {"u1@user", "p1@alpha", "p2@alpha", "u2@user"}));
    // A move down the list: u1 leaves index 0 and ends at index 1, still before its target p2 and
    // not behind it.
    catalog.moveSkill(skillNamed(QStringLiteral("u1")).id, skillNamed(QStringLiteral("p2")).id);
    EXPECT_EQ(names(), (QStringList {"p1@alpha", "u1@user", "p2@alpha", "u2@user"}));

    catalog.moveSkill(skillNamed(QStringLiteral("u2")).id, skillNamed(QStringLiteral("u1")).id);
    EXPECT_EQ(names(), (QStringList {"p1@alpha", "u2@user", "u1@user", "p2@alpha"}));
    // Numbers count from 0 within each scope. In p1, u2, u1, p2 the user skills get u2 = 0 and u1
    // = 1, and the project's get p1 = 0 and p2 = 1, so numbers repeat across scopes.
    EXPECT_EQ(skillNamed(QStringLiteral("u2")).sortOrder, 0);
    EXPECT_EQ(skillNamed(QStringLiteral("u1")).sortOrder, 1);
    EXPECT_EQ(skillNamed(QStringLiteral("p2")).sortOrder, 1);
    // An order of 0 is the default and is left out of the file, so u2 has no sortOrder line. A
    // saved file also has a blank line after the closing fence, which addSkill does not write.
    EXPECT_EQ(readBytes(path(QStringLiteral(".claude/skills/u1/SKILL.md"))), "---\nname: u1\nsortOrder: 1\n---\n\nBody\n");
    EXPECT_EQ(readBytes(path(QStringLiteral(".claude/skills/u2/SKILL.md"))), "---\nname: u2\n---\n\nBody\n");

    // The order read back from the files is the order left by the moves.
    catalog.reloadSkills();
    // Within each scope the order holds, but across scopes the list is sorted afresh: p1 and u2
    // have 0, p2 and u1 have 1, and names settle the ties. That puts p2 before u1, unlike the list
    // right after the move.
    EXPECT_EQ(names(), (QStringList {"p1@alpha", "u2@user", "p2@alpha", "u1@user"}));
}

TEST_F(SkillCatalogTest, CreatingWritesANewSkillAndSelectsIt)
{
    catalog.reloadSkills();
    catalog.createSkill(QStringLiteral("lint"), QStringLiteral("Checks style"), AgentScope::User, std::nullopt);

    const QString folder = path(QStringLiteral(".claude/skills/lint"));
    EXPECT_EQ(readBytes(folder + QStringLiteral("/SKILL.md")), "---\nname: lint\ndescription: Checks style\n---\n");
    // The files of a user skill live under .claude, and .agents gets a link to that folder.
    EXPECT_EQ(QFileInfo(path(QStringLiteral(".agents/skills/lint"))).symLinkTarget(), folder);
    EXPECT_EQ(store.skillSelection, skillNamed(QStringLiteral("lint")).id);
    EXPECT_FALSE(store.agentSelection.has_value());
    EXPECT_TRUE(store.errors.isEmpty());

    // An existing skill of that name is left alone.
    store.skillSelection.reset();
    // The selection was emptied first, so finding it still empty afterwards shows that the refused
    // creation did not select the existing "lint".
    catalog.createSkill(QStringLiteral("lint"), QStringLiteral("Other"), AgentScope::User, std::nullopt);
    ASSERT_EQ(store.errors.size(), 1);
    EXPECT_TRUE(store.errors.first().startsWith("Failed to create skill: ")) << store.errors.first().toStdString();
    EXPECT_EQ(readBytes(folder + QStringLiteral("/SKILL.md")), "---\nname: lint\ndescription: Checks style\n---\n");
    EXPECT_FALSE(store.skillSelection.has_value());

    // As a folder name this would mean the parent of the skills folder, so it is refused like the
    // duplicate.
    catalog.createSkill(QStringLiteral(".."), QString(), AgentScope::User, std::nullopt);
    EXPECT_TRUE(store.errors.last().startsWith("Failed to create skill: "));
    // In home scope the store has no selected project and no directory is passed, so there is
    // nowhere to write.
    catalog.createSkill(QStringLiteral("p"), QString(), AgentScope::Project, std::nullopt);
    EXPECT_EQ(store.errors.last(), "No project directory specified.");
    // A cloud skill adds no error here: the 3 come from the second "lint", the ".." name and the
    // missing project directory.
    catalog.createSkill(QStringLiteral("c"), QString(), AgentScope::Cloud, std::nullopt);
    EXPECT_EQ(store.errors.size(), 3);

    store.scope = FakeStore::Scope::project;
    // The same call as the refused one above, now with alpha selected. No reload is asked for, yet
    // the new skill is in the list at once, so createSkill refreshes the list itself.
    catalog.createSkill(QStringLiteral("p"), QString(), AgentScope::Project, std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("work/alpha/.claude/skills/p/SKILL.md"))));
    EXPECT_EQ(store.skillSelection, skillNamed(QStringLiteral("p")).id);

    // A project outside the workspace scope: written, but nothing to select.
    catalog.createSkill(QStringLiteral("q"), QString(), AgentScope::Project, path(QStringLiteral("work/beta")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("work/beta/.claude/skills/q/SKILL.md"))));
    // Only alpha is read in this scope, so "q" is not listed. The selection is emptied instead of
    // staying on "p".
    EXPECT_FALSE(store.skillSelection.has_value());
}

TEST_F(SkillCatalogTest, DuplicatingCopiesTheFolderUnderAFreeName)
{
    store.scope = FakeStore::Scope::all;
    const QString source = addSkill(QStringLiteral("work/alpha/.claude/skills/review"), QStringLiteral("review"),
                                    "sortOrder: 4\nx-extra: kept\n");
    // A plain file, a file in a subfolder and a hidden one, so the copy has to take in the whole
    // folder.
    writeHomeFile(QStringLiteral("work/alpha/.claude/skills/review/reference.md"), "ref");
    writeHomeFile(QStringLiteral("work/alpha/.claude/skills/review/scripts/run.sh"), "run");
    writeHomeFile(QStringLiteral("work/alpha/.claude/skills/review/.env"), "hidden");
    // Listed skills take review-copy and review-copy-2, one in each user folder, and a bare folder
    // takes review-copy-3, which leaves review-copy-4 as the first free name.
    addSkill(QStringLiteral(".claude/skills/review-copy"), QStringLiteral("review-copy"));
    addSkill(QStringLiteral(".agents/skills/review-copy-2"), QStringLiteral("review-copy-2"));
    // Not in the catalogue (no SKILL.md), but the folder name is taken on disk.
    writeHomeFile(QStringLiteral(".claude/skills/review-copy-3/notes.txt"), "mine");
    catalog.reloadSkills();

    // Scope all has no single selected project, so the copy goes to the user's folder although its
    // source belongs to alpha.
    catalog.duplicateSkill(skillNamed(QStringLiteral("review")), std::nullopt);

    ASSERT_TRUE(store.errors.isEmpty()) << store.errors.first().toStdString();
    const QString copy = path(QStringLiteral(".claude/skills/review-copy-4"));
    // Only the name is new: the order and even the unknown key x-extra are carried over, and the
    // blank line is the one a saved file has.
    EXPECT_EQ(readBytes(copy + QStringLiteral("/SKILL.md")),
              "---\nname: review-copy-4\nsortOrder: 4\nx-extra: kept\n---\n\nBody\n");
    EXPECT_EQ(readBytes(copy + QStringLiteral("/reference.md")), "ref");
    EXPECT_EQ(readBytes(copy + QStringLiteral("/scripts/run.sh")), "run");
    EXPECT_EQ(readBytes(copy + QStringLiteral("/.env")), "hidden");
    EXPECT_EQ(readBytes(path(QStringLiteral(".claude/skills/review-copy-3/notes.txt"))), "mine");
    EXPECT_EQ(readBytes(source + QStringLiteral("/SKILL.md")), "---\nname: review\nsortOrder: 4\nx-extra: kept\n---\nBody\n");
    EXPECT_EQ(skillNamed(QStringLiteral("review-copy-4")).scope, AgentScope::User);
    EXPECT_EQ(store.selectedSkillName, QStringLiteral("review-copy-4"));

    // With a single project selected, a project skill's copy stays in that project.
    store.scope = FakeStore::Scope::project;
    catalog.reloadSkills();
    catalog.duplicateSkill(skillNamed(QStringLiteral("review")), std::nullopt);
    // The user's review-copy and review-copy-2 are listed and so still taken. The bare
    // review-copy-3 folder lies under HOME and not in alpha, so here that name is free.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("work/alpha/.claude/skills/review-copy-3/SKILL.md"))));
}

TEST_F(SkillCatalogTest, DeletingRemovesTheFolderAndOnlyItsOwnSelection)
{
    const QString gone = addSkill(QStringLiteral(".claude/skills/gone"), QStringLiteral("gone"));
    addSkill(QStringLiteral(".claude/skills/stays"), QStringLiteral("stays"));
    catalog.reloadSkills();
    // This save provides the link .agents/skills/gone that is looked at below; addSkill writes
    // only the folder under .claude.
    ASSERT_FALSE(whyNot(skillConfig.saveSkill(skillNamed(QStringLiteral("gone")), std::nullopt, false)));

    // Another skill is selected, so the first deletion must leave the selection alone and the
    // second must clear it.
    store.skillSelection = skillNamed(QStringLiteral("stays")).id;
    catalog.deleteSkill(skillNamed(QStringLiteral("gone")));
    EXPECT_FALSE(QFileInfo::exists(gone));
    // isSymLink looks at the link itself and stays true without a target, where exists() would
    // follow it and say false. The link outlives the folder, and the list does not show it as a
    // skill.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral(".agents/skills/gone"))).isSymLink());
    EXPECT_EQ(names(), QStringList {"stays@user"});
    EXPECT_EQ(store.skillSelection, skillNamed(QStringLiteral("stays")).id);

    catalog.deleteSkill(skillNamed(QStringLiteral("stays")));
    EXPECT_FALSE(store.skillSelection.has_value());
    EXPECT_TRUE(catalog.skills().isEmpty());
}

TEST_F(SkillCatalogTest, SavingLinksForCodexWhileTheSyncIsOnAndReportsFailures)
{
    const QString folder = addSkill(QStringLiteral(".claude/skills/tool"), QStringLiteral("tool"));
    catalog.reloadSkills();
    // With this setting on, saving a skill also links its folder into .codex/skills, which is
    // checked after the save.
    ASSERT_TRUE(settings.setCodexSyncHook(true, QStringLiteral("/x/sync-skills-to-codex.sh")).ok());

    // A copy to edit, since the listed skill should change only through saveSkill.
    Skill edited = skillNamed(QStringLiteral("tool"));
    edited.description = QStringLiteral("Edited");
    catalog.saveSkill(edited);
    EXPECT_EQ(skillNamed(QStringLiteral("tool")).description, "Edited");
    EXPECT_EQ(QFileInfo(path(QStringLiteral(".codex/skills/tool"))).symLinkTarget(), folder);

    // A file that cannot be written: its folder is now a plain file.
    QDir(folder).removeRecursively();
    // The folder had to go first, because a file cannot take the name of an existing folder. There
    // is no reload, so the list still holds the skill.
    writeHomeFile(QStringLiteral(".claude/skills/tool"), "not a folder");
    edited.description = QStringLiteral("Lost");
    catalog.saveSkill(edited);
    ASSERT_EQ(store.errors.size(), 1);
    EXPECT_TRUE(store.errors.first().startsWith("Failed to save skill: "));
    // The failed save left the list at the last stored description, so "Lost" does not appear.
    EXPECT_EQ(skillNamed(QStringLiteral("tool")).description, "Edited");
}

}  // namespace
