/*
 * Checks how shell presets are loaded, saved and created as a JSON array in a temporary home. A
 * bad entry is left out by itself, the others load, and the user gets a notice naming the file.
 * loadPresets gives whatever could be read, while readPresets gives nullopt when the file is
 * missing or an entry is bad. Before a save replaces a file that did not fully decode, the old
 * bytes are kept under a .bad name.
 */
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
    // The presets loaded and what the user is told: why the file failed, or which presets were left out.
    static std::pair<QList<ShellPreset>, QString> loadWithProblem()
    {
        // A load can succeed and still carry a notice about presets left out. Both kinds of
        // message end up in the second value, and an empty string there means there was nothing to
        // tell.
        const Result<LoadedPresets<ShellPreset>> loaded = ShellPresetService().loadPresets();
        if (!loaded.ok())
            return {{}, loaded.error()};
        return {loaded.value().presets, loaded.value().leftOutNotice.value_or(QString())};
    }
};

TEST_F(ShellPresetServiceTest, SavedPresetsReadBackAndLeaveOutAnAbsentCommand)
{
    const ShellPresetService service;
    // A missing file loads as an empty list here, although readPresets gives nullopt for the same
    // state.
    EXPECT_TRUE(service.loadPresets().value().presets.isEmpty());

    ShellPreset plain;
    plain.name = QStringLiteral("plain");
    plain.shell = ShellType::Bash;
    ShellPreset logs;
    logs.name = QStringLiteral("logs");
    logs.directory = QStringLiteral("/var/log");
    logs.command = QStringLiteral("tail -f syslog");
    service.savePresets({plain, logs});

    EXPECT_EQ(service.loadPresets().value().presets, (QList<ShellPreset> {plain, logs}));
    QFile file(ShellPresetService::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject first = QJsonDocument::fromJson(bytes).array().first().toObject();
    // plain has no command, so the key is left out, while its empty directory is still written.
    // The shell is stored as a path, Bash as /bin/bash.
    EXPECT_FALSE(first.contains(QStringLiteral("command")));
    EXPECT_EQ(first.value(QStringLiteral("directory")).toString(), QString());
    EXPECT_EQ(first.value(QStringLiteral("shell")).toString(), QStringLiteral("/bin/bash"));
}

TEST_F(ShellPresetServiceTest, ABadPresetIsLeftOutAndToldAndTheFileKeptBeforeASave)
{
    // The index fills both %1 markers, padded to four digits: 17 gives an id ending in 0017 and
    // the name p0017. The ids so stay distinct and of valid length.
    const auto preset = [](int index, const QByteArray& shell = "/bin/zsh") {
        return QStringLiteral(R"({"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E%1","name":"p%1","directory":"","shell":"%2"})")
            .arg(index, 4, 10, QLatin1Char('0'))
            .arg(QString::fromLatin1(shell))
            .toUtf8();
    };
    QByteArrayList thirtyNineAndABadOne;
    // Only entry 17 names a shell that is not known, so 39 of the 40 should load.
    for (int index = 0; index < 40; ++index)
        thirtyNineAndABadOne << preset(index, index == 17 ? "/bin/fish" : "/bin/zsh");
    // chopped(1) cuts the closing brace off a valid preset so that another member can be added
    // before it is closed again.
    const struct {
        const char* label;
        QByteArray content;
        int loaded;
    } cases[] = {
        {"one unknown shell among 40", "[" + thirtyNineAndABadOne.join(',') + "]", 39},
        {"no id", R"([{"name":"b","directory":"","shell":"/bin/zsh"}])", 0},
        {"command of another type", "[" + preset(1).chopped(1) + R"(,"command":7}])", 0},
        {"not JSON", "[{", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writePresetFile(c.content);
        const auto [presets, problem] = loadWithProblem();
        EXPECT_EQ(presets.size(), c.loaded);
        EXPECT_TRUE(problem.contains(ShellPresetService::filePath())) << problem.toStdString();
        // A backup left by the previous case would push this one to the next free name, and the
        // check below would read the wrong content.
        QFile::remove(ShellPresetService::filePath() + QStringLiteral(".bad"));
        // Even saving an empty list has to keep the old file first, including the one from which
        // 39 presets loaded.
        EXPECT_FALSE(ShellPresetService().savePresets({}).failure());
        QFile kept(ShellPresetService::filePath() + QStringLiteral(".bad"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the presets left out are not lost";
        EXPECT_EQ(kept.readAll(), c.content);
    }

    // A null command counts as absent and an unknown member is ignored. Neither is a problem, so
    // no notice appears.
    writePresetFile("[" + preset(1).chopped(1) + R"(,"command":null,"extra":1}])");
    const auto [loaded, problem] = loadWithProblem();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_FALSE(loaded.first().command.has_value());
    EXPECT_TRUE(problem.isEmpty());
}

TEST_F(ShellPresetServiceTest, AFileThatCannotBeReadIsMovedAsideBeforeTheFirstSaveReplacesIt)
{
    const ShellPresetService service;
    // nullopt stands for a missing file here and for one with an unknown shell below, so a caller
    // cannot take either for an empty list.
    EXPECT_EQ(service.readPresets(), std::nullopt);
    const QByteArray newerShell =
        R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E5F60","name":"fish","directory":"","shell":"/bin/fish"}])";
    writePresetFile(newerShell);
    EXPECT_EQ(service.readPresets(), std::nullopt);
    EXPECT_TRUE(loadWithProblem().first.isEmpty());

    ShellPreset added;
    added.name = QStringLiteral("added");
    service.savePresets({added});
    // The file now decodes, so this second save must not make another backup; the missing .bad.2
    // at the end confirms it.
    service.savePresets({added, added});
    QFile kept(ShellPresetService::filePath() + QStringLiteral(".bad"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), newerShell);
    EXPECT_EQ(service.readPresets(), (QList<ShellPreset> {added, added}));
    EXPECT_FALSE(QFile::exists(ShellPresetService::filePath() + QStringLiteral(".bad.2")));
}

TEST_F(ShellPresetServiceTest, AMissingFileIsMadeEmptyButAFileThereIsNeverReplaced)
{
    const QByteArray saved = R"([{"id":"6F1C3B0A-8D8E-4C71-9E0A-1B2C3D4E0001","name":"p","directory":"","shell":"/bin/zsh"}])";
    // An absent before means that no file is written for the case. The last two cases expect the
    // very same bytes back, even where they are not valid JSON.
    const struct {
        const char* label;
        std::optional<QByteArray> before;
        QByteArray after;
    } cases[] = {
        {"no file", std::nullopt, "[]"},
        {"the user's presets", saved, saved},
        {"a file that does not decode", "[{", "[{"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The file of the previous case has to go, or the call would find one already in place.
        QFile::remove(ShellPresetService::filePath());
        if (c.before)
            writePresetFile(*c.before);
        // failure() holds a value only when something went wrong, so finding an existing file,
        // even an undecodable one, is reported as success.
        EXPECT_FALSE(ShellPresetService().createFileIfMissing().failure().has_value());
        QFile file(ShellPresetService::filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.after);
    }
}
