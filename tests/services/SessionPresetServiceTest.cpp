/*
 * Checks how session presets are read from and written to a JSON array in a temporary home. Tests
 * put raw content in place through loadFrom or store presets through savePresets, then load with a
 * newly made service, so the file carries the state from step to step. Loading is all or nothing:
 * one member that does not decode means no presets at all. Saving over such a file first keeps its
 * content under a .bad name.
 */
#include "SessionPresetService.h"
#include "TempHomeTest.h"
#include "UuidText.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

class SessionPresetServiceTest : public TempHomeTest {
protected:
    // The presets that loaded; none when the file failed.
    QList<SessionPreset> loadFrom(const QByteArray& content)
    {
        writeHomeFile(QStringLiteral(".claude/quillmere/session-presets.json"), content);
        const Result<LoadedPresets<SessionPreset>> loaded = SessionPresetService().loadPresets();
        // A failed load and a valid empty array both come back as an empty list, so tests using
        // this helper cannot tell them apart.
        return loaded.ok() ? loaded.value().presets : QList<SessionPreset>();
    }
};

TEST_F(SessionPresetServiceTest, MissingMembersTakeTheirDefaults)
{
    // Nothing has been written yet and value() is read without asking ok(), so a missing file has
    // to count as a successful load of no presets.
    EXPECT_TRUE(SessionPresetService().loadPresets().value().presets.isEmpty());
    const QList<SessionPreset> presets = loadFrom(
        R"([{"id":"6f1c3b0a-8d8e-4c71-9e0a-1b2c3d4e5f60","name":"review","model":null,"rawCommand":""}])");
    ASSERT_EQ(presets.size(), 1);
    const SessionPreset& preset = presets.first();
    EXPECT_EQ(preset.name, QStringLiteral("review"));
    // The model is null in the JSON, while permissionMode, directory and provider are absent; both
    // forms fall back to the default.
    EXPECT_EQ(preset.model, AgentModel::inherit());
    EXPECT_EQ(preset.permissionMode, PermissionMode::Default);
    EXPECT_EQ(preset.directory, QString());
    EXPECT_EQ(preset.provider, CLIProviderType::Claude);
    EXPECT_EQ(preset.rawCommand, QString());
    EXPECT_FALSE(preset.systemPrompt.has_value());
}

TEST_F(SessionPresetServiceTest, AnyBadMemberRejectsTheWholeFile)
{
    // The first entry lacks a name. The next three have an id and a name but one bad value each:
    // an unknown provider, an unknown mode, a number where directory takes a string. The last is
    // an empty file, which is not valid JSON.
    const char* cases[] = {
        R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60"}])",
        R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60","name":"a","provider":"gemini"}])",
        R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60","name":"a","permissionMode":"yolo"}])",
        R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60","name":"a","directory":3}])",
        "",
    };
    for (const char* content : cases)
        EXPECT_TRUE(loadFrom(content).isEmpty()) << content;
}

TEST_F(SessionPresetServiceTest, SavedPresetsReadBackFromOneLineOfJson)
{
    SessionPreset scripted;
    scripted.name = QStringLiteral("watch");
    scripted.model = AgentModel::opus();
    scripted.permissionMode = PermissionMode::Plan;
    scripted.directory = QStringLiteral("/srv/app");
    scripted.systemPrompt = QStringLiteral("Be brief.\nReally.");
    scripted.customFlags = QStringLiteral("--verbose");
    scripted.provider = CLIProviderType::Codex;
    // An empty rawCommand is not the same as an unset one: it is written as "" here, while plain,
    // which leaves it alone, gets no such key.
    scripted.rawCommand = QString();
    SessionPreset plain;
    plain.name = QStringLiteral("plain");

    SessionPresetService().savePresets({scripted, plain});
    EXPECT_EQ(SessionPresetService().loadPresets().value().presets, (QList<SessionPreset> {scripted, plain}));

    QFile file(SessionPresetService::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The system prompt holds a line break, but inside a JSON string that is the two characters
    // \n, so the file has no raw newline byte.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.contains(R"("directory":"\/srv\/app")")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(R"("rawCommand":"")"));
    EXPECT_TRUE(bytes.contains(UuidText::format(plain.id).toUtf8()));
    const QJsonObject second = QJsonDocument::fromJson(bytes).array().at(1).toObject();
    // keys() returns the names sorted, so this checks which members are written, not their order.
    // Unset optional members are left out, while directory and model are written even at their
    // defaults.
    EXPECT_EQ(second.keys(), (QStringList {"directory", "id", "model", "name", "permissionMode", "provider"}));
    EXPECT_EQ(second.value(QStringLiteral("directory")).toString(), QString());
    EXPECT_EQ(second.value(QStringLiteral("model")).toString(), QStringLiteral("inherit"));
}

TEST_F(SessionPresetServiceTest, AFileThatNoLongerDecodesIsKeptAsideBeforeTheFirstSave)
{
    const QByteArray future =
        R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60","name":"a","provider":"gemini"}])";
    EXPECT_TRUE(loadFrom(future).isEmpty());
    SessionPreset added;
    added.name = QStringLiteral("added");
    SessionPresetService().savePresets({added});
    // The first save already set the broken file aside; this one finds valid JSON and must leave
    // .bad as it is.
    SessionPresetService().savePresets({added, added});

    const QString path = SessionPresetService::filePath();
    const auto contentOf = [](const QString& filePath) {
        QFile file(filePath);
        // An unopenable file gives nullopt, so a missing backup cannot pass for an empty one.
        return file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt;
    };
    EXPECT_EQ(contentOf(path + QStringLiteral(".bad")), future);
    // Both entries are the same preset with the same id, and both load: equal ids are not merged.
    EXPECT_EQ(SessionPresetService().loadPresets().value().presets.size(), 2);

    // A second broken file does not replace the first one kept; an empty file holds nothing to keep.
    loadFrom("[{");
    SessionPresetService().savePresets({added});
    EXPECT_EQ(contentOf(path + QStringLiteral(".bad")), future);
    EXPECT_EQ(contentOf(path + QStringLiteral(".bad.2")), QByteArray("[{"));
    loadFrom("");
    SessionPresetService().savePresets({});
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bad.3")));
    EXPECT_EQ(contentOf(path), QByteArray("[]"));
}
