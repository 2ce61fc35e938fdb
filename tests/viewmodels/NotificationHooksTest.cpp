#include "ClaudeSettingsService.h"
#include "NotificationHooks.h"
#include "TempHomeTest.h"

#include <QFile>

#include <gtest/gtest.h>

class NotificationHooksTest : public TempHomeTest {
protected:
    const NotificationHooks hooks {ClaudeSettingsService::shared()};

    static QByteArray settingsBytes()
    {
        QFile file(ClaudeSettingsService::settingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(NotificationHooksTest, AHookIsStoredReadBackAndSwitchedOffPerEvent)
{
    const NotificationHooks::Reading none = hooks.read(QStringLiteral("Stop"));
    EXPECT_FALSE(none.problem);
    EXPECT_FALSE(none.stored);
    EXPECT_FALSE(none.message);
    EXPECT_FALSE(none.sound);

    ASSERT_EQ(hooks.store(QStringLiteral("Stop"), true, QStringLiteral("完了 'it's done'"), QStringLiteral("bell")),
              std::nullopt);
    ASSERT_EQ(hooks.store(QStringLiteral("Notification"), true, QStringLiteral("Look"), std::nullopt), std::nullopt);
    const NotificationHooks::Reading stop = hooks.read(QStringLiteral("Stop"));
    EXPECT_FALSE(stop.problem);
    EXPECT_TRUE(stop.stored);
    EXPECT_EQ(stop.message, QStringLiteral("完了 'it's done'"));
    EXPECT_EQ(stop.sound, QStringLiteral("bell"));
    const NotificationHooks::Reading attention = hooks.read(QStringLiteral("Notification"));
    EXPECT_TRUE(attention.stored);
    EXPECT_EQ(attention.message, QStringLiteral("Look"));
    EXPECT_FALSE(attention.sound) << "no sound was chosen";

    ASSERT_EQ(hooks.store(QStringLiteral("Stop"), false, QStringLiteral("ignored"), std::nullopt), std::nullopt);
    EXPECT_FALSE(hooks.read(QStringLiteral("Stop")).stored);
    EXPECT_TRUE(hooks.read(QStringLiteral("Notification")).stored) << "the other event keeps its hook";
}

TEST_F(NotificationHooksTest, AFileThatIsNotAnObjectIsToldAndNeverWrittenOver)
{
    for (const QByteArray& content : {QByteArray("[1, 2]"), QByteArray("{\"model\": \"opus\",")}) {
        writeHomeFile(QStringLiteral(".claude/settings.json"), content);
        const NotificationHooks::Reading reading = hooks.read(QStringLiteral("Stop"));
        ASSERT_TRUE(reading.problem) << content.constData();
        EXPECT_TRUE(reading.problem->contains(ClaudeSettingsService::settingsFilePath())) << reading.problem->toStdString();
        EXPECT_FALSE(reading.stored);

        const std::optional<QString> error =
            hooks.store(QStringLiteral("Stop"), true, QStringLiteral("Done"), QStringLiteral("bell"));
        ASSERT_TRUE(error) << content.constData();
        EXPECT_FALSE(error->isEmpty());
        EXPECT_EQ(settingsBytes(), content);
    }
}
