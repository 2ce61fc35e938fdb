/*
 * Checks how the window title is built. activeWorkContext() takes the first source that names
 * something, contextName() turns a file path into the name of its project or folder, and title()
 * puts a name before the app name. The paths are plain strings that these tests do not create on
 * disk.
 */
#include "TempHomeTest.h"
#include "WindowTitle.h"

namespace {
// The values are given by position, so they must follow the order in which Project takes them.
Project project(const QString& name, const QString& folder)
{
    return Project {QUuid::createUuid(), name, Project::directoryUrl(folder), QDateTime::currentDateTimeUtc()};
}

std::string context(const WorkContextSources& sources, const QList<Project>& projects)
{
    return WindowTitle::activeWorkContext(sources, projects).value_or(QStringLiteral("<none>")).toStdString();
}
}  // namespace

class WindowTitleTest : public TempHomeTest {};

TEST_F(WindowTitleTest, TitleIsTheContextBeforeTheAppName)
{
    EXPECT_EQ(WindowTitle::title(QStringLiteral("api")), QString::fromUtf8("api \u2014 Brindlow"));
    EXPECT_EQ(WindowTitle::title(std::nullopt), QStringLiteral("Brindlow"));
    // An empty name counts as none, so no dash is left in front of the app name.
    EXPECT_EQ(WindowTitle::title(QString()), QStringLiteral("Brindlow"));
}

TEST_F(WindowTitleTest, FirstSourceThatNamesSomethingWins)
{
    const QList<Project> projects {project(QStringLiteral("Shop"), QStringLiteral("/work/shop"))};
    WorkContextSources all;
    all.selectedSessionDirectory = QStringLiteral("/work/shop/backend/");
    all.selectedFilePath = QStringLiteral("/work/shop/web/app.ts");
    all.scopeProjectName = QStringLiteral("Scoped");
    all.lastSessionDirectory = QStringLiteral("/tmp/last-session");
    all.lastOpenFilePath = QStringLiteral("/tmp/notes/todo.md");

    // The sources are cleared one by one from the highest priority down, so each step shows which
    // one is next in line.
    WorkContextSources sources = all;
    // A session directory gives its own last folder name even inside a project, so this is
    // "backend" and not "Shop".
    EXPECT_EQ(context(sources, projects), "backend");
    sources.selectedSessionDirectory.clear();
    // A file gives the name of the project around it, so the "web" folder is passed over.
    EXPECT_EQ(context(sources, projects), "Shop");
    sources.selectedFilePath.clear();
    EXPECT_EQ(context(sources, projects), "Scoped");
    sources.scopeProjectName.clear();
    EXPECT_EQ(context(sources, projects), "last-session");
    sources.lastSessionDirectory.clear();
    EXPECT_EQ(context(sources, projects), "notes");
    sources.lastOpenFilePath.clear();
    EXPECT_EQ(context(sources, projects), "<none>");
}

TEST_F(WindowTitleTest, FilesBelongToProjectsByWholeFolderNames)
{
    // Inner lies within Outer, so the deepest matching folder has to win. The twins share one
    // folder, with and without a final slash, and the first in the list wins.
    const QList<Project> projects {
        project(QStringLiteral("Outer"), QStringLiteral("/x/proj")),
        project(QStringLiteral("Inner"), QStringLiteral("/x/proj/packages/core")),
        project(QStringLiteral("Twin A"), QStringLiteral("/y/same")),
        project(QStringLiteral("Twin B"), QStringLiteral("/y/same/")),
        project(QStringLiteral("Spaced"), QStringLiteral("/z/my project")),
    };
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/proj/src/main.c", "Outer"},
        {"/x/proj/packages/core/lib.rs", "Inner"},
        {"/x/proj/packages/corelib/a.rs", "Outer"},
        {"/x/project2/f", "project2"},
        {"/x/proj", "Outer"},
        {"/y/same/readme.md", "Twin A"},
        {"/z/my project/doc.md", "Spaced"},
        {"/elsewhere/deep/file.txt", "deep"},
        {"/top.txt", "/"},
    };
    // Sharing leading text is not enough: "/x/proj/packages/corelib/a.rs" starts like Inner's
    // folder but belongs to Outer, and "/x/project2/f" belongs to no project and takes its
    // folder's name.
    for (const auto& entry : cases)
        EXPECT_EQ(WindowTitle::contextName(QString::fromUtf8(entry.path), projects).toStdString(), entry.expected)
            << entry.path;
}
