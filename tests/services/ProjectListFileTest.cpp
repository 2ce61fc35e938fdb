/*
 * Checks how the project list is saved and loaded under a temporary home, and what becomes of a
 * file that can't be read in full. A good list has to come back equal with nothing set aside.
 * Damaged content has to survive loading untouched, and the next save has to leave its exact bytes
 * in a separate file beside the new list.
 */
#include "AppPaths.h"
#include "JsonDate.h"
#include "ProjectListFile.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

Project projectAt(const QString& folder)
{
    // The name is the last part of the folder, so "/w/a" is named "a". The date carries half a
    // second, which has to survive the round trip for the lists to compare equal.
    return Project {QUuid::createUuid(), QDir(folder).dirName(), Project::directoryUrl(folder),
                    JsonDate::fromReferenceSeconds(700000000.5)};
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives the same empty result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ProjectListFileTest : public TempHomeTest {
protected:
    QStringList asideFiles() const
    {
        return QDir(AppPaths::appSupportDirectory()).entryList({"recent_projects.json.unreadable-*"}, QDir::Files);
    }
};

TEST_F(ProjectListFileTest, SavesAndLoadsTheList)
{
    const ProjectListFile file;
    EXPECT_TRUE(file.path().startsWith(home()));
    EXPECT_EQ(file.load().state, ProjectListFile::State::Missing);

    const QList<Project> projects {projectAt("/w/a"), projectAt("/w/b")};
    ASSERT_FALSE(file.save(projects).failure().has_value());
    const auto loaded = file.load();
    EXPECT_EQ(loaded.state, ProjectListFile::State::Read);
    EXPECT_EQ(loaded.projects, projects);
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(ProjectListFileTest, WhatCouldNotBeReadIsKeptBeforeAWrite)
{
    const ProjectListFile file;
    // The last case strips the brackets from an encoded list of one project and wraps it again
    // with an entry whose id is a number, giving one good entry and one bad.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not json", "[{\"id\": broken"},
        {"not a list", "{\"projects\": []}"},
        {"one bad entry", "[" + Project::encodeList({projectAt("/w/kept")}).mid(1, -1).chopped(1) + ",{\"id\":7}]"},
    };
    for (const auto& [label, content] : cases) {
        // Copies left by the previous case would break the count of one below.
        for (const QString& stale : asideFiles())
            QFile::remove(AppPaths::appSupportDirectory() + "/" + stale);
        QFile out(file.path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();

        const auto loaded = file.load();
        // Loading alone must not move or rewrite the file.
        EXPECT_EQ(readBytes(file.path()), content) << label;
        ASSERT_FALSE(file.save({projectAt("/w/new")}).failure().has_value()) << label;

        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1) << label;
        EXPECT_EQ(readBytes(AppPaths::appSupportDirectory() + "/" + aside.first()), content) << label;
        EXPECT_EQ(file.load().projects.size(), 1) << label;
        if (QByteArray(label) == "one bad entry") {
            // A partly good list still counts as read, yet the save above had to keep its original
            // bytes, or the skipped entry would be lost.
            EXPECT_EQ(loaded.state, ProjectListFile::State::Read);
            EXPECT_EQ(loaded.projects.size(), 1);
            EXPECT_EQ(loaded.skipped, 1);
        } else {
            EXPECT_EQ(loaded.state, ProjectListFile::State::Unreadable) << label;
        }
    }
}
