/*
 * Checks how the start-up project setting is written as a string and read back as a workspace
 * scope. The table test hands each stored string and project list to selection() and
 * isBrowsedPath() alike, so scope and browsed flag are pinned as one answer. The second test goes
 * the other way, from a chosen folder to its stored string and display name, and pins "all" as the
 * default.
 */
#include "StartupProjectChoice.h"
#include "StoreSettingKeys.h"

#include <gtest/gtest.h>

namespace {

// The folder goes through Project::directoryUrl, so the stored path ends in a slash even when the
// argument does not: "/work/alpha" is stored as "/work/alpha/".
Project project(const QString& name, const QString& folder)
{
    Project made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.directoryPath = Project::directoryUrl(folder);
    return made;
}

}  // namespace

TEST(StartupProjectChoiceTest, StoredValuesNameTheScopeAndTellBrowsedFoldersApart)
{
    const Project alpha = project(QStringLiteral("alpha"), QStringLiteral("/work/alpha"));
    // The space and the accented letter would turn into percent escapes if the URL's encoded form
    // were stored.
    const Project spaced = project(QStringLiteral("my app"), QStringLiteral("/work/my app é"));
    const QList<Project> projects = {alpha, spaced};
    EXPECT_EQ(StartupProjectChoice::storedValue(spaced), QStringLiteral("/work/my app é/")) << "plain, not encoded";

    const struct {
        QString stored;
        QList<Project> projects;
        ProjectSelection scope;
        bool browsed;
    } cases[] = {
        {QStringLiteral("home"), projects, ProjectSelection::home(), false},
        {QStringLiteral("all"), projects, ProjectSelection::all(), false},
        {QStringLiteral("/work/alpha/"), projects, ProjectSelection::forProject(alpha), false},
        {QStringLiteral("/work/my app é/"), projects, ProjectSelection::forProject(spaced), false},
        // A project that is no longer registered turns into a browsed folder, opening in All Projects.
        {QStringLiteral("/work/alpha/"), {spaced}, ProjectSelection::all(), true},
        {QStringLiteral("/elsewhere/tool/"), projects, ProjectSelection::all(), true},
        {QStringLiteral("/elsewhere/tool/"), {}, ProjectSelection::all(), true},
        {QStringLiteral("Home"), projects, ProjectSelection::all(), true},
        {QString(), projects, ProjectSelection::all(), true},
    };
    // Keywords are matched with their case, so "Home" is neither a keyword nor a project folder
    // and comes out as browsed, with All Projects as its scope.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(StartupProjectChoice::selection(c.stored, c.projects), c.scope);
        EXPECT_EQ(StartupProjectChoice::isBrowsedPath(c.stored, c.projects), c.browsed);
    }
}

TEST(StartupProjectChoiceTest, AChosenFolderIsStoredAsAProjectOfItWouldBeAndNamedByItsLastComponent)
{
    const Project alpha = project(QStringLiteral("alpha"), QStringLiteral("/work/alpha"));
    const QString chosen = StartupProjectChoice::storedValueForFolder(QStringLiteral("/work/alpha"));
    // The argument has no trailing slash, yet the result must equal the project's own stored
    // value, or the next check could not find alpha again.
    EXPECT_EQ(chosen, StartupProjectChoice::storedValue(alpha));
    EXPECT_EQ(StartupProjectChoice::selection(chosen, {alpha}), ProjectSelection::forProject(alpha));
    EXPECT_EQ(StartupProjectChoice::folderName(QStringLiteral("/elsewhere/tool/")), QStringLiteral("tool"));
    EXPECT_EQ(StartupProjectChoice::folderName(QStringLiteral("/elsewhere/tool")), QStringLiteral("tool"));
    EXPECT_EQ(StoreSettingKeys::initialProjectSelection.defaultValue, QStringLiteral("all"));
}
