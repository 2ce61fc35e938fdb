/*
 * Checks by tables of cases how SkillGroups::of turns a workspace selection and a catalogue into
 * titled groups, and how BundledFileLook picks a symbol, a colour and a short path for a file that
 * comes with a skill. Groups are first reduced to Shown values, so that a case can state a whole
 * expected list. The paths are made-up strings; the tests create no files for them.
 */
#include "skills/SkillGroups.h"
#include "skills/BundledFileLook.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

Skill named(const QString& name)
{
    Skill skill;
    skill.name = name;
    return skill;
}

Project project(const QString& name)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = name;
    project.directoryPath = QUrl::fromLocalFile(QStringLiteral("/work/") + name);
    return project;
}

// The part of a SkillGroup that a case compares; its skills count by number, not by name.
struct Shown {
    QString title;
    int skills;
    bool buttons;
    bool operator==(const Shown& other) const
    {
        return title == other.title && skills == other.skills && buttons == other.buttons;
    }
};

std::vector<Shown> shown(const QList<SkillGroup>& groups)
{
    std::vector<Shown> result;
    for (const SkillGroup& group : groups)
        result.push_back({group.title, int(group.skills.size()), group.showsButtons});
    return result;
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Shown. A failed case then prints "web/2/1" instead of raw bytes.
void PrintTo(const Shown& group, std::ostream* out)
{
    *out << group.title.toStdString() << "/" << group.skills << "/" << group.buttons;
}

}  // namespace

TEST(SkillGroupsTest, GroupsFollowTheWorkspaceScope)
{
    const SkillGroups::Catalogue onlyUser {{}, {named("a"), named("b")}, {}};
    // The third part lists the project skills again under their project's name: web holds p1 and
    // p2, api holds p3, and empty holds none.
    const SkillGroups::Catalogue twoProjects {{named("p1"), named("p2"), named("p3")},
                                              {named("u")},
                                              {{QStringLiteral("web"), {named("p1"), named("p2")}},
                                               {QStringLiteral("api"), {named("p3")}},
                                               {QStringLiteral("empty"), {}}}};
    const L10n english;
    // A single project shows its own group even with 0 skills, and that group has the buttons.
    // Across all projects, one without skills ("empty") drops out and the first project group has
    // the buttons; when no project group is left, the user's group still goes without them.
    const struct {
        ProjectSelection selection;
        SkillGroups::Catalogue catalogue;
        std::vector<Shown> expected;
    } cases[] = {
        {ProjectSelection::forProject(project("web")), onlyUser,
         {{"Project Skills", 0, true}, {"User (Global)", 2, false}}},
        {ProjectSelection::home(), onlyUser, {{"User (Global)", 2, true}}},
        {ProjectSelection::all(), twoProjects, {{"web", 2, true}, {"api", 1, false}, {"User (Global)", 1, false}}},
        {ProjectSelection::all(), onlyUser, {{"User (Global)", 2, false}}},
    };
    for (const auto& [selection, catalogue, expected] : cases)
        EXPECT_EQ(shown(SkillGroups::of(selection, catalogue, english)), expected);

    const QList<SkillGroup> japanese = SkillGroups::of(ProjectSelection::home(), onlyUser, L10n {AppLanguage::Ja});
    EXPECT_EQ(japanese.value(0).title, "ユーザー（グローバル）");
}

TEST(BundledFileLookTest, SymbolAndColourFollowTheExtensionInAnyCase)
{
    using Colour = BundledFileLook::Colour;
    // Upper and mixed case count like lower case. "page.css" has a symbol of its own but the
    // fallback colour, "index.htm" falls back for both, and "Makefile" covers a name without an
    // extension.
    const struct {
        const char* file;
        const char* symbol;
        Colour colour;
    } cases[] = {
        {"run.SH", "terminal", SystemColors::Green},
        {"Main.Py", "chevron.left.forwardslash.chevron.right", SystemColors::Blue},
        {"app.ts", "chevron.left.forwardslash.chevron.right", AppColors::StatusReady},
        {"data.YML", "curlybraces", SystemColors::Orange},
        {"notes.md", "doc.text", AppColors::AppSecondary},
        {"page.css", "globe", AppColors::AppSecondary},
        {"index.htm", "doc", AppColors::AppSecondary},
        {"Makefile", "doc", AppColors::AppSecondary},
    };
    for (const auto& [file, symbol, colour] : cases) {
        const QString path = QStringLiteral("/skills/tidy/") + QLatin1String(file);
        EXPECT_EQ(BundledFileLook::symbol(path), QLatin1String(symbol)) << file;
        EXPECT_EQ(BundledFileLook::colour(path), colour) << file;
    }
}

TEST(BundledFileLookTest, PathsAreShownBelowTheSkillFolder)
{
    Skill skill;
    skill.filePath = QStringLiteral("/home/u/.claude/skills/tidy/SKILL.md");
    // "tidy-old" starts with the same letters as "tidy" but is not below it, so a bare prefix
    // comparison would fail here. Files outside the folder are shown by name alone.
    const struct {
        QString file;
        const char* expected;
    } cases[] = {
        {QStringLiteral("/home/u/.claude/skills/tidy/scripts/tools/run.sh"), "scripts/tools/run.sh"},
        {QStringLiteral("/home/u/.claude/skills/tidy/notes.md"), "notes.md"},
        {QStringLiteral("/home/u/.claude/skills/tidy-old/notes.md"), "notes.md"},
        {QStringLiteral("/elsewhere/run.sh"), "run.sh"},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(BundledFileLook::relativePath(file, skill), QLatin1String(expected)) << file.toStdString();

    // Without a skill path there is no folder to measure from, so even a nested file is reduced to
    // its name.
    skill.filePath.clear();
    EXPECT_EQ(BundledFileLook::relativePath(QStringLiteral("/a/scripts/run.sh"), skill), "run.sh");
}
