/*
 * Checks how the preset form turns typed fields into a stored preset and how it is filled from an
 * existing preset or a session. Tests set the form's fields directly, then call canSave, preset or
 * selectProvider and compare the outcome. Tool mode and manual mode share one set of fields, and
 * the mode decides at the time of storing which of them count. A tool change has to go through
 * selectProvider, because that call also adjusts the model.
 */
#include "sessions/SessionPresetForm.h"

#include <gtest/gtest.h>

namespace {

SessionPresetForm namedForm(const QString& name)
{
    SessionPresetForm form;
    form.name = name;
    return form;
}

}  // namespace

TEST(SessionPresetFormTest, OnlyANameWithMoreThanSpacesAndTabsCanBeSavedAndOnlyThoseAreTrimmed)
{
    struct Case {
        const char* label;
        QString typed;
        bool canSave;
        QString stored;
    };
    // The last row separates this rule from Qt's trimmed(), which would remove the line break as
    // well. Spaces inside the name are not touched: "night  build" keeps both.
    const Case cases[] = {
        {"empty", QString(), false, QString()},
        {"spaces and tabs", QStringLiteral(" \t  "), false, QString()},
        {"surrounded", QStringLiteral(" \tnightly  "), true, QStringLiteral("nightly")},
        {"inner spaces", QStringLiteral("night  build"), true, QStringLiteral("night  build")},
        {"line break kept", QStringLiteral("nightly\n"), true, QStringLiteral("nightly\n")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        const SessionPresetForm form = namedForm(item.typed);
        EXPECT_EQ(form.canSave(), item.canSave);
        // The stored name is compared only for a form that may be saved; the rows that may not say
        // nothing about what preset() would return.
        if (item.canSave) {
            EXPECT_EQ(form.preset(QUuid::createUuid()).name, item.stored);
        }
    }
}

TEST(SessionPresetFormTest, TheModeDecidesWhichFieldsAreStored)
{
    // One form serves all the rows, and only the mode and the command change between them. The
    // model, prompt and flags therefore stay filled in during manual mode, and the table shows
    // that they are not stored then.
    SessionPresetForm form = namedForm(QStringLiteral("p"));
    form.provider = CLIProviderType::Codex;
    form.model = AgentModel::opus();
    form.permissionMode = PermissionMode::Plan;
    form.directory = QStringLiteral("  /srv/app ");
    form.systemPrompt = QStringLiteral("\n  Be brief.\n");
    form.customFlags = QStringLiteral(" --search ");
    const QUuid id = QUuid::createUuid();

    struct Case {
        const char* label;
        bool commandMode;
        QString command;
        std::optional<QString> rawCommand;
        AgentModel model;
        PermissionMode permissionMode;
        std::optional<QString> systemPrompt;
        std::optional<QString> customFlags;
    };
    // In tool mode the typed "make" is ignored. Unlike the name, the prompt, flags and command
    // lose line breaks at their ends too, so "\n make watch \n" is stored as "make watch".
    const Case cases[] = {
        {"tool", false, QStringLiteral("make"), std::nullopt, AgentModel::opus(), PermissionMode::Plan,
         QStringLiteral("Be brief."), QStringLiteral("--search")},
        {"manual", true, QStringLiteral("\n make watch \n"), QStringLiteral("make watch"), AgentModel::inherit(),
         PermissionMode::Default, std::nullopt, std::nullopt},
        // A blank command line makes an ordinary preset that starts the tool with its defaults.
        {"manual without a command", true, QStringLiteral(" \n\t"), std::nullopt, AgentModel::inherit(),
         PermissionMode::Default, std::nullopt, std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        form.isCommandMode = item.commandMode;
        form.rawCommand = item.command;
        const SessionPreset preset = form.preset(id);
        EXPECT_EQ(preset.id, id);
        EXPECT_EQ(preset.rawCommand, item.rawCommand);
        EXPECT_EQ(preset.model, item.model);
        EXPECT_EQ(preset.permissionMode, item.permissionMode);
        EXPECT_EQ(preset.systemPrompt, item.systemPrompt);
        EXPECT_EQ(preset.customFlags, item.customFlags);
        // The tool, hidden in manual mode, and the folder as typed are kept in every mode.
        EXPECT_EQ(preset.provider, CLIProviderType::Codex);
        EXPECT_EQ(preset.directory, QStringLiteral("  /srv/app "));
    }

    // Back to tool mode, since manual mode would drop both fields whatever they held. Text that is
    // blank after trimming is stored as no value, not as an empty string.
    form.isCommandMode = false;
    form.systemPrompt = QStringLiteral("\n\n");
    form.customFlags = QStringLiteral("  ");
    EXPECT_FALSE(form.preset(id).systemPrompt.has_value());
    EXPECT_FALSE(form.preset(id).customFlags.has_value());
}

TEST(SessionPresetFormTest, ChangingTheToolKeepsOnlyAModelTheNewToolOffers)
{
    struct Case {
        const char* label;
        CLIProviderType from;
        AgentModel model;
        CLIProviderType to;
        AgentModel expected;
    };
    // Sonnet is dropped on the way to Codex, while haiku and opus are kept. A custom model is
    // dropped in both directions and becomes inherit, but choosing the tool that is already set
    // leaves it alone.
    const Case cases[] = {
        {"sonnet to codex", CLIProviderType::Claude, AgentModel::sonnet(), CLIProviderType::Codex, AgentModel::inherit()},
        {"haiku to codex", CLIProviderType::Claude, AgentModel::haiku(), CLIProviderType::Codex, AgentModel::haiku()},
        {"opus to codex", CLIProviderType::Claude, AgentModel::opus(), CLIProviderType::Codex, AgentModel::opus()},
        {"codex model back", CLIProviderType::Codex, AgentModel::haiku(), CLIProviderType::Claude, AgentModel::haiku()},
        {"custom to codex", CLIProviderType::Claude, AgentModel::custom("my-model"), CLIProviderType::Codex,
         AgentModel::inherit()},
        {"custom to claude", CLIProviderType::Codex, AgentModel::custom("my-model"), CLIProviderType::Claude,
         AgentModel::inherit()},
        {"same tool again", CLIProviderType::Claude, AgentModel::custom("my-model"), CLIProviderType::Claude,
         AgentModel::custom("my-model")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        SessionPresetForm form;
        // The starting tool and model are assigned directly, without the adjustment, so each row
        // can begin from any pair.
        form.provider = item.from;
        form.model = item.model;
        form.selectProvider(item.to);
        EXPECT_EQ(form.provider, item.to);
        EXPECT_EQ(form.model, item.expected);
    }
}

TEST(SessionPresetFormTest, APresetFillsEveryFieldAndASessionOnlyItsNameAndFolder)
{
    SessionPreset manual;
    manual.name = QStringLiteral("watch");
    manual.provider = CLIProviderType::Codex;
    manual.directory = QStringLiteral("/srv/app");
    manual.systemPrompt = QStringLiteral("Be brief.");
    manual.rawCommand = QStringLiteral("make watch");
    // The source is given as one of two optionals, the preset first and the session second. A raw
    // command in the preset switches the form to manual mode, without which preset() would not
    // store the command again. Flags the preset lacks become an empty text.
    const SessionPresetForm edited = SessionPresetForm::prefilled(manual, std::nullopt);
    EXPECT_TRUE(edited.isCommandMode);
    EXPECT_EQ(edited.rawCommand, QStringLiteral("make watch"));
    EXPECT_EQ(edited.provider, CLIProviderType::Codex);
    EXPECT_EQ(edited.systemPrompt, QStringLiteral("Be brief."));
    EXPECT_EQ(edited.customFlags, QString());
    EXPECT_EQ(edited.preset(manual.id).rawCommand, QStringLiteral("make watch"));

    AgentSession session;
    session.agentName = QStringLiteral("Terminal");
    session.workingDirectory = QStringLiteral("/srv/app");
    // Set to something other than the form's default to show that a session's tool is not taken
    // over: the form still says Claude.
    session.cliProviderType = CLIProviderType::Codex;
    const SessionPresetForm fromSession = SessionPresetForm::prefilled(std::nullopt, session);
    EXPECT_EQ(fromSession.name, QStringLiteral("Terminal"));
    EXPECT_EQ(fromSession.directory, QStringLiteral("/srv/app"));
    EXPECT_EQ(fromSession.provider, CLIProviderType::Claude);
    EXPECT_FALSE(fromSession.isCommandMode);

    // The custom name wins over the agent name and is taken as it is. Its outer spaces stay in the
    // form and are trimmed only when the preset is made.
    session.customName = QStringLiteral(" my tab ");
    session.workingDirectory.clear();
    const SessionPresetForm renamed = SessionPresetForm::prefilled(std::nullopt, session);
    EXPECT_EQ(renamed.name, QStringLiteral(" my tab "));
    EXPECT_EQ(renamed.directory, QString());
}
