#include "SessionPresetService.h"
#include "TempHomeTest.h"

#include <gtest/gtest.h>

class SessionPresetServiceTest : public TempHomeTest {
protected:
    QList<SessionPreset> loadFrom(const QByteArray& content)
    {
        writeHomeFile(QStringLiteral(".claude/quillmere/session-presets.json"), content);
        return SessionPresetService().loadPresets();
    }
};

TEST_F(SessionPresetServiceTest, MissingMembersTakeTheirDefaults)
{
    EXPECT_TRUE(SessionPresetService().loadPresets().isEmpty());
    const QList<SessionPreset> presets = loadFrom(
        R"([{"id":"6f1c3b0a-8d8e-4c71-9e0a-1b2c3d4e5f60","name":"review","model":null,"rawCommand":""}])");
    ASSERT_EQ(presets.size(), 1);
    const SessionPreset& preset = presets.first();
    EXPECT_EQ(preset.name, QStringLiteral("review"));
    EXPECT_EQ(preset.model, AgentModel::inherit());
    EXPECT_EQ(preset.permissionMode, PermissionMode::Default);
    EXPECT_EQ(preset.directory, QString());
    EXPECT_EQ(preset.provider, CLIProviderType::Claude);
    EXPECT_EQ(preset.rawCommand, QString());
    EXPECT_FALSE(preset.systemPrompt.has_value());
}

TEST_F(SessionPresetServiceTest, AnyBadMemberRejectsTheWholeFile)
{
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
