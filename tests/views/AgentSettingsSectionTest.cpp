/*
 * Checks the agent settings page against the shared settings and the files under the fixture's
 * home. The pickers read and write Settings::shared() directly, so their effect can be read right
 * after a choice. The two hook switches hand their work to the skill usage and Codex sync states,
 * which read and write Claude's settings file and the hook scripts later. Tests therefore call
 * finishHookWork() before they rely on a switch or look at the disk. The log button likewise needs
 * finishLaunches() before anything opens.
 */
#include "SharedSettingKeys.h"
#include "AppStateFixture.h"
#include "ClaudeSettingsService.h"
#include "CodexSkillSync.h"
#include "CodexSyncService.h"
#include "MemoryExtractionLog.h"
#include "SkillUsageService.h"
#include "SkillUsageState.h"
#include "settings/AgentSettingsSection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const L10n kEnglish {AppLanguage::En};

// Returns the texts in list order, so comparing them checks the order of the choices as well as
// which ones are offered.
QStringList entries(const QComboBox* picker)
{
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i)
        texts << picker->itemText(i);
    return texts;
}

// Picks an entry as a user would. setCurrentIndex() does not emit activated(), so the signal is
// sent by hand. If the text is missing, findText() gives -1 and the assertion records a failure
// and leaves this helper, but the calling test runs on.
void choose(QComboBox* picker, const QString& text)
{
    const int index = picker->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

// Returns the permission bits without the file type. The mask 07777 keeps the setuid, setgid and
// sticky bits, so an unexpected one makes a comparison with 0755 fail. A file that cannot be read
// by stat() gives 0, which fails it too.
unsigned modeOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// Lets the hook switches' readings and changes run, and hands what they bring to the page.
void finishHookWork(AppState& state)
{
    state.skillUsage().finishHookWork();
    state.codexSkillSync().finishWork();
}

}  // namespace

using AgentSettingsSectionTest = AppStateFixture;

// Only reading defaults would leave the settings untouched, but building the page also stores the
// default model: the key is absent at the start and holds "inherit" at the end, shown as "None
// (use CLI default)".
TEST_F(AgentSettingsSectionTest, WithNothingStoredThePickersShowTheDefaultsAndTheDefaultModelGetsStored)
{
    AppState& state = startStore();
    // This has to be checked before the section exists, since building it stores the key.
    EXPECT_FALSE(Settings::shared().contains(QLatin1String(SharedSettingKeys::defaultModel.name)));
    AgentSettingsSection section(state.skillUsage(), state.codexSkillSync(), state.memory(), kEnglish);
    EXPECT_EQ(section.defaultModelPicker()->currentText(), QStringLiteral("None (use CLI default)"));
    EXPECT_EQ(entries(section.defaultModelPicker()), (QStringList{"None (use CLI default)", "Haiku", "Sonnet", "Opus"}));
    EXPECT_EQ(section.maxSessionsPicker()->currentText(), QStringLiteral("Unlimited"));
    EXPECT_EQ(entries(section.maxSessionsPicker()), (QStringList{"Unlimited", "1", "2", "3", "4", "5", "8", "10"}));
    EXPECT_EQ(section.memoryProviderPicker()->currentText(), QStringLiteral("Claude Code"));
    EXPECT_EQ(section.memoryModelPicker()->currentText(), QStringLiteral("Sonnet"));
    EXPECT_EQ(section.commitProviderPicker()->currentText(), QStringLiteral("Claude Code"));
    EXPECT_EQ(section.commitModelPicker()->currentText(), QStringLiteral("Haiku"));
    // The switches get their state from the settings file, and that reading is only done once the
    // hook work has run.
    finishHookWork(state);
    EXPECT_FALSE(section.skillTrackingSwitch()->isChecked());
    EXPECT_FALSE(section.codexSyncSwitch()->isChecked());
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::defaultModel), QStringLiteral("inherit"));
}

