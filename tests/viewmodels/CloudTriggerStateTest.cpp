#include "AppStateFixture.h"
#include "PanesState.h"
#include "CloudTriggerStandIn.h"
#include "CloudTriggerState.h"
#include "QtPrinters.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "Navigation.h"

#include <gtest/gtest.h>

class CloudTriggerStateTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        m_standIn = std::make_unique<CloudTriggerStandIn>(home() + QStringLiteral("/stand-in"));
        setEnvironment("STANDIN_CLOUD_TRIGGERS", m_standIn->folder().toUtf8());
        m_standIn->answer(QStringLiteral("list"),
                          QStringLiteral("{\"data\": [%1, %2]}")
                              .arg(CloudTriggerStandIn::triggerJson(QStringLiteral("a"), QStringLiteral("Alpha"), true),
                                   CloudTriggerStandIn::triggerJson(QStringLiteral("b"), QStringLiteral("Beta"), false)));
    }

    // Fetches and waits for the fetch to end.
    static void fetch(CloudTriggerState& triggers)
    {
        // The wait relies on isLoading() being true as soon as fetch() returns; otherwise it would
        // end at once on the old list.
        triggers.fetch();
        ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&triggers] { return !triggers.isLoading(); }));
    }

    std::unique_ptr<CloudTriggerStandIn> m_standIn;
};

TEST_F(CloudTriggerStateTest, TheFirstShowFetchesOnceAndLaterFetchesKeepOrEmptyTheListByHowTheyFail)
{
    AppState state(m_clock);
    CloudTriggerState& triggers = state.cloudTriggers();
    EXPECT_FALSE(triggers.hasFetched());
    triggers.fetchOnFirstShow();
    EXPECT_TRUE(triggers.isLoading());
    // The first fetch is still running here, so hasFetched() alone is not enough to hold back a
    // second one.
    triggers.fetchOnFirstShow();
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&triggers] { return triggers.hasFetched(); }));
    EXPECT_FALSE(triggers.isLoading());
    ASSERT_EQ(triggers.triggers().size(), 2);
    EXPECT_EQ(triggers.triggers().at(1).name, QStringLiteral("Beta"));
    EXPECT_EQ(triggers.error(), std::nullopt);
    triggers.fetchOnFirstShow();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_standIn->instructions().size(), 1) << "one fetch however often the tab is shown";

    // The two failures differ in what they say: a run that exits with 1 tells nothing about the
    // triggers, while a run that ends well with other text is taken as an answer without a list.
    m_standIn->fail(QStringLiteral("list"), 1);
    fetch(triggers);
    EXPECT_EQ(triggers.error(), QStringLiteral("claude -p exited with code 1"));
    EXPECT_EQ(triggers.triggers().size(), 2) << "a failed run keeps the list";

    m_standIn->answer(QStringLiteral("list"), QStringLiteral("The service is down."));
    fetch(triggers);
    EXPECT_EQ(triggers.error(), QStringLiteral("Failed to parse trigger list"));
    EXPECT_TRUE(triggers.triggers().isEmpty()) << "an answer without a list empties it";
    EXPECT_TRUE(triggers.hasFetched());
}

