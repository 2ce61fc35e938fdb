/*
 * Checks that notification hooks can be stored, read back and switched off per event in the
 * settings file of a temporary home, and that a file which does not parse to an object is reported
 * and left as it was. Requests to the hooks object only start work: the answer reaches a callback
 * once finishWork() has run, provided the receiver object still exists. The fixture's helpers wrap
 * that sequence into plain return values, while the last two tests make the calls themselves to
 * control the order of changes and the lifetime of receivers.
 */
#include "ClaudeSettingsService.h"
#include "NotificationHooks.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

class NotificationHooksTest : public TempHomeTest {
protected:
    const NotificationHooks hooks {ClaudeSettingsService::shared()};

    // Gives the raw bytes, so that a test can tell an untouched file from one that was parsed and
    // written again. A file that can't be opened gives the same empty result as an empty one.
    static QByteArray settingsBytes()
    {
        QFile file(ClaudeSettingsService::settingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What one reading of the file gives for each event.
    NotificationHooks::Readings readNow(const QStringList& events) const
    {
        // The receiver and the result are locals that the callback depends on, so finishWork() has
        // to run before this method returns. It also completes stores queued earlier, which lets a
        // test ask for changes and then simply read.
        QObject receiver;
        std::optional<NotificationHooks::Readings> readings;
        hooks.read(events, &receiver, [&readings](const NotificationHooks::Readings& read) { readings = read; });
        EXPECT_FALSE(readings) << "the file is read off the calling thread, and handed over later";
        hooks.finishWork();
        EXPECT_TRUE(readings) << "the reading was not handed over";
        return readings.value_or(NotificationHooks::Readings());
    }
    // An event that is not in the result comes back as a default-made Reading, because value()
    // never fails.
    NotificationHooks::Reading read(const QString& event) const { return readNow({event}).value(event); }

    // Why the change failed; nothing when it was stored.
    std::optional<QString> store(const QString& event, bool enabled, const QString& message,
                                 const std::optional<QString>& sound) const
    {
        // The callback is called only on failure, so an unset problem after finishWork() means the
        // change went through. Asking before finishWork() would look like success whatever the
        // outcome.
        QObject receiver;
        std::optional<QString> problem;
        hooks.store(event, enabled, message, sound, &receiver, [&problem](const Failure& why) { problem = why.message; });
        hooks.finishWork();
        return problem;
    }
};

TEST_F(NotificationHooksTest, AHookIsStoredReadBackAndSwitchedOffPerEvent)
{
    const NotificationHooks::Reading none = read(QStringLiteral("Stop"));
    EXPECT_FALSE(none.problem);
    EXPECT_FALSE(none.stored);
    EXPECT_FALSE(none.message);
    EXPECT_FALSE(none.sound);

    // The message mixes non-ASCII characters, a space and single quotes, since it has to come back
    // character for character after its trip through the file.
    ASSERT_EQ(store(QStringLiteral("Stop"), true, QStringLiteral("完了 'it's done'"), QStringLiteral("bell")),
              std::nullopt);
    ASSERT_EQ(store(QStringLiteral("Notification"), true, QStringLiteral("Look"), std::nullopt), std::nullopt);
    const NotificationHooks::Reading stop = read(QStringLiteral("Stop"));
    EXPECT_FALSE(stop.problem);
    EXPECT_TRUE(stop.stored);
    EXPECT_EQ(stop.message, QStringLiteral("完了 'it's done'"));
    EXPECT_EQ(stop.sound, QStringLiteral("bell"));
    const NotificationHooks::Reading attention = read(QStringLiteral("Notification"));
    EXPECT_TRUE(attention.stored);
    EXPECT_EQ(attention.message, QStringLiteral("Look"));
    EXPECT_FALSE(attention.sound) << "no sound was chosen";

    // Switching off takes the same arguments as switching on, and the hook counts as not stored
    // afterwards even though a message was passed.
    ASSERT_EQ(store(QStringLiteral("Stop"), false, QStringLiteral("ignored"), std::nullopt), std::nullopt);
    EXPECT_FALSE(read(QStringLiteral("Stop")).stored);
    EXPECT_TRUE(read(QStringLiteral("Notification")).stored) << "the other event keeps its hook";
}

TEST_F(NotificationHooksTest, AFileThatIsNotAnObjectIsToldAndNeverWrittenOver)
{
    // The first content is valid JSON but an array, the second an object cut off after its first
    // member. Both have to end in a reported problem, for reading and for storing alike.
    for (const QByteArray& content : {QByteArray("[1, 2]"), QByteArray("{\"model\": \"opus\",")}) {
        writeHomeFile(QStringLiteral(".claude/settings.json"), content);
        const NotificationHooks::Reading reading = read(QStringLiteral("Stop"));
        ASSERT_TRUE(reading.problem) << content.constData();
        EXPECT_TRUE(reading.problem->message.contains(ClaudeSettingsService::settingsFilePath())) << reading.problem->message.toStdString();
        EXPECT_FALSE(reading.stored);

        const std::optional<QString> error =
            store(QStringLiteral("Stop"), true, QStringLiteral("Done"), QStringLiteral("bell"));
        ASSERT_TRUE(error) << content.constData();
        EXPECT_FALSE(error->isEmpty());
        // Comparing bytes shows that the failed store did not replace the content with a fresh
        // object holding just the hook.
        EXPECT_EQ(settingsBytes(), content);
    }
}

TEST_F(NotificationHooksTest, OneReadingAnswersForEveryEventAndAReceiverThatWentGetsNothing)
{
    ASSERT_EQ(store(QStringLiteral("Notification"), true, QStringLiteral("Look"), std::nullopt), std::nullopt);
    const NotificationHooks::Readings both = readNow({QStringLiteral("Stop"), QStringLiteral("Notification")});
    // An event without a hook still gets its own entry, so a caller can tell "not stored" from
    // "not asked for".
    ASSERT_EQ(both.size(), 2);
    EXPECT_FALSE(both.value(QStringLiteral("Stop")).stored);
    EXPECT_EQ(both.value(QStringLiteral("Notification")).message, QStringLiteral("Look"));

    writeHomeFile(QStringLiteral(".claude/settings.json"), "{\"hooks\": ");
    for (const NotificationHooks::Reading& reading : readNow({QStringLiteral("Stop"), QStringLiteral("Notification")}))
        EXPECT_TRUE(reading.problem) << "each event tells the file's problem";

    // The flag outlives the inner scope while the receiver does not. The request is thus still
    // pending when its receiver is destroyed, and finishWork() must drop the answer.
    bool heard = false;
    {
        QObject receiver;
        hooks.read({QStringLiteral("Stop")}, &receiver, [&heard](const NotificationHooks::Readings&) { heard = true; });
    }
    hooks.finishWork();
    EXPECT_FALSE(heard);
}

TEST_F(NotificationHooksTest, ChangesLandInTheOrderAskedAndAFailureGoesOnlyToAReceiverStillThere)
{
    QObject receiver;
    QStringList problems;
    const auto heard = [&problems](const Failure& problem) { problems << problem.message; };
    // Three changes are queued without waiting in between: on with "One", off, on with "Two". Any
    // other order would leave a different message or no hook, and the missing sound shows that
    // "bell" from the first change does not linger.
    hooks.store(QStringLiteral("Stop"), true, QStringLiteral("One"), QStringLiteral("bell"), &receiver, heard);
    hooks.store(QStringLiteral("Stop"), false, QStringLiteral("One"), QStringLiteral("bell"), &receiver, heard);
    hooks.store(QStringLiteral("Stop"), true, QStringLiteral("Two"), std::nullopt, &receiver, heard);
    const NotificationHooks::Reading stop = read(QStringLiteral("Stop"));
    EXPECT_TRUE(stop.stored);
    EXPECT_EQ(stop.message, QStringLiteral("Two")) << "the last change asked for is the one that stays";
    EXPECT_FALSE(stop.sound);
    EXPECT_TRUE(problems.isEmpty());

    writeHomeFile(QStringLiteral(".claude/settings.json"), "{\"hooks\": [");
    {
        QObject gone;
        hooks.store(QStringLiteral("Stop"), false, QString(), std::nullopt, &gone, heard);
    }
    hooks.store(QStringLiteral("Stop"), false, QString(), std::nullopt, &receiver, heard);
    hooks.finishWork();
    // Two stores failed but one receiver was gone, so exactly one message is left. The check has
    // to stop the test, as first() needs a list that is not empty.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains(ClaudeSettingsService::settingsFilePath())) << problems.first().toStdString();
    EXPECT_EQ(settingsBytes(), QByteArray("{\"hooks\": ["));
}
