/*
 * Exercises editing one agent through a full AppState built over three agent files. Navigation
 * selects an agent and so loads a working copy; the setters on WorkingCopies change that copy,
 * while the editing object adds sub-agents, compares the copy with the stored agent, reverts it or
 * saves it. Refusals and failed saves return false and leave a message in the window state. The
 * files must be written before the AppState is built, so SetUp() does that and each test then
 * creates its own state.
 */
#include "AgentRelationService.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "QtPrinters.h"
#include "WorkingCopies.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
#include "WindowState.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

// User agents "lead" (whose sub-agent is "helper"), "helper", and "solo" with no tools.
class AppStateAgentInspectorTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // Lead naming helper is the one link between the three agents. The cycle test and the
        // candidates test both depend on it, so changing these tools changes what those tests
        // mean.
        leadFile = writeHomeFile(QStringLiteral(".claude/agents/lead.md"),
                                 "---\nname: lead\ndescription: Leads\ntools: Read, Agent(helper)\n---\nLead.\n");
        helperFile = writeHomeFile(QStringLiteral(".claude/agents/helper.md"),
                                   "---\nname: helper\ndescription: Helps\n---\nHelp.\n");
        soloFile = writeHomeFile(QStringLiteral(".claude/agents/solo.md"),
                                 "---\nname: solo\ndescription: Alone\n---\nAlone.\n");
    }

    QString leadFile;
    QString helperFile;
    QString soloFile;
};

TEST_F(AppStateAgentInspectorTest, AddingASubAgentRewritesTheFirstEntryOrSeedsTheDefaults)
{
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("solo")));
    // Solo's tools are empty, so the default tools are filled in first and the new entry is added
    // behind them. The cases below start from lists that are not empty and get no defaults.
    EXPECT_TRUE(state.editing().addSubAgent(QStringLiteral("helper")));
    EXPECT_EQ(state.copies().editingAgent()->tools, AgentRelationService::defaultTools() + QStringList {"Agent(helper)"});
    EXPECT_TRUE(state.editing().agentHasChanges());
    // A name already there changes nothing.
    EXPECT_FALSE(state.editing().addSubAgent(QStringLiteral("helper")));

    struct Case {
        QStringList tools;
        QString name;
        QStringList expected;
    };
    // The first entry is extended and rewritten with ", " between names, even if it was written
    // without the space. Empty brackets are filled. An entry without its closing bracket is not
    // recognised, so it stays as it is and a new one is appended. With two entries, the second is
    // left alone.
    const Case cases[] = {
        {{"Agent(a,b)"}, "c", {"Agent(a, b, c)"}},
        {{"Agent()"}, "x", {"Agent(x)"}},
        {{"Agent(a"}, "x", {"Agent(a", "Agent(x)"}},
        {{"Read", "Agent(a)", "Agent(b)"}, "c", {"Read", "Agent(a, c)", "Agent(b)"}},
    };
    for (const Case& c : cases) {
        // Replaces the whole list, so a case does not depend on the one before. The names used
        // belong to no agent, so the cycle check does not come into play.
        state.copies().setAgentTools(c.tools);
        EXPECT_TRUE(state.editing().addSubAgent(c.name));
        EXPECT_EQ(state.copies().editingAgent()->tools, c.expected) << c.tools.join('|').toStdString();
    }
}

TEST_F(AppStateAgentInspectorTest, RemovingASubAgentRewritesEveryEntryFromTheBack)
{
    struct Case {
        QStringList tools;
        QString name;
        QStringList expected;
    };
    // An entry that loses its last name disappears altogether, as "Agent(a)" does in the first
    // case, while one that keeps a name is rewritten. "Agent()" was empty to begin with and had
    // nothing removed, so it stays.
    const Case cases[] = {
        {{"Agent(a)", "Agent(b, a)"}, "a", {"Agent(b)"}},
        {{"Agent()"}, "a", {"Agent()"}},
        {{"Read", "Agent(a,b)"}, "b", {"Read", "Agent(a)"}},
        {{"Read"}, "a", {"Read"}},
    };
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("solo")));
    for (const Case& c : cases) {
        state.copies().setAgentTools(c.tools);
        // Goes straight to the working copy, where adding goes through the editing object: taking
        // a link away cannot close a cycle, so there is nothing to refuse.
        state.copies().removeSubAgent(c.name);
        EXPECT_EQ(state.copies().editingAgent()->tools, c.expected) << c.tools.join('|').toStdString();
    }
}

TEST_F(AppStateAgentInspectorTest, ASubAgentThatClosesACycleIsRefusedWithAnError)
{
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("helper")));
    // Lead already uses helper, so this would make helper, lead, helper a loop.
    EXPECT_FALSE(state.editing().addSubAgent(QStringLiteral("lead")));
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_EQ(*state.window().errorMessage(), QStringLiteral("Cannot add: circular dependency detected"));
    // The refusal comes before the tools are touched: not even the defaults that an empty list
    // normally receives have been added.
    EXPECT_TRUE(state.copies().editingAgent()->tools.isEmpty());
    EXPECT_FALSE(state.editing().agentHasChanges());
    // Adding itself is a cycle too; a name no agent has is not checked.
    state.window().setErrorMessage(std::nullopt);
    // The message was cleared just before, so the one found next must come from this second
    // refusal.
    EXPECT_FALSE(state.editing().addSubAgent(QStringLiteral("helper")));
    EXPECT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.editing().addSubAgent(QStringLiteral("ghost")));
}