// Full Claude model ids are shortened to the names the picker uses, such as "claude-opus-4-6" to
// "opus". Values that are not recognised stay stored as they are and leave the picker without a
// choice. The match respects case, so "Sonnet" is not taken for "sonnet".
TEST_F(AgentSettingsSectionTest, TheStoredDefaultModelIsNormalisedEachTimeTheTabIsShown)
{
    AppState& state = startStore();
    const struct {
        const char* stored;
        const char* normalised;
        const char* shown;
    } cases[] = {
        {"claude-opus-4-6", "opus", "Opus"},
        {"claude-haiku-4-5-20251001", "haiku", "Haiku"},
        {"sonnet", "sonnet", "Sonnet"},
        {"Sonnet", "Sonnet", ""},
        {"", "", ""},
        {"gpt-x", "gpt-x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::shared().setValue(SharedSettingKeys::defaultModel, QString::fromUtf8(c.stored));
        // The value is normalised when the page is built, so each case stores its value first and
        // then makes a new section.
        AgentSettingsSection section(state.skillUsage(), state.codexSkillSync(), state.memory(), kEnglish);
        EXPECT_EQ(Settings::shared().value(SharedSettingKeys::defaultModel), QString::fromUtf8(c.normalised));
        EXPECT_EQ(section.defaultModelPicker()->currentText(), QString::fromUtf8(c.shown));
    }
}

TEST_F(AgentSettingsSectionTest, PickersStoreTheirTagsAndShowNoChoiceForValuesTheyDoNotOffer)
{
    AppState& state = startStore();
    // The picker goes from 5 to 8, so 6 has no entry. The page must show no choice without
    // replacing the stored limit.
    Settings::shared().setValue(SharedSettingKeys::maxConcurrentAgents, 6);
    AgentSettingsSection section(state.skillUsage(), state.codexSkillSync(), state.memory(), kEnglish);
    EXPECT_EQ(section.maxSessionsPicker()->currentIndex(), -1);
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::maxConcurrentAgents), 6) << "still the limit";
    choose(section.maxSessionsPicker(), QStringLiteral("Unlimited"));
    // "Unlimited" is stored as 0; the other entries are stored as their number.
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::maxConcurrentAgents), 0);
    choose(section.maxSessionsPicker(), QStringLiteral("8"));
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::maxConcurrentAgents), 8);

    // Changing the provider swaps the model list too. With no Codex model stored yet, memory
    // extraction starts at GPT-5.4 and commit messages at GPT-5.4 Mini.
    choose(section.memoryProviderPicker(), QStringLiteral("Codex CLI"));
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::memoryExtractionProvider), QStringLiteral("codex"));
    EXPECT_EQ(entries(section.memoryModelPicker()), (QStringList{"GPT-5.4 Mini", "GPT-5.4"}));
    EXPECT_EQ(section.memoryModelPicker()->currentText(), QStringLiteral("GPT-5.4"));
    choose(section.commitProviderPicker(), QStringLiteral("Codex CLI"));
    EXPECT_EQ(section.commitModelPicker()->currentText(), QStringLiteral("GPT-5.4 Mini"));
    choose(section.commitModelPicker(), QStringLiteral("GPT-5.4"));
    // What is stored is a tag shared by both providers, not the text shown: "GPT-5.4" is saved as
    // "opus". Each provider has its own key, so the Claude choice stays "haiku".
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::commitMessageCodexModel), QStringLiteral("opus"));
    EXPECT_EQ(Settings::shared().value(SharedSettingKeys::commitMessageClaudeModel), QStringLiteral("haiku"));

    // Written straight to the settings while the page exists; the picker has to follow without
    // being built again.
    Settings::shared().setValue(SharedSettingKeys::memoryExtractionCodexModel, QStringLiteral("sonnet"));
    EXPECT_EQ(section.memoryModelPicker()->currentIndex(), -1) << "the Codex list has no sonnet";

    // Switching back shows the Claude model chosen before; "Codex" is not "codex".
    choose(section.commitProviderPicker(), QStringLiteral("Claude Code"));
    EXPECT_EQ(section.commitModelPicker()->currentText(), QStringLiteral("Haiku"));
    Settings::shared().setValue(SharedSettingKeys::commitMessageProvider, QStringLiteral("Codex"));
    EXPECT_EQ(section.commitProviderPicker()->currentIndex(), -1);
    // An unknown provider leaves the provider picker empty, while the model list falls back to the
    // Claude models.
    EXPECT_EQ(entries(section.commitModelPicker()), (QStringList{"Haiku", "Sonnet", "Opus"}));
}

