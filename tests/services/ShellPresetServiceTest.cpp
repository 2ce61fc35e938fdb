#include "ShellPresetService.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

class ShellPresetServiceTest : public TempHomeTest {
protected:
    void writePresetFile(const QByteArray& content)
    {
        writeHomeFile(QStringLiteral(".claude/quillmere/shell-presets.json"), content);
    }
};

TEST_F(ShellPresetServiceTest, SavedPresetsReadBackAndLeaveOutAnAbsentCommand)
{
    const ShellPresetService service;
    EXPECT_TRUE(service.loadPresets().isEmpty());

    ShellPreset plain;
    plain.name = QStringLiteral("plain");
    plain.shell = ShellType::Bash;
    ShellPreset logs;
    logs.name = QStringLiteral("logs");
    logs.directory = QStringLiteral("/var/log");
    logs.command = QStringLiteral("tail -f syslog");
    service.savePresets({plain, logs});

    EXPECT_EQ(service.loadPresets(), (QList<ShellPreset> {plain, logs}));
    QFile file(ShellPresetService::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject first = QJsonDocument::fromJson(bytes).array().first().toObject();
    EXPECT_FALSE(first.contains(QStringLiteral("command")));
    EXPECT_EQ(first.value(QStringLiteral("directory")).toString(), QString());
    EXPECT_EQ(first.value(QStringLiteral("shell")).toString(), QStringLiteral("/bin/bash"));
}

TEST_F(ShellPresetServiceTest, OneBadPresetFailsTheWholeFile)
{
    const QByteArray good = R"({"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60","name":"a","directory":"","shell":"/bin/zsh"})";
    const std::pair<const char*, QByteArray> cases[] = {
        {"unknown shell", "[" + good + R"(,{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F61","name":"b","directory":"","shell":"/bin/fish"}])"},
        {"no id", R"([{"name":"b","directory":"","shell":"/bin/zsh"}])"},
        {"command of another type", R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F61","name":"b","directory":"","shell":"/bin/zsh","command":7}])"},
        {"not JSON", "[{"},
    };
    for (const auto& [label, content] : cases) {
        writePresetFile(content);
        EXPECT_TRUE(ShellPresetService().loadPresets().isEmpty()) << label;
    }

    writePresetFile("[" + good.chopped(1) + R"(,"command":null,"extra":1}])");
    const QList<ShellPreset> loaded = ShellPresetService().loadPresets();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_FALSE(loaded.first().command.has_value());
}

TEST_F(ShellPresetServiceTest, AFileThatCannotBeReadIsMovedAsideBeforeTheFirstSaveReplacesIt)
{
    const ShellPresetService service;
    EXPECT_EQ(service.readPresets(), std::nullopt);
    const QByteArray newerShell =
        R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60","name":"fish","directory":"","shell":"/bin/fish"}])";
    writePresetFile(newerShell);
    EXPECT_EQ(service.readPresets(), std::nullopt);
    EXPECT_TRUE(service.loadPresets().isEmpty());

    ShellPreset added;
    added.name = QStringLiteral("added");
    service.savePresets({added});
    service.savePresets({added, added});
    QFile kept(ShellPresetService::filePath() + QStringLiteral(".bad"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), newerShell);
    EXPECT_EQ(service.readPresets(), (QList<ShellPreset> {added, added}));
    EXPECT_FALSE(QFile::exists(ShellPresetService::filePath() + QStringLiteral(".bad.2")));
}