TEST_F(CloudTriggerStateTest, ALateSaveOrSwitchReachesOnlyThePaneThatStillShowsItsTrigger)
{
    AppState state(m_clock);
    CloudTriggerState& triggers = state.cloudTriggers();
    fetch(triggers);
    const CloudTrigger alpha = triggers.triggers().at(0);
    const CloudTrigger beta = triggers.triggers().at(1);
    m_standIn->answer(QStringLiteral("update"),
                      CloudTriggerStandIn::triggerJson(QStringLiteral("a"), QStringLiteral("Alpha renamed"), true));

    // The pane still shows the trigger: it gets the listed copy.
    triggers.openInEditor(alpha);
    // Two levels are needed: the outer one says whether the callback has run, the inner one holds
    // the failure text and is empty on success.
    std::optional<std::optional<QString>> outcome;
    CloudTrigger renamed = alpha;
    renamed.name = QStringLiteral("Alpha renamed");
    triggers.update(renamed, PaneID::Primary, &state, [&outcome](const Result<void>& done) { outcome = done.failure(); });
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&outcome] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, std::nullopt);
    EXPECT_EQ(triggers.triggers().at(0).name, QStringLiteral("Alpha renamed"));
    EXPECT_EQ(state.panes().editingCloudTrigger()->name, QStringLiteral("Alpha renamed"));
    EXPECT_EQ(triggers.shownTrigger(), triggers.triggers().at(0));

    // The pane has turned to another trigger by the time the switch ends: it keeps showing that one.
    outcome.reset();
    triggers.toggle(triggers.triggers().at(0), PaneID::Primary, &state, [&outcome](const Result<void>& done) { outcome = done.failure(); });
    // Runs before the answer can be handled, since no events are processed between the two calls;
    // the switch for a then ends with b in the pane.
    triggers.openInEditor(beta);
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&outcome] { return outcome.has_value(); }));
    // The prepared update answer still has the trigger switched on, so the false seen here comes
    // from the switch that was asked for and not from the answer.
    EXPECT_FALSE(triggers.triggers().at(0).enabled) << "the list's copy is switched off";
    EXPECT_EQ(state.panes().editingCloudTrigger(), beta);
    EXPECT_EQ(m_standIn->instructions().last(),
              QStringLiteral("Call RemoteTrigger with action \"update\", trigger_id \"a\", set enabled to false."));

    // A failed switch changes nothing and says why.
    m_standIn->fail(QStringLiteral("update"), 2);
    // Emptied again, or the next wait would end at once on the earlier outcome.
    outcome.reset();
    triggers.toggle(beta, PaneID::Primary, &state, [&outcome](const Result<void>& done) { outcome = done.failure(); });
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&outcome] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, QStringLiteral("claude -p exited with code 2"));
    EXPECT_FALSE(triggers.triggers().at(1).enabled);
}

TEST_F(CloudTriggerStateTest, ACreatedTriggerIsAppendedEvenWhenTheAskerIsGone)
{
    AppState state(m_clock);
    CloudTriggerState& triggers = state.cloudTriggers();
    fetch(triggers);
    m_standIn->answer(QStringLiteral("create"),
                      CloudTriggerStandIn::triggerJson(QStringLiteral("c"), QStringLiteral("Gamma"), true));
    bool told = false;
    {
        // The context object dies at the end of this block while the request is still running. The
        // callback is dropped with it, but the new trigger must still be appended to the two
        // fetched ones.
        QObject sheet;
        triggers.create(CloudTriggerCreateRequest::build(QStringLiteral("Gamma"), QStringLiteral("0 9 * * *"), true,
                                                         QStringLiteral("p"), QStringLiteral("sonnet"), QString()),
                        &sheet, [&told](const auto&) { told = true; });
    }
    ASSERT_TRUE(CloudTriggerStandIn::waitUntil([&triggers] { return triggers.triggers().size() == 3; }));
    EXPECT_EQ(triggers.triggers().last().id, QStringLiteral("c"));
    EXPECT_FALSE(told) << "the sheet that asked is gone";
}

TEST_F(CloudTriggerStateTest, OpeningATriggerSavesAgentEditsAndShowsItAlone)
{
    writeHomeFile(QStringLiteral(".claude/agents/writer.md"), "---\nname: writer\ndescription: Writes\n---\nWrite.\n");
    AppState state(m_clock);
    state.navigation().selectAgent(state.catalogues().agents().first());
    // Selecting leaves work behind in posted calls; they have to run before the editing copy is
    // taken, which is read without a check for empty.
    runPostedCalls();
    Agent edited = *state.copies().editingAgent();
    edited.description = QStringLiteral("Edited");
    // The edit lives only in the editing copy now; the file keeps the old description until
    // opening the trigger saves it.
    state.copies().setEditingAgent(edited);

    CloudTrigger trigger;
    trigger.id = QStringLiteral("a");
    trigger.name = QStringLiteral("Alpha");
    state.cloudTriggers().openInEditor(trigger);
    EXPECT_TRUE(readBytes(edited.filePath).contains("Edited")) << "the agent was saved first";
    EXPECT_EQ(state.panes().editingCloudTrigger(), trigger);
    EXPECT_EQ(state.panes().editingSchedule(), std::nullopt);
    EXPECT_EQ(state.panes().selectedAgentId(), std::nullopt);
    EXPECT_EQ(state.panes().selectedSkillId(), std::nullopt);
    EXPECT_TRUE(state.panes().scheduleEditorTabOpen());
    EXPECT_EQ(state.panes().scheduleEditorTabName(), QStringLiteral("Alpha"));
    EXPECT_EQ(state.panes().centerPane(), CenterPane::ScheduleEditor);
}