// Switches both hooks on, builds the page again, and switches them off. The settings file starts
// with a model and a Stop hook of the user's own, and both have to survive all the rewriting.
TEST_F(AgentSettingsSectionTest, TheHookSwitchesWriteExecutableScriptsAndHooksOrRemoveBothKeepingForeignSettings)
{
    writeHomeFile(QStringLiteral(".claude/settings.json"), R"({"model": "opus", "hooks": {"Stop": [
        {"hooks": [{"type": "command", "command": "say done"}]}]}})");
    // Gives the Codex sync one skill to link, which should appear as .codex/skills/pdf.
    writeHomeFile(QStringLiteral(".claude/skills/pdf/SKILL.md"), "---\nname: pdf\n---\n");
    const QString foreignLink = home() + QStringLiteral("/.codex/skills/mine");
    QDir().mkpath(home() + QStringLiteral("/.codex/skills"));
    // The target does not exist, which does not matter: isSymLink() looks at the link itself. It
    // points outside the Claude skills, so switching the sync off must leave it alone.
    QFile::link(home() + QStringLiteral("/elsewhere"), foreignLink);
    AppState& state = startStore();
    const ClaudeSettingsService& hooks = ClaudeSettingsService::shared();
    {
        AgentSettingsSection section(state.skillUsage(), state.codexSkillSync(), state.memory(), kEnglish);
        // The switches stay disabled until the file has been read, and click() does nothing on a
        // disabled button, so this has to come before the first click.
        finishHookWork(state);
        section.skillTrackingSwitch()->click();
        finishHookWork(state);
        EXPECT_TRUE(hooks.hasSkillUsageHook());
        EXPECT_EQ(modeOf(SkillUsageService::hookScriptPath()), 0755u);
        section.codexSyncSwitch()->click();
        finishHookWork(state);
        EXPECT_TRUE(hooks.hasCodexSyncHook());
        EXPECT_EQ(modeOf(CodexSyncService::hookScriptPath()), 0755u);
        EXPECT_TRUE(QFileInfo(home() + QStringLiteral("/.codex/skills/pdf")).isSymLink());
    }
    {
        // Shown again: the switches read the file, and reading switches nothing off.
        AgentSettingsSection section(state.skillUsage(), state.codexSkillSync(), state.memory(), kEnglish);
        finishHookWork(state);
        EXPECT_TRUE(section.skillTrackingSwitch()->isChecked());
        EXPECT_TRUE(section.codexSyncSwitch()->isChecked());
        EXPECT_TRUE(hooks.hasSkillUsageHook());
        section.skillTrackingSwitch()->click();
        section.codexSyncSwitch()->click();
    }
    // The section was destroyed right after the two clicks, with their work still waiting. The
    // changes must be carried out all the same, so they cannot depend on the page being there.
    finishHookWork(state);
    EXPECT_FALSE(hooks.hasSkillUsageHook());
    EXPECT_FALSE(hooks.hasCodexSyncHook());
    EXPECT_FALSE(QFileInfo::exists(SkillUsageService::hookScriptPath()));
    EXPECT_FALSE(QFileInfo::exists(CodexSyncService::hookScriptPath()));
    EXPECT_FALSE(QFileInfo(home() + QStringLiteral("/.codex/skills/pdf")).isSymLink());
    EXPECT_TRUE(QFileInfo(foreignLink).isSymLink()) << "links into other folders stay";
    QFile file(ClaudeSettingsService::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    EXPECT_TRUE(kept.contains("say done"));
    // Compares the raw text, so it also relies on the file being written with a space after the
    // colon.
    EXPECT_TRUE(kept.contains("\"model\": \"opus\""));
}

TEST_F(AgentSettingsSectionTest, TheExtractionLogIsCreatedEmptyBeforeItIsOpened)
{
    AppState& state = startStore();
    AgentSettingsSection section(state.skillUsage(), state.codexSkillSync(), state.memory(), kEnglish);
    QList<QUrl> opened;
    // Takes the place of opening the file on the desktop. The check sits inside the callback
    // because the file has to exist at the moment of opening, not just by the end of the test.
    section.setUrlOpener([&opened](const QUrl& url) {
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile());
        opened << url;
    });
    section.extractionLogButton()->click();
    EXPECT_TRUE(opened.isEmpty()) << "the log is made ready off the GUI thread first";
    // Runs the waiting work: the log file is created first, and then its address reaches the
    // opener.
    finishLaunches(state);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(MemoryExtractionLog::logFilePath())});
    EXPECT_EQ(QFileInfo(MemoryExtractionLog::logFilePath()).size(), 0);
}

