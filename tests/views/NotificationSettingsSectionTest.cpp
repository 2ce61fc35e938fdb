/*
 * Checks the settings section that edits the Stop and Notification hooks in Claude's settings
 * file. Reading and writing go through NotificationHooks, which works in the background, so a test
 * calls finishWork() before it relies on what was read or stored. The tests operate the switch,
 * message field and sound picker of each group as a user would. They then read the hooks back
 * through ClaudeSettingsService or from the raw bytes of the file, and some also check the
 * programs started for a preview or a test notification.
 */
#include "ClaudeSettingsService.h"
#include "NotificationHooks.h"
#include "NotificationSound.h"
#include "TempHomeTest.h"
#include "settings/NotificationEventGroup.h"
#include "settings/NotificationSettingsSection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;

namespace {

const L10n kEnglish {AppLanguage::En};
const L10n kJapanese {AppLanguage::Ja};

// An empty value selects the None entry. Changing the index in code does not emit activated, which
// Qt keeps for choices made by the user, so the signal is emitted by hand. A failed assertion here
// ends only this helper, not the test that called it.
void chooseSound(NotificationEventGroup* group, const QString& value)
{
    QComboBox* picker = group->soundPicker();
    const int index = picker->findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

// Return is what stores a typed message; typing alone does not.
void pressReturn(QLineEdit* field)
{
    QTest::keyClick(field, Qt::Key_Return);
}

// Goes through key events, because setText would not emit the textEdited signal that real typing
// does. Empty text simply clears the field.
void retype(QLineEdit* field, const QString& text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

}  // namespace

// Runs each test in a temporary home, so that the settings file it changes is not the user's own.
class NotificationSettingsSectionTest : public TempHomeTest {
protected:
    // Used to seed hooks and to read back what was stored, independently of what the widgets show.
    const ClaudeSettingsService& hooks = ClaudeSettingsService::shared();
    // Belongs to the test and not to a section, so queued work can still be finished after a
    // section has been destroyed.
    const NotificationHooks notifications {ClaudeSettingsService::shared()};

    void TearDown() override
    {
        // Nothing is still being written into the home when it goes.
        notifications.finishWork();
        TempHomeTest::TearDown();
    }

    // A file that is missing or cannot be opened gives empty bytes, the same as an empty file.
    QByteArray settingsBytes() const
    {
        QFile file(ClaudeSettingsService::settingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(NotificationSettingsSectionTest, WithoutHooksBothEventsAreOffAndSwitchingOnStoresTheDefaults)
{
    // The folder is there but holds no settings file, so this is the state before any hook was
    // ever stored.
    makeHomeFolder(QStringLiteral(".claude"));
    NotificationSettingsSection section(notifications, kJapanese);
    notifications.finishWork();
    NotificationEventGroup* stop = section.stopGroup();
    NotificationEventGroup* attention = section.attentionGroup();
    for (NotificationEventGroup* group : {stop, attention}) {
        EXPECT_FALSE(group->enabledSwitch()->isChecked());
        // The section is never shown, so isVisible would be false whatever the switch says.
        // isVisibleTo asks whether the field would appear if the group did.
        EXPECT_FALSE(group->messageField()->isVisibleTo(group));
        EXPECT_FALSE(group->soundPicker()->isVisibleTo(group));
        EXPECT_EQ(group->sound(), NotificationSound::defaultName());
    }
    // The default messages follow the language of the section.
    EXPECT_EQ(stop->message(), QStringLiteral("完了"));
    EXPECT_EQ(attention->message(), QStringLiteral("確認が必要です"));
    EXPECT_EQ(stop->soundPicker()->itemText(0), QStringLiteral("なし"));
    // The extra entry is None, which sits at index 0 in front of the named sounds.
    EXPECT_EQ(stop->soundPicker()->count(), 1 + NotificationSound::names().size());

    // Switching on stores the message and sound the group is showing, which here are still the
    // defaults.
    stop->enabledSwitch()->click();
    EXPECT_TRUE(stop->messageField()->isVisibleTo(stop));
    notifications.finishWork();
    EXPECT_TRUE(hooks.hasNotificationHook(QStringLiteral("Stop")));
    EXPECT_EQ(hooks.getNotificationMessage(QStringLiteral("Stop")), QStringLiteral("完了"));
    EXPECT_EQ(hooks.getNotificationSound(QStringLiteral("Stop")), NotificationSound::defaultName());
    EXPECT_FALSE(hooks.hasNotificationHook(QStringLiteral("Notification"))) << "the events are independent";
}

TEST_F(NotificationSettingsSectionTest, MessageAndSoundRoundTripThroughTheSettingsFile)
{
    // The theme and the foreign Stop command belong to someone else and have to survive each
    // change made below.
    writeHomeFile(QStringLiteral(".claude/settings.json"), R"({"theme": "dark", "hooks": {"Stop": [
        {"hooks": [{"type": "command", "command": "say done"}]}]}})");
    // Mixes both kinds of quote, a backslash and a dollar sign, so the text has to survive the
    // quoting of a shell command as well as that of JSON.
    const QString message = QStringLiteral("it's \"done\" \\ $HOME");
    {
        // Lives in its own block so that it is gone before the section is opened again, which then
        // has only the file to learn from.
        NotificationSettingsSection section(notifications, kEnglish);
        notifications.finishWork();
        NotificationEventGroup* stop = section.stopGroup();
        // The foreign command under Stop is not taken for a notification hook, so the group still
        // shows the default message.
        EXPECT_EQ(stop->message(), QStringLiteral("completed"));
        stop->enabledSwitch()->click();
        // Typing alone stores nothing; the next sound change stores the typed message with it.
        retype(stop->messageField(), message);
        notifications.finishWork();
        EXPECT_EQ(hooks.getNotificationMessage(QStringLiteral("Stop")), QStringLiteral("completed"));
        chooseSound(stop, QStringLiteral("bell"));
        notifications.finishWork();
        EXPECT_EQ(hooks.getNotificationMessage(QStringLiteral("Stop")), message);
        EXPECT_EQ(hooks.getNotificationSound(QStringLiteral("Stop")), QStringLiteral("bell"));

        NotificationEventGroup* attention = section.attentionGroup();
        attention->enabledSwitch()->click();
        // None is stored without a sound, and the emptied message needs Return to be stored too.
        chooseSound(attention, QString());
        retype(attention->messageField(), QString());
        pressReturn(attention->messageField());
    }
    // The last changes may still be waiting when the first section goes. finishWork below covers
    // both those writes and the new section's reading.
    NotificationSettingsSection reopened(notifications, kEnglish);
    notifications.finishWork();
    EXPECT_TRUE(reopened.stopGroup()->enabledSwitch()->isChecked());
    EXPECT_EQ(reopened.stopGroup()->messageField()->text(), message);
    EXPECT_EQ(reopened.stopGroup()->soundPicker()->currentText(), QStringLiteral("bell"));
    // A stored hook without a sound reads as None, and an empty message stays empty.
    EXPECT_EQ(reopened.attentionGroup()->soundPicker()->currentText(), QStringLiteral("None"));
    EXPECT_EQ(reopened.attentionGroup()->messageField()->text(), QString());
    EXPECT_EQ(reopened.attentionGroup()->messageField()->placeholderText(), QStringLiteral("Notification message"));

    // Off and on again within one visit stores what the view shows, not the defaults.
    reopened.stopGroup()->enabledSwitch()->click();
    notifications.finishWork();
    EXPECT_FALSE(hooks.hasNotificationHook(QStringLiteral("Stop")));
    // The search text stops after "it" because the apostrophe that follows is escaped in the file.
    EXPECT_FALSE(settingsBytes().contains("notify-send 'Claude Code' 'it"));
    reopened.stopGroup()->enabledSwitch()->click();
    notifications.finishWork();
    EXPECT_EQ(hooks.getNotificationMessage(QStringLiteral("Stop")), message);
    EXPECT_EQ(hooks.getNotificationSound(QStringLiteral("Stop")), QStringLiteral("bell"));
    // The foreign command and the theme are still there after all the switching on and off.
    EXPECT_TRUE(settingsBytes().contains("say done"));
    EXPECT_TRUE(settingsBytes().contains("\"theme\": \"dark\""));
}

// Such a name may come from a hook stored outside this picker. The group has to keep and play it
// instead of putting an offered sound in its place.
TEST_F(NotificationSettingsSectionTest, AStoredSoundThatIsNotOfferedSelectsNothingButStillPreviews)
{
    // Stored before the section is built, so that its first reading finds it.
    ASSERT_TRUE(hooks.setNotificationHook(QStringLiteral("Notification"), true, QStringLiteral("Look"),
                                          QStringLiteral("Submarine")).ok());
    const QString calls = home() + QStringLiteral("/calls");
    // The programs started by the test record their arguments in this file, each ended by a zero
    // byte.
    setEnvironment("BRINDLOW_TEST_CALLS", calls.toUtf8());
    NotificationSettingsSection section(notifications, kEnglish);
    notifications.finishWork();
    NotificationEventGroup* attention = section.attentionGroup();
    // Index -1 means no entry is selected, while sound() still reports the stored name.
    EXPECT_EQ(attention->soundPicker()->currentIndex(), -1);
    EXPECT_EQ(attention->sound(), QStringLiteral("Submarine"));
    attention->previewButton()->click();
    // The player is found below the application object and not below the section.
    auto* player = QCoreApplication::instance()->findChild<QProcess*>();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->waitForFinished());
    QFile recorded(calls);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. It adds up as 17 + 1 for the program, 2 + 1 for the option and 9 + 1 for the sound,
    // which makes 31.
    EXPECT_EQ(recorded.readAll(), QByteArray("canberra-gtk-play\0-i\0Submarine\0", 31));
    EXPECT_EQ(hooks.getNotificationMessage(QStringLiteral("Notification")), QStringLiteral("Look")) << "nothing stored";
    // Deleted so that the search at the end of the test can find only a process started by the
    // second preview.
    delete player;

    chooseSound(attention, QString());
    attention->previewButton()->click();
    EXPECT_FALSE(QCoreApplication::instance()->findChild<QProcess*>()) << "None plays nothing";
}

// Both groups are switched off here, yet the button still has to show a notification and play a
// sound.
TEST_F(NotificationSettingsSectionTest, TheTestNotificationRunsNotifySendWhateverTheGroupsHold)
{
    const QString calls = home() + QStringLiteral("/calls");
    setEnvironment("BRINDLOW_TEST_CALLS", calls.toUtf8());
    NotificationSettingsSection section(notifications, kJapanese);
    notifications.finishWork();
    section.testButton()->click();
    const QList<QProcess*> started = QCoreApplication::instance()->findChildren<QProcess*>();
    // One process shows the notification and the other plays the sound.
    ASSERT_EQ(started.size(), 2);
    for (QProcess* process : started) {
        ASSERT_TRUE(process->waitForFinished());
        EXPECT_EQ(process->exitCode(), 0);
    }
    // The processes still hang below the application object, so they are removed here before they
    // can turn up in another test's search.
    qDeleteAll(started);
    QFile recorded(calls);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    QStringList arguments;
    // The recording ends in a zero byte, so splitting leaves an empty last part, which is removed
    // below.
    for (const QByteArray& part : recorded.readAll().split('\0'))
        arguments << QString::fromUtf8(part);
    arguments.removeLast();
    // Both programs ran; the order in which they wrote is theirs.
    EXPECT_TRUE(arguments.join(QLatin1Char('|')).contains(QStringLiteral("notify-send|Claude Code|テスト通知")))
        << arguments.join(QLatin1Char('|')).toStdString();
    // Joining with a bar keeps the borders between arguments visible, so an argument split or
    // merged by mistake would not match.
    EXPECT_TRUE(arguments.join(QLatin1Char('|')).contains(QStringLiteral("canberra-gtk-play|-i|complete")));
    EXPECT_FALSE(QFile::exists(ClaudeSettingsService::settingsFilePath())) << "the settings file is not touched";
}

TEST_F(NotificationSettingsSectionTest, TheGroupsWaitDisabledForOneReadingThatTellsABrokenFileUnderBoth)
{
    // Stores a hook that differs from the defaults, so that a default written over it would be
    // noticed.
    ASSERT_TRUE(hooks.setNotificationHook(QStringLiteral("Stop"), true, QStringLiteral("Done"), QStringLiteral("bell")).ok());
    {
        NotificationSettingsSection section(notifications, kEnglish);
        NotificationEventGroup* stop = section.stopGroup();
        // Until the reading is in, nothing can be set that it would overwrite or that would be stored
        // over the hook the file holds.
        EXPECT_FALSE(stop->enabledSwitch()->isEnabled());
        // A click on a disabled button does nothing in Qt, so the switch stays off and nothing is
        // queued for writing.
        stop->enabledSwitch()->click();
        EXPECT_FALSE(stop->enabledSwitch()->isChecked());
        notifications.finishWork();
        EXPECT_TRUE(stop->enabledSwitch()->isEnabled());
        // The stored state arrives together with the switch being enabled.
        EXPECT_TRUE(stop->enabledSwitch()->isChecked());
        EXPECT_EQ(stop->messageField()->text(), QStringLiteral("Done"));
        EXPECT_EQ(hooks.getNotificationSound(QStringLiteral("Stop")), QStringLiteral("bell"));
    }

    // The JSON breaks off in the middle, so it cannot be parsed.
    writeHomeFile(QStringLiteral(".claude/settings.json"), "{\"hooks\": [");
    NotificationSettingsSection section(notifications, kJapanese);
    notifications.finishWork();
    // Both groups are filled from the same reading, so each of them has to show its problem. The
    // message must name the file, so that the user knows which one to repair.
    for (NotificationEventGroup* group : {section.stopGroup(), section.attentionGroup()}) {
        EXPECT_FALSE(group->problemLabel()->isHidden()) << group->event().toStdString();
        EXPECT_TRUE(group->problemLabel()->text().contains(ClaudeSettingsService::settingsFilePath()))
            << group->problemLabel()->text().toStdString();
        EXPECT_FALSE(group->enabledSwitch()->isChecked());
    }
}

TEST_F(NotificationSettingsSectionTest, QuickChangesLandInTheFileInTheOrderTheyWereMade)
{
    NotificationSettingsSection section(notifications, kEnglish);
    notifications.finishWork();
    NotificationEventGroup* stop = section.stopGroup();
    // Nothing waits between the changes: each is written after the one before.
    stop->enabledSwitch()->click();
    // Each step from here on stores a change, and the sound changes take the message along with
    // them. If a late write overtook an earlier one, the bell or "First" would be left in the
    // file.
    chooseSound(stop, QStringLiteral("bell"));
    retype(stop->messageField(), QStringLiteral("First"));
    pressReturn(stop->messageField());
    chooseSound(stop, QString());
    retype(stop->messageField(), QStringLiteral("Second"));
    pressReturn(stop->messageField());
    // Checked before finishWork, so the widgets have to show the user's choices without waiting
    // for the file.
    EXPECT_TRUE(stop->enabledSwitch()->isChecked()) << "the switch keeps what the user set";
    EXPECT_EQ(stop->messageField()->text(), QStringLiteral("Second"));
    notifications.finishWork();
    EXPECT_TRUE(hooks.hasNotificationHook(QStringLiteral("Stop")));
    EXPECT_EQ(hooks.getNotificationMessage(QStringLiteral("Stop")), QStringLiteral("Second"));
    // An absent value stands for no sound.
    EXPECT_FALSE(hooks.getNotificationSound(QStringLiteral("Stop"))) << "None was chosen last";
    EXPECT_TRUE(stop->problemLabel()->isHidden());
    EXPECT_EQ(stop->messageField()->text(), QStringLiteral("Second")) << "a stored change leaves the field alone";
}

TEST_F(NotificationSettingsSectionTest, AChangeThatCouldNotBeSavedIsToldUnderItsGroupKeepingWhatWasTypedSince)
{
    NotificationSettingsSection section(notifications, kJapanese);
    notifications.finishWork();
    NotificationEventGroup* stop = section.stopGroup();
    // Read while it was fine; broken before the change is written.
    writeHomeFile(QStringLiteral(".claude/settings.json"), "{\"hooks\": [");
    // This change is queued against the broken file and so is bound to fail.
    stop->enabledSwitch()->click();
    // Typed without Return, so it is not a change of its own, only text that the failure report
    // must not wipe out.
    retype(stop->messageField(), QStringLiteral("Typed meanwhile"));
    notifications.finishWork();
    EXPECT_FALSE(stop->problemLabel()->isHidden());
    EXPECT_TRUE(stop->problemLabel()->text().contains(ClaudeSettingsService::settingsFilePath()))
        << stop->problemLabel()->text().toStdString();
    // The switch goes back to off, because no hook was stored, but it stays enabled so the user
    // can try again.
    EXPECT_FALSE(stop->enabledSwitch()->isChecked()) << "what was not saved is not shown";
    EXPECT_TRUE(stop->enabledSwitch()->isEnabled());
    EXPECT_EQ(stop->messageField()->text(), QStringLiteral("Typed meanwhile"));
    EXPECT_EQ(stop->message(), QStringLiteral("Typed meanwhile"));
    EXPECT_TRUE(section.attentionGroup()->problemLabel()->isHidden()) << "told under the group that changed";
    // The broken file is left byte for byte as it was, so whatever the user had in it can still be
    // repaired by hand.
    EXPECT_EQ(settingsBytes(), QByteArray("{\"hooks\": ["));
}