TEST_F(AppStateAgentInspectorTest, CandidatesLeaveOutTheAgentItselfAndNamesAlreadyThere)
{
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("lead")));
    QStringList names;
    for (const Agent& agent : state.editing().subAgentCandidates())
        names.append(agent.name);
    // Of the three agents, lead is the one being edited and helper is already in its tools, which
    // leaves solo.
    EXPECT_EQ(names, QStringList {"solo"});
}

TEST_F(AppStateAgentInspectorTest, SwitchingTheToolResetsOnlyAModelItDoesNotOffer)
{
    struct Case {
        AgentModel model;
        CLIProviderType provider;
        AgentModel expected;
    };
    // Codex keeps haiku and opus, but sonnet falls back to inherit. A custom model falls back
    // under either tool, even when the tool set is the one already in use, as the fifth case
    // shows.
    const Case cases[] = {
        {AgentModel::sonnet(), CLIProviderType::Codex, AgentModel::inherit()},
        {AgentModel::haiku(), CLIProviderType::Codex, AgentModel::haiku()},
        {AgentModel::opus(), CLIProviderType::Codex, AgentModel::opus()},
        {AgentModel::custom(QStringLiteral("my-model")), CLIProviderType::Codex, AgentModel::inherit()},
        {AgentModel::custom(QStringLiteral("my-model")), CLIProviderType::Claude, AgentModel::inherit()},
        {AgentModel::sonnet(), CLIProviderType::Claude, AgentModel::sonnet()},
    };
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("solo")));
    for (const Case& c : cases) {
        // Goes back to Claude before the model is set, because setting the tool can itself reset
        // the model. In the other order the case could lose its model before the switch being
        // tested.
        state.copies().setAgentProvider(CLIProviderType::Claude);
        state.copies().setAgentModel(c.model);
        state.copies().setAgentProvider(c.provider);
        EXPECT_EQ(state.copies().editingAgent()->defaultProvider, c.provider);
        EXPECT_EQ(state.copies().editingAgent()->model, c.expected) << c.model.rawValue().toStdString();
    }
}

TEST_F(AppStateAgentInspectorTest, RevertAndSaveEndTheChangesAndAreAnnounced)
{
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("solo")));
    EXPECT_FALSE(state.editing().agentHasChanges());
    // The second edit sets an empty raw command and still counts as a change, so an empty command
    // is not the same as solo having none.
    const std::function<void(WorkingCopies&)> edits[] = {
        [](WorkingCopies& copies) { copies.setAgentSystemPrompt(QStringLiteral("Be brief.")); },
        [](WorkingCopies& copies) { copies.setAgentRawCommand(QString()); },
        [](WorkingCopies& copies) { copies.setAgentMaxTurns(3); },
    };
    for (const auto& edit : edits) {
        edit(state.copies());
        EXPECT_TRUE(state.editing().agentHasChanges());
        // Created after the edit, so the edit's own signal is not counted and the revert must
        // account for exactly one.
        QSignalSpy announced(&state.copies(), &WorkingCopies::editingAgentChanged);
        state.editing().revertEditingAgent();
        EXPECT_FALSE(state.editing().agentHasChanges());
        EXPECT_EQ(announced.count(), 1);
    }

    // The last revert left the copy equal to the stored agent, so the changes that end here are
    // those of this one edit, this time by reaching the file.
    state.copies().setAgentRawCommand(QStringLiteral("make test"));
    EXPECT_TRUE(state.editing().saveEditingAgent());
    EXPECT_FALSE(state.editing().agentHasChanges());
    EXPECT_TRUE(readBytes(soloFile).contains("make test"));
}

TEST_F(AppStateAgentInspectorTest, ASaveAfterTheSelectionMovedWritesOnlyTheLoadedAgent)
{
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("solo")));
    state.copies().setAgentDescription(QStringLiteral("Alone again"));
    // The selection moves elsewhere (as the sidebar does): the pending edit goes to solo's own file.
    state.panes().setSelectedAgentId(listedAgent(state, QStringLiteral("helper")).id);
    // The switch is completed in posted calls. Until they have run, the edit is not yet in solo's
    // file and the working copy is not yet helper's.
    runPostedCalls();
    EXPECT_TRUE(readBytes(soloFile).contains("Alone again"));
    EXPECT_FALSE(readBytes(helperFile).contains("Alone again"));
    EXPECT_EQ(state.copies().editingAgent()->name, QStringLiteral("helper"));

    // The same check from the other side: once helper is loaded, a save goes to its file and
    // solo's is not written with the new text.
    state.copies().setAgentDescription(QStringLiteral("Helps more"));
    EXPECT_TRUE(state.editing().saveEditingAgent());
    EXPECT_TRUE(readBytes(helperFile).contains("Helps more"));
    EXPECT_FALSE(readBytes(soloFile).contains("Helps more"));
}

TEST_F(AppStateAgentInspectorTest, AFailedSaveKeepsTheChanges)
{
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("solo")));
    state.copies().setAgentDescription(QStringLiteral("Alone again"));
    ASSERT_TRUE(QFile::remove(soloFile));
    // A folder now stands where the file was, so writing to that path fails while solo is still
    // loaded in the editor.
    ASSERT_TRUE(QDir().mkdir(soloFile));
    EXPECT_FALSE(state.editing().saveEditingAgent());
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.window().errorMessage()->startsWith(QStringLiteral("Failed to save agent: ")));
    // The copy still differs from the stored agent, so the edit is not lost and saving can be
    // tried again.
    EXPECT_TRUE(state.editing().agentHasChanges());
}
