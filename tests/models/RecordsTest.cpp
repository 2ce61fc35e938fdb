/*
 * Checks the records for projects, terminal session tabs and creation sessions: their JSON form,
 * equality, ids as text and folder comparison. The project tests start from one fixed sample,
 * which they encode, damage or compare with another copy. Projects that differ in their time are
 * unequal, while sessions stay equal as long as they share an id, whatever else changes.
 */
#include "AgentSession.h"
#include "CreationSession.h"
#include "JsonDate.h"
#include "Project.h"
#include "TempHomeTest.h"
#include "UuidText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

Project sampleProject()
{
    // The space in the path exercises percent-encoding. The quarter second is exact in binary and
    // in milliseconds, so it survives encoding and decoding without rounding.
    return Project {QUuid("{6f1d2c3b-4a5e-4f60-8a7b-9c0d1e2f3a4b}"), "my app",
                    Project::directoryUrl("/home/me/my app"), JsonDate::fromReferenceSeconds(789012345.25)};
}

}  // namespace

class RecordsTest : public TempHomeTest {};

TEST_F(RecordsTest, ProjectJsonForm)
{
    const Project project = sampleProject();
    // QJsonObject keeps its keys sorted, so the text is stable. The folder URL ends in a slash and
    // the id is in upper case.
    EXPECT_EQ(Project::encodeList({project}),
              "[{\"directoryPath\":\"file:///home/me/my%20app/\",\"id\":\"6F1D2C3B-4A5E-4F60-8A7B-9C0D1E2F3A4B\","
              "\"lastOpenedAt\":789012345.25,\"name\":\"my app\"}]");

    const auto decoded = Project::decodeList(Project::encodeList({project}));
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded.value().size(), 1);
    EXPECT_EQ(decoded.value().first(), project);
    EXPECT_EQ(decoded.value().first().directoryPath.toLocalFile(), "/home/me/my app/");
    // The stored number counts from a reference date, so the offset turns it into Unix time; the
    // quarter second drops out in whole seconds.
    EXPECT_EQ(decoded.value().first().lastOpenedAt.toSecsSinceEpoch(), 789012345 + JsonDate::kReferenceEpochOffsetSeconds);
}

TEST_F(RecordsTest, ProjectEqualityCoversEveryField)
{
    const Project project = sampleProject();
    Project later = project;
    later.lastOpenedAt = later.lastOpenedAt.addSecs(1);
    EXPECT_NE(project, later);
    EXPECT_EQ(project, sampleProject());
    // Equal projects must hash alike, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(project), qHash(sampleProject()));
}

TEST_F(RecordsTest, ProjectObjectsThatDoNotDecode)
{
    QJsonObject valid = sampleProject().toJson();
    // An unknown key does not stop decoding, but it is not kept, so writing the project back drops
    // it.
    valid.insert("extra", "kept out");
    const auto withExtra = Project::fromJson(valid);
    ASSERT_TRUE(withExtra.has_value());
    EXPECT_FALSE(withExtra->toJson().contains("extra"));

    const std::pair<const char*, QJsonValue> broken[] = {
        {"id", QJsonValue()},
        {"id", QJsonValue("not-a-uuid")},
        {"name", QJsonValue(3)},
        {"directoryPath", QJsonValue()},
        {"directoryPath", QJsonValue("relative/folder")},
        {"directoryPath", QJsonValue("https://example.com/")},
        {"lastOpenedAt", QJsonValue()},
        {"lastOpenedAt", QJsonValue("2024-01-01")},
    };
    for (const auto& [key, value] : broken) {
        QJsonObject object = sampleProject().toJson();
        // A null value in the table means that the key is taken out, so these rows test a missing
        // key and not a JSON null.
        if (value.isUndefined() || value.isNull())
            object.remove(key);
        else
            object.insert(key, value);
        EXPECT_FALSE(Project::fromJson(object).has_value()) << key;
    }
}

TEST_F(RecordsTest, ABadProjectEntrySkipsOnlyThatEntry)
{
    const QByteArray json = "[" + QJsonDocument(sampleProject().toJson()).toJson(QJsonDocument::Compact)
        + ",{\"id\":\"x\"},42," + QJsonDocument(sampleProject().toJson()).toJson() + "]";
    // No real count is -1, so the check below also proves that decodeList sets it. The object with
    // only a malformed id and the number 42 are the two skipped.
    int skipped = -1;
    const auto projects = Project::decodeList(json, &skipped);
    ASSERT_TRUE(projects.ok());
    EXPECT_EQ(projects.value().size(), 2);
    EXPECT_EQ(skipped, 2);
    // Skipping applies to entries only; a text that is not a JSON array fails as a whole.
    EXPECT_FALSE(Project::decodeList("{\"id\":1}").ok());
    EXPECT_FALSE(Project::decodeList("not json").ok());
}

TEST_F(RecordsTest, UuidTextIsCanonicalUpperCase)
{
    const QUuid uuid = QUuid::createUuid();
    const QString text = UuidText::format(uuid);
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_EQ(UuidText::parse(text), uuid);
    EXPECT_EQ(UuidText::parse(text.toLower()), uuid);
    // QUuid itself reads the form with braces, but parse takes only the bare 36 characters, in
    // either case.
    EXPECT_FALSE(UuidText::parse("{" + text + "}").has_value());
    EXPECT_FALSE(UuidText::parse(text.left(35)).has_value());
}

TEST_F(RecordsTest, SessionTabsAndCreationsAreIdentifiedById)
{
    AgentSession tab;
    tab.id = QUuid::createUuid();
    tab.agentName = "zsh";
    tab.shellType = ShellType::Zsh;
    AgentSession renamed = tab;
    renamed.customName = QStringLiteral("build");
    renamed.paneId = PaneID::Secondary;
    // The copy has the same id, so a new custom name and pane do not make it a different tab.
    EXPECT_EQ(renamed, tab);
    EXPECT_EQ(renamed.shownName(), "build");
    // Without a custom name the tab shows its agent name again.
    renamed.customName.reset();
    EXPECT_EQ(renamed.shownName(), "zsh");

    CreationSession creation;
    CreationSession other = creation;
    other.creationType = CreationType::Skill;
    EXPECT_EQ(creation, other);
    // Each new CreationSession gets an id of its own, so two fresh ones are never equal here.
    EXPECT_NE(creation, CreationSession());
}

TEST_F(RecordsTest, ProjectFoldersCompareInStandardForm)
{
    const Project project = sampleProject();
    EXPECT_EQ(project.folderPath(), "/home/me/my app");
    // Paths are cleaned before comparing: the last one loses ./, other/../ and its two end
    // slashes, leaving /home/me/my app.
    for (const char* same : {"/home/me/my app", "/home/me/my app/", "/home/me/./other/../my app//"})
        EXPECT_TRUE(project.isFolder(same)) << same;
    for (const char* other : {"/home/me/my app2", "/home/me", "", "my app"})
        EXPECT_FALSE(project.isFolder(other)) << other;
    // The root keeps its slash, which would otherwise leave an empty path.
    EXPECT_EQ(Project::standardizedPath("/"), "/");
}
