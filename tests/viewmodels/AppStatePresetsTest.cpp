/*
 * Covers starting, moving, saving and deleting the store's session presets and shell presets. The
 * store's list and the preset file must agree after a change, so most tests read the file again
 * through the service and compare. Where nothing should change, they check that the file was not
 * written. Starting goes through the launcher, which either opens a selected tab or sets the
 * window's error message and opens none. Session presets keep their order and are recorded in the
 * history; a started shell preset moves to the front and is not recorded.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "LaunchReceipt.h"
#include "PresetState.h"
#include "SessionHistoryService.h"
#include "SessionPresetService.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "ShellPresetService.h"
#include "StoreServices.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The tests count on each new preset having an id of its own. A plain copy keeps the id, which is
// how they make duplicates.
SessionPreset preset(const QString& name)
{
    SessionPreset result;
    result.name = name;
    return result;
}

QStringList namesOf(const QList<SessionPreset>& presets)
{
    QStringList names;
    for (const SessionPreset& item : presets)
        names << item.name;
    return names;
}

// Gives the raw bytes, so that even a rewrite with the same presets in another layout would show.
// A file that cannot be opened gives empty bytes.
QByteArray presetFileBytes()
{
    QFile file(SessionPresetService::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ShellPreset shellPreset(const QString& name)
{
    ShellPreset result;
    result.name = name;
    return result;
}

QStringList namesOf(const QList<ShellPreset>& presets)
{
    QStringList names;
    for (const ShellPreset& item : presets)
        names << item.name;
    return names;
}

}  // namespace

// The store's session presets, with the stand-in tools and terminals that run nothing.
class AppStatePresetsTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        m_project = makeHomeFolder(QStringLiteral("shop"));
        startStore();
        // Lies beside the project's folder and not in it, so the folder of a launch tells which of
        // the two was used.
        m_presetFolder = makeHomeFolder(QStringLiteral("elsewhere"));
    }

    void scopeToProject()
    {
        // The project gets a fresh id and is not registered. The launches take its folder from the
        // selection itself.
        m_state->scope().setProjectSelection(ProjectSelection::forProject(
            Project {QUuid::createUuid(), QStringLiteral("shop"), Project::directoryUrl(m_project), QDateTime()}));
    }
    // Presets as the store has them after reading them from the file.
    void loadPresets(const QList<SessionPreset>& presets)
    {
        // The presets go through the file and back, so the store starts with exactly what a later
        // read returns and comparisons with the file hold.
        SessionPresetService().savePresets(presets);
        m_state->presets().setSessionPresets(SessionPresetService().loadPresets().value().presets);
    }
    const PtyProcess::Launch& launchOf(const QUuid& sessionId) const { return childOf(sessionId)->launches.front(); }

    QString m_project;
    QString m_presetFolder;
};

TEST_F(AppStatePresetsTest, AStartedPresetOpensARecordedSelectedTab)
{
    // The raw command has three states: none starts the provider's tool, an empty one opens a
    // plain shell, and text is run as it stands.
    struct Case {
        const char* label;
        std::optional<QString> rawCommand;
        bool inPresetFolder;
        bool projectScope;
        CLIProviderType provider;
        // What the terminal's login shell is asked to run: the command line exactly, or a tool's path.
        std::function<bool(const QString&)> runs;
        QString expectedFolder;
    };
    // After the step that writes the launch's receipt.
    const auto isExactly = [](const QString& command) {
        // The command is captured by value because the check is called later, when the argument is
        // long gone. The expected text goes through the same receipt step as the real one, so the
        // two can be compared exactly.
        return [command](const QString& run) { return run == LaunchReceipt::commandLine(command); };
    };
    // Looks for the tool's name at the end of a path; the options around it are not checked here.
    const auto startsTool = [](const char* tool) { return [tool](const QString& run) { return run.contains(tool); }; };
    const Case cases[] = {
        {"command line in its folder", QStringLiteral("make watch | tee log"), true, true, CLIProviderType::Codex,
         isExactly(QStringLiteral("make watch | tee log")), m_presetFolder},
        {"empty command line", QString(), false, true, CLIProviderType::Claude, isExactly(QString()), m_project},
        {"tool in its folder", std::nullopt, true, true, CLIProviderType::Codex, startsTool("/codex"), m_presetFolder},
        {"tool in the project's folder", std::nullopt, false, true, CLIProviderType::Claude, startsTool("/claude"),
         m_project},
        {"tool without a project", std::nullopt, false, false, CLIProviderType::Claude, startsTool("/claude"), QString()},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        // Back to the home scope in each round, or the last case would still have the project of
        // the one before.
        m_state->scope().setProjectSelection(ProjectSelection::home());
        if (item.projectScope)
            scopeToProject();
        SessionPreset started = preset(QStringLiteral("nightly"));
        started.rawCommand = item.rawCommand;
        started.provider = item.provider;
        if (item.inPresetFolder)
            started.directory = m_presetFolder;
        // The started preset is second in the list, so a move to the front would show in the
        // comparison at the end of the round.
        const QList<SessionPreset> listed {preset(QStringLiteral("first")), started};
        m_state->presets().setSessionPresets(listed);
        // Another view is in front beforehand, so the switch to the terminal is really tested.
        m_state->panes().setCenterPane(CenterPane::Settings);

        m_state->launcher().startSessionPreset(started);
        // The message is read only if the check fails, which is when it has a value.
        ASSERT_FALSE(m_state->window().errorMessage()) << m_state->window().errorMessage()->toStdString();
        const AgentSession tab = m_state->sessionTabs().activeSessions().last();
        EXPECT_EQ(tab.agentName, QStringLiteral("nightly"));
        // No agent file stands behind a preset, so the tab's own id serves as its agent's id.
        EXPECT_EQ(tab.agentId, tab.id);
        EXPECT_FALSE(tab.customName || tab.agentFilePath || tab.shellType);
        EXPECT_EQ(tab.workingDirectory, item.expectedFolder);
        // A session without a folder of its own runs in the home folder, never in the app's.
        EXPECT_EQ(launchOf(tab.id).workingDirectory, item.expectedFolder.isEmpty() ? home() : item.expectedFolder);
        // The last argument is the command handed to the login shell.
        EXPECT_TRUE(item.runs(launchOf(tab.id).arguments.last())) << launchOf(tab.id).arguments.last().toStdString();
        EXPECT_EQ(m_state->panes().selectedSessionId(), tab.id);
        EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);
        // The newest record comes first in the history, while the newest tab comes last in the
        // list.
        const SessionRecord& record = m_state->sessionHistoryService().records().first();
        EXPECT_EQ(record.id, tab.id);
        EXPECT_EQ(record.agentName, QStringLiteral("nightly"));
        EXPECT_EQ(m_state->presets().sessionPresets(), listed);
    }
    // The tabs pile up over the rounds, one for each case. Index 2 is therefore the third case,
    // the codex tool in its own folder, and the last one is claude without a project.
    EXPECT_EQ(m_state->sessionTabs().activeSessions().last().cliProviderType, CLIProviderType::Claude);
    EXPECT_EQ(m_state->sessionTabs().activeSessions().at(2).cliProviderType, CLIProviderType::Codex);
}

TEST_F(AppStatePresetsTest, ARefusedStartOnlySetsTheErrorMessage)
{
    // With a limit of one, the first start fills it and the second is refused.
    Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, 1);
    m_state->launcher().startSessionPreset(preset(QStringLiteral("one")));
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
    // Kept to show that the refused start leaves the first tab selected.
    const std::optional<QUuid> selected = m_state->panes().selectedSessionId();

    m_state->launcher().startSessionPreset(preset(QStringLiteral("two")));
    EXPECT_EQ(m_state->window().errorMessage(), QStringLiteral("Maximum number of concurrent agents reached. Stop an existing "
                                                      "session or increase the limit in Settings."));
    EXPECT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
    EXPECT_EQ(m_state->sessionHistoryService().records().size(), 1);
    EXPECT_EQ(m_state->panes().selectedSessionId(), selected);
}

TEST_F(AppStatePresetsTest, APresetWhoseFolderIsGoneStartsNowhereElse)
{
    scopeToProject();
    // This folder is never created. A project is in scope, so there would be another folder to
    // fall back on, and it must not be used.
    const QString gone = m_presetFolder + QStringLiteral("-removed");
    // One round starts the agent tool and the other a command line, since both need the folder.
    for (const std::optional<QString>& rawCommand : {std::optional<QString>(), std::optional<QString>("make")}) {
        SCOPED_TRACE(rawCommand.value_or(QStringLiteral("agent tool")).toStdString());
        SessionPreset started = preset(QStringLiteral("nightly"));
        started.directory = gone;
        started.rawCommand = rawCommand;
        // Cleared in each round, so the message of the round before cannot pass for a new one.
        m_state->window().setErrorMessage(std::nullopt);

        m_state->launcher().startSessionPreset(started);
        ASSERT_TRUE(m_state->window().errorMessage());
        EXPECT_TRUE(m_state->window().errorMessage()->contains(gone)) << m_state->window().errorMessage()->toStdString();
        EXPECT_TRUE(m_state->window().errorMessage()->contains(QStringLiteral("nightly")));
        EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
        EXPECT_TRUE(historyIds().isEmpty());
    }
}

TEST_F(AppStatePresetsTest, MovingLandsJustBeforeTheTargetAndRewritesTheFile)
{
    struct Case {
        const char* from;
        const char* to;
        QStringList expected;
    };
    // The preset is taken out first and then put in before the target: A onto C leaves B, C, D and
    // gives B, A, C, D. C onto D ends where it began, because C already stands just before D.
    const Case cases[] = {
        {"A", "C", {"B", "A", "C", "D"}},
        {"D", "B", {"A", "D", "B", "C"}},
        {"C", "D", {"A", "B", "C", "D"}},
        {"D", "A", {"D", "A", "B", "C"}},
        // These change nothing and leave the file as it was.
        {"B", "B", {"A", "B", "C", "D"}},
        {"A", "unknown", {"A", "B", "C", "D"}},
        {"unknown", "B", {"A", "B", "C", "D"}},
    };
    // This preset has many of its fields filled, so the comparison with the file would show one
    // lost in the rewriting.
    SessionPreset detailed = preset(QStringLiteral("C"));
    detailed.directory = QStringLiteral("/srv/app");
    detailed.systemPrompt = QStringLiteral("Be brief.");
    detailed.customFlags = QStringLiteral("--verbose");
    // Empty but present. It must not come back from the file as no command, which would turn a
    // plain shell into an agent tool.
    detailed.rawCommand = QString();
    detailed.provider = CLIProviderType::Codex;
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.from) + " onto " + item.to);
        loadPresets({preset(QStringLiteral("A")), preset(QStringLiteral("B")), detailed, preset(QStringLiteral("D"))});
        // Maps the names in the table to the ids the store works with.
        QHash<QString, QUuid> ids;
        for (const SessionPreset& loaded : m_state->presets().sessionPresets())
            ids.insert(loaded.name, loaded.id);
        const QByteArray before = presetFileBytes();

        // A name that is not in the map gets a fresh id, which matches no preset.
        m_state->presets().moveSessionPreset(ids.value(item.from, QUuid::createUuid()), ids.value(item.to, QUuid::createUuid()));
        EXPECT_EQ(namesOf(m_state->presets().sessionPresets()), item.expected);
        EXPECT_EQ(SessionPresetService().loadPresets().value().presets, m_state->presets().sessionPresets());
        // The same order means that nothing moved, so the file must still have the same bytes.
        if (item.expected == QStringList {"A", "B", "C", "D"}) {
            EXPECT_EQ(presetFileBytes(), before);
        }
    }
}

TEST_F(AppStatePresetsTest, DeletingRemovesEveryPresetWithTheIdFromTheListAndTheFile)
{
    SessionPreset doubled = preset(QStringLiteral("doubled"));
    // The copy shares the id and differs in name. Deleting goes by the id, so both have to go.
    SessionPreset copy = doubled;
    copy.name = QStringLiteral("copy");
    SessionPreset kept = preset(QStringLiteral("kept"));
    kept.directory = QStringLiteral("/srv/app");
    kept.rawCommand = QStringLiteral("make watch");
    // The one to keep stands between the two, so a removal that takes just one, or a whole
    // stretch, would be noticed.
    loadPresets({doubled, kept, copy});

    m_state->presets().deleteSessionPreset(doubled);
    EXPECT_EQ(m_state->presets().sessionPresets(), QList<SessionPreset> {kept});
    EXPECT_EQ(SessionPresetService().loadPresets().value().presets, QList<SessionPreset> {kept});

    // An id that is not listed leaves the file's presets as they are.
    m_state->presets().deleteSessionPreset(preset(QStringLiteral("never listed")));
    EXPECT_EQ(SessionPresetService().loadPresets().value().presets, QList<SessionPreset> {kept});
}

TEST_F(AppStatePresetsTest, SavingReplacesTheFirstPresetWithTheIdInPlaceOrAppends)
{
    SessionPreset doubled = preset(QStringLiteral("doubled"));
    // Shares the id of the first preset, to show that saving replaces the first match and leaves
    // the later one alone.
    SessionPreset twin = doubled;
    twin.name = QStringLiteral("twin");
    const SessionPreset other = preset(QStringLiteral("other"));
    loadPresets({doubled, other, twin});

    SessionPreset edited = doubled;
    edited.name = QStringLiteral("edited");
    edited.directory = QStringLiteral("/srv/app");
    m_state->presets().saveSessionPreset(edited);
    EXPECT_EQ(namesOf(m_state->presets().sessionPresets()), (QStringList {"edited", "other", "twin"}));
    EXPECT_EQ(SessionPresetService().loadPresets().value().presets, m_state->presets().sessionPresets());

    // Its id is new to the list, so it goes to the end.
    const SessionPreset added = preset(QStringLiteral("added"));
    m_state->presets().saveSessionPreset(added);
    EXPECT_EQ(namesOf(m_state->presets().sessionPresets()), (QStringList {"edited", "other", "twin", "added"}));
    EXPECT_EQ(SessionPresetService().loadPresets().value().presets, m_state->presets().sessionPresets());
}

// The shell presets, A, B, C and D as the store read them from their file.
class AppStateShellPresetsTest : public AppStatePresetsTest {
protected:
    // The base class starts the store, so it has to run before the presets are set there.
    void SetUp() override
    {
        AppStatePresetsTest::SetUp();
        ShellPresetService().savePresets({shellPreset(QStringLiteral("A")), shellPreset(QStringLiteral("B")),
                                          shellPreset(QStringLiteral("C")), shellPreset(QStringLiteral("D"))});
        m_state->presets().setShellPresets(ShellPresetService().loadPresets().value().presets);
    }

    // An unknown name gives a fresh id that matches no preset, so the tables can use a name like
    // "unknown".
    QUuid idOf(const QString& name) const
    {
        for (const ShellPreset& listed : m_state->presets().shellPresets()) {
            if (listed.name == name)
                return listed.id;
        }
        return QUuid::createUuid();
    }
};

TEST_F(AppStateShellPresetsTest, MovingLandsJustBeforeTheTargetAndWritesOnlyWhenSomethingMoves)
{
    struct Case {
        const char* from;
        const char* to;
        QStringList expected;
    };
    const Case cases[] = {
        {"A", "C", {"B", "A", "C", "D"}},
        {"D", "B", {"A", "D", "B", "C"}},
        {"B", "B", {"A", "B", "C", "D"}},
        {"A", "unknown", {"A", "B", "C", "D"}},
    };
    const QList<ShellPreset> original = m_state->presets().shellPresets();
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.from) + " onto " + item.to);
        ShellPresetService().savePresets(original);
        m_state->presets().setShellPresets(original);
        // With the file gone, its mere existence afterwards tells whether the move wrote anything.
        QFile::remove(ShellPresetService::filePath());

        m_state->presets().moveShellPreset(idOf(QLatin1String(item.from)), idOf(QLatin1String(item.to)));
        EXPECT_EQ(namesOf(m_state->presets().shellPresets()), item.expected);
        // Compares whole presets, so a move that changed nothing is recognised without marking it
        // in the table.
        if (m_state->presets().shellPresets() == original) {
            EXPECT_FALSE(QFile::exists(ShellPresetService::filePath())) << "nothing written";
        } else {
            EXPECT_EQ(ShellPresetService().loadPresets().value().presets, m_state->presets().shellPresets());
        }
    }
}

TEST_F(AppStateShellPresetsTest, SavingReplacesInPlaceOrAppendsAndDeletingRemovesEveryCopy)
{
    // An edited copy of B that keeps its id, so saving must put it back at index 1.
    ShellPreset edited = m_state->presets().shellPresets().at(1);
    edited.name = QStringLiteral("B2");
    edited.command = QStringLiteral("make watch");
    m_state->presets().saveShellPreset(edited);
    // A new id, so this one is appended.
    m_state->presets().saveShellPreset(shellPreset(QStringLiteral("E")));
    EXPECT_EQ(namesOf(m_state->presets().shellPresets()), (QStringList {"A", "B2", "C", "D", "E"}));
    EXPECT_EQ(ShellPresetService().loadPresets().value().presets, m_state->presets().shellPresets());

    ShellPreset twin = m_state->presets().shellPresets().first();
    twin.name = QStringLiteral("A twin");
    QList<ShellPreset> withTwin = m_state->presets().shellPresets();
    withTwin.append(twin);
    // The twin is put into the store's list but not into the file. Deleting has to write the whole
    // list for the two to agree again.
    m_state->presets().setShellPresets(withTwin);
    // The twin shares its id with A, so A goes too, although the preset passed in is the twin.
    m_state->presets().deleteShellPreset(twin);
    EXPECT_EQ(namesOf(m_state->presets().shellPresets()), (QStringList {"B2", "C", "D", "E"}));
    EXPECT_EQ(ShellPresetService().loadPresets().value().presets, m_state->presets().shellPresets());
}

TEST_F(AppStateShellPresetsTest, APresetWhoseFolderIsGoneOpensNoShellAndKeepsItsPlace)
{
    ShellPreset third = m_state->presets().shellPresets().at(2);
    third.directory = m_presetFolder + QStringLiteral("-removed");
    m_state->presets().saveShellPreset(third);
    // Taken after the folder was changed, so it holds the order and the content that the failed
    // start must leave alone.
    const QList<ShellPreset> before = m_state->presets().shellPresets();

    m_state->launcher().startShellPreset(third);
    ASSERT_TRUE(m_state->window().errorMessage());
    EXPECT_TRUE(m_state->window().errorMessage()->contains(third.directory)) << m_state->window().errorMessage()->toStdString();
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
    // A refused start does not count as use: C stays third instead of moving to the front.
    EXPECT_EQ(m_state->presets().shellPresets(), before);
}

TEST_F(AppStateShellPresetsTest, StartingAPresetMovesItToTheFrontBeforeItsShellOpens)
{
    ShellPreset third = m_state->presets().shellPresets().at(2);
    third.directory = m_presetFolder;
    third.command = QStringLiteral("tail -f log");
    third.shell = ShellType::Bash;
    m_state->presets().saveShellPreset(third);
    // Stays without a value until a terminal is opened, which tells "never opened" from "opened
    // with an empty list".
    std::optional<QStringList> namesInFileAtOpen;
    // The fixture's own function is kept before it is replaced. The new one calls this copy;
    // calling the member instead would make it call itself without end.
    const auto openTerminal = m_screens.make;
    m_screens.make = [&namesInFileAtOpen, openTerminal] {
        // Read at the moment the terminal is made, so this catches the file as it was before the
        // shell opened and not after the launch.
        namesInFileAtOpen = namesOf(ShellPresetService().loadPresets().value().presets);
        return openTerminal();
    };

    m_state->launcher().startShellPreset(m_state->presets().shellPresets().at(2));
    EXPECT_EQ(namesOf(m_state->presets().shellPresets()), (QStringList {"C", "A", "B", "D"}));
    EXPECT_EQ(namesInFileAtOpen, (QStringList {"C", "A", "B", "D"}));
    const AgentSession tab = m_state->sessionTabs().activeSessions().last();
    // The preset's name becomes the tab's custom name here, while a session preset gives its name
    // to the agent and leaves this field empty.
    EXPECT_EQ(tab.customName, QStringLiteral("C"));
    EXPECT_EQ(tab.shellType, ShellType::Bash);
    EXPECT_EQ(tab.workingDirectory, m_presetFolder);
    EXPECT_EQ(m_state->panes().selectedSessionId(), tab.id);
    EXPECT_TRUE(historyIds().isEmpty()) << "shells are never recorded";

    // The first preset stays where it is, and the file is not written again.
    QFile::remove(ShellPresetService::filePath());
    m_state->launcher().startShellPreset(m_state->presets().shellPresets().first());
    EXPECT_EQ(namesOf(m_state->presets().shellPresets()), (QStringList {"C", "A", "B", "D"}));
    EXPECT_FALSE(QFile::exists(ShellPresetService::filePath()));
    // The second start opens another tab even though the preset did not have to move.
    EXPECT_EQ(m_state->sessionTabs().activeSessions().size(), 2);
}
