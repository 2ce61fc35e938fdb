/*
 * Checks how typed settings are read, stored and announced, using a settings file under the test's
 * home folder. Each key constant pairs a name with the default that value falls back to. Tests
 * write through the shared Settings object, or put text straight into the file, and then call
 * reopened so that the next read comes from disk and not from memory.
 */
#include "AppPaths.h"
#include "Settings.h"
#include "TempHomeTest.h"

#include <QSignalSpy>

namespace {
const SettingKey<int> kLimit {"maxConcurrentAgents", 8};
const SettingKey<bool> kFlag {"autoPreviewWrittenFiles", true};
const SettingKey<double> kFraction {"secondaryPaneFraction", 0.5};
const SettingKey<QString> kLanguage {"appLanguage", QStringLiteral("en")};
const SettingKey<QMap<QString, QString>> kFolders {"agentLocalDirectories", {}};
const SettingKey<QStringList> kOrder {"sidebarTabOrder", {QStringLiteral("Sessions"), QStringLiteral("Agents")}};
}  // namespace

class SettingsTest : public TempHomeTest {
protected:
    // Reads the file again, as the next start of the app would.
    Settings& reopened()
    {
        // References taken from shared() before this call must not be used after it, so tests go
        // on with the returned one.
        Settings::resetShared();
        return Settings::shared();
    }
};

TEST_F(SettingsTest, MissingKeysGiveDefaults)
{
    auto& settings = Settings::shared();
    EXPECT_EQ(settings.value(kLimit), 8);
    EXPECT_TRUE(settings.value(kFlag));
    EXPECT_DOUBLE_EQ(settings.value(kFraction), 0.5);
    EXPECT_EQ(settings.value(kLanguage), QStringLiteral("en"));
    EXPECT_EQ(settings.value(kOrder), kOrder.defaultValue);
    EXPECT_TRUE(Settings::shared().filePath().startsWith(home()));
}

TEST_F(SettingsTest, ValuesOfTheWrongTypeGiveDefaults)
{
    // QSettings reads an unquoted comma in an INI value as a list separator, so "en, ja" arrives
    // as a list of two and not as text. The other three lines hold words that do not convert to a
    // number or a truth value.
    writeHomeFile(QStringLiteral(".config/Brindlow/Brindlow.conf"),
                  "[General]\n"
                  "maxConcurrentAgents=lots\n"
                  "autoPreviewWrittenFiles=maybe\n"
                  "secondaryPaneFraction=half\n"
                  "appLanguage=en, ja\n");
    auto& settings = reopened();
    EXPECT_EQ(settings.value(kLimit), 8);
    EXPECT_TRUE(settings.value(kFlag));
    EXPECT_DOUBLE_EQ(settings.value(kFraction), 0.5);
    EXPECT_EQ(settings.value(kLanguage), QStringLiteral("en"));
}

TEST_F(SettingsTest, EveryTypeSurvivesARestart)
{
    auto& settings = Settings::shared();
    settings.setValue(kLimit, 3);
    settings.setValue(kFlag, false);
    settings.setValue(kFraction, 0.25);
    // The comma must come back as part of one text, unlike the unquoted one in the wrong-type
    // test.
    settings.setValue(kLanguage, QStringLiteral("ja, with comma"));
    settings.setValue(kOrder, QStringList{QStringLiteral("Files")});

    auto& again = reopened();
    EXPECT_EQ(again.value(kLimit), 3);
    EXPECT_FALSE(again.value(kFlag));
    EXPECT_DOUBLE_EQ(again.value(kFraction), 0.25);
    EXPECT_EQ(again.value(kLanguage), QStringLiteral("ja, with comma"));
    EXPECT_EQ(again.value(kOrder), QStringList{QStringLiteral("Files")});

    // An empty list is a stored value, not a missing key: falling back would give the default's
    // two entries.
    again.setValue(kOrder, QStringList());
    EXPECT_EQ(reopened().value(kOrder), QStringList());
}

TEST_F(SettingsTest, TextDictionariesSurviveARestartAndOtherShapesGiveTheDefault)
{
    const QMap<QString, QString> folders {{QStringLiteral("/w/app/.claude/agents/a b.md"), QStringLiteral("/w/x=y")},
                                          {QStringLiteral("/home/u/.claude/agents/c.md"), QStringLiteral("/tmp")}};
    Settings::shared().setValue(kFolders, folders);
    EXPECT_EQ(reopened().value(kFolders), folders);
    Settings::shared().setValue(kFolders, QMap<QString, QString>());
    EXPECT_TRUE(reopened().value(kFolders).isEmpty());

    QSettings raw(Settings::shared().filePath(), QSettings::IniFormat);
    // The map holds the number 3 where a text is expected, and the result is the default, not a
    // map with a converted entry.
    raw.setValue(QLatin1String(kFolders.name), QVariantMap {{QStringLiteral("/a.md"), 3}});
    // The sync writes the file at once, so that the reopened settings find the new value there.
    raw.sync();
    EXPECT_TRUE(reopened().value(kFolders).isEmpty());
    raw.setValue(QLatin1String(kFolders.name), QStringLiteral("/a.md"));
    raw.sync();
    EXPECT_TRUE(reopened().value(kFolders).isEmpty());
}

TEST_F(SettingsTest, ChangeSignalOnlyForRealChanges)
{
    auto& settings = Settings::shared();
    QSignalSpy spy(&settings, &Settings::changed);
    int observed = 0;
    QObject context;
    settings.observe(QLatin1String(kLimit.name), &context, [&] { ++observed; });

    settings.setValue(kLimit, 4);
    settings.setValue(kLimit, 4);
    settings.setValue(kFlag, true);
    settings.remove(QLatin1String(kLimit.name));
    settings.remove(QLatin1String(kLimit.name));

    // The three signals are the change to 4, the flag stored for the first time though it equals
    // its default, and the first removal. Repeating 4 and removing an absent key add none. The
    // observer follows kLimit alone and so counts 2.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), QLatin1String(kLimit.name));
    EXPECT_EQ(spy.at(1).at(0).toString(), QLatin1String(kFlag.name));
    EXPECT_EQ(observed, 2);
    EXPECT_EQ(settings.value(kLimit), 8);
}

TEST_F(SettingsTest, AppSupportFolderIsUnderDataHome)
{
    EXPECT_EQ(AppPaths::appSupportDirectory(), home() + QStringLiteral("/.local/share/Brindlow"));
    EXPECT_TRUE(QFileInfo(AppPaths::appSupportDirectory()).isDir());
}