// Before the first reading the page does not know what the file says, so both switches are
// disabled. After that, clicks may come faster than the file is written, and the last click has to
// win.
TEST_F(AgentSettingsSectionTest, TheSwitchesWaitForTheFileAndQuickChangesLandInTheOrderTheyWereMade)
{
    AppState& state = startStore();
    const ClaudeSettingsService& hooks = ClaudeSettingsService::shared();
    AgentSettingsSection section(state.skillUsage(), state.codexSkillSync(), state.memory(), kEnglish);
    for (QCheckBox* toggle : {section.skillTrackingSwitch(), section.codexSyncSwitch()})
        EXPECT_FALSE(toggle->isEnabled()) << "nothing is set before the file has been read";
    finishHookWork(state);
    for (QCheckBox* toggle : {section.skillTrackingSwitch(), section.codexSyncSwitch()})
        EXPECT_TRUE(toggle->isEnabled());

    // Nothing waits between the clicks: each change is made after the one before.
    section.skillTrackingSwitch()->click();
    section.skillTrackingSwitch()->click();
    section.skillTrackingSwitch()->click();
    section.codexSyncSwitch()->click();
    section.codexSyncSwitch()->click();
    EXPECT_TRUE(section.skillTrackingSwitch()->isChecked()) << "the switch keeps what the user set";
    EXPECT_FALSE(section.codexSyncSwitch()->isChecked());
    // Only now is the file brought up to date. Hook and script have to agree with each other and
    // with the last click: both present for skill tracking, both gone for the sync.
    finishHookWork(state);
    EXPECT_TRUE(hooks.hasSkillUsageHook());
    EXPECT_TRUE(QFileInfo::exists(SkillUsageService::hookScriptPath()));
    EXPECT_FALSE(hooks.hasCodexSyncHook());
    EXPECT_FALSE(QFileInfo::exists(CodexSyncService::hookScriptPath()));
    EXPECT_TRUE(section.skillTrackingSwitch()->isChecked());
    EXPECT_TRUE(section.skillTrackingProblem()->isHidden());
    EXPECT_TRUE(section.codexSyncProblem()->isHidden());
}

// When the settings file cannot be changed, the click is taken back: the switch returns to what
// the file said, stays usable, and the label below it names the file.
TEST_F(AgentSettingsSectionTest, AChangeThatCouldNotBeMadeIsToldUnderItsSwitchWhichShowsTheFileAgain)
{
    AppState& state = startStore();
    AgentSettingsSection section(state.skillUsage(), state.codexSkillSync(), state.memory(), kEnglish);
    // The first reading has to succeed, or the switches would not be enabled for the clicks that
    // follow.
    finishHookWork(state);
    // Read while it was fine; broken before the changes are written.
    const QByteArray broken("{\"hooks\": [");
    // Both brackets are left open, so this cannot be parsed as JSON and a hook cannot be added to
    // it.
    writeHomeFile(QStringLiteral(".claude/settings.json"), broken);
    const struct {
        QCheckBox* toggle;
        QLabel* problem;
        QString script;
    } switches[] = {
        {section.skillTrackingSwitch(), section.skillTrackingProblem(), SkillUsageService::hookScriptPath()},
        {section.codexSyncSwitch(), section.codexSyncProblem(), CodexSyncService::hookScriptPath()},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.script.toStdString());
        s.toggle->click();
        finishHookWork(state);
        EXPECT_FALSE(s.toggle->isChecked()) << "what was not saved is not shown";
        EXPECT_TRUE(s.toggle->isEnabled());
        EXPECT_FALSE(s.problem->isHidden());
        EXPECT_TRUE(s.problem->text().contains(ClaudeSettingsService::settingsFilePath())) << s.problem->text().toStdString();
        // The message includes a path, and plain text format keeps a label from treating any of
        // its characters as markup.
        EXPECT_EQ(s.problem->textFormat(), Qt::PlainText);
    }
    EXPECT_FALSE(QFileInfo::exists(CodexSyncService::hookScriptPath())) << "a sync that failed leaves nothing on";
    QFile file(ClaudeSettingsService::settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The broken file must be unchanged byte for byte; writing fresh settings over it would lose
    // whatever the user had in it.
    EXPECT_EQ(file.readAll(), broken);

    // Trying again once the file is mended clears the message.
    writeHomeFile(QStringLiteral(".claude/settings.json"), "{}");
    // The failed attempt left the switch off, so one click asks for on again; success has to hide
    // the earlier message.
    section.skillTrackingSwitch()->click();
    finishHookWork(state);
    EXPECT_TRUE(section.skillTrackingSwitch()->isChecked());
    EXPECT_TRUE(section.skillTrackingProblem()->isHidden());
}
