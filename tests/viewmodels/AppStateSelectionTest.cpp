/*
 * Follows what happens to selections and unsaved edits when the user moves between agents, skills,
 * tabs and editors. Two kinds of agent edit exist side by side: the inspector's working copy, and
 * the editor's text with its own change flag, and either can be pending alone. Navigation calls
 * change the panes and write pending edits, while a selection changed directly in the panes is
 * handled by a posted call, so several tests run posted calls before they look. Results are
 * checked in the panes, in the working copies and in the definition files themselves.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "QtPrinters.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
#include "WindowState.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Two user agents, "reviewer" and "writer" (listed in that order), and one user skill "pdf".
class AppStateSelectionTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        writerFile = writeHomeFile(QStringLiteral(".claude/agents/writer.md"),
                                   "---\nname: writer\ndescription: Writes\n---\nWrite well.\n");
        reviewerFile = writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                                     "---\nname: reviewer\ndescription: Reviews\n---\nReview.\n");
        skillFile = writeHomeFile(QStringLiteral(".claude/skills/pdf/SKILL.md"),
                                  "---\nname: pdf\ndescription: Reads PDFs\n---\nUse it.\n");
    }

    // What the agent editor does on every keystroke.
    static void typeIntoEditor(AppState& state, const QString& text)
    {
        // Both calls are needed to stand for typing: one holds the text, the other marks it as
        // unsaved.
        state.copies().setEditingAgentContent(text);
        state.copies().setAgentEditorHasChanges(true);
    }

    // Replaces the whole working copy under the same id, as opposed to the in-place setters. An
    // agent must already be loaded, because the optional is dereferenced unchecked.
    static void editDescription(AppState& state, const QString& description)
    {
        Agent copy = *state.copies().editingAgent();
        copy.description = description;
        state.copies().setEditingAgent(copy);
    }

    static AgentSession tab(PaneID pane, const std::optional<Agent>& agent = std::nullopt)
    {
        AgentSession session;
        session.id = QUuid::createUuid();
        // A tab without an agent carries its own session id here, which matches no listed agent,
        // and has no file path to find one by. That makes it a plain shell tab.
        session.agentId = agent ? agent->id : session.id;
        session.agentName = agent ? agent->name : QStringLiteral("zsh");
        if (agent)
            session.agentFilePath = agent->filePath;
        session.paneId = pane;
        return session;
    }

    QString writerFile;
    QString reviewerFile;
    QString skillFile;
};

TEST_F(AppStateSelectionTest, SelectingAnAgentKeepsAnEditorOrOrgChartInFrontAndOtherwiseShowsTheTerminal)
{
    // Each pair is the centre before the selection and the centre expected after it. The first two
    // stay; the other three give way to the terminal.
    const std::pair<CenterPane, CenterPane> cases[] = {
        {CenterPane::AgentEditor, CenterPane::AgentEditor}, {CenterPane::OrgChart, CenterPane::OrgChart},
        {CenterPane::SkillEditor, CenterPane::Terminal},    {CenterPane::FileEditor, CenterPane::Terminal},
        {CenterPane::Settings, CenterPane::Terminal},
    };
    AppState state(m_clock);
    const Agent writer = listedAgent(state, QStringLiteral("writer"));
    for (const auto& [before, after] : cases) {
        // Every round starts from a selected skill, so that choosing the agent has a skill
        // selection and a skill inspector to replace.
        state.navigation().selectSkill(state.catalogues().skills().first());
        // Set after the skill is selected, so the round starts from this centre whatever the skill
        // selection left there.
        state.panes().setCenterPane(before);
        EXPECT_EQ(state.panes().inspectorTarget(), SidePanelTarget::Skill);
        state.navigation().selectAgent(writer);
        EXPECT_EQ(state.panes().centerPane(), after) << toRaw(before).toStdString();
        EXPECT_EQ(state.catalogues().selectedAgent()->id, writer.id);
        EXPECT_FALSE(state.catalogues().selectedSkill().has_value());
        EXPECT_EQ(state.panes().inspectorTarget(), SidePanelTarget::Agent);
        EXPECT_EQ(state.copies().editingAgent()->id, writer.id);
    }
    // A pane with both selected shows the skill's inspector; with neither, none.
    state.panes().setSelectedSkillId(state.catalogues().skills().first().id);
    // The writer is still selected from the last round, so this pane now holds both ids and the
    // skill wins.
    EXPECT_EQ(state.panes().inspectorTarget(), SidePanelTarget::Skill);
    state.panes().setSelectedSkillId(std::nullopt);
    state.panes().setSelectedAgentId(std::nullopt);
    EXPECT_EQ(state.panes().inspectorTarget(), SidePanelTarget::None);
}

TEST_F(AppStateSelectionTest, OpeningAnotherAgentsEditorFirstWritesEveryPendingEdit)
{
    AppState state(m_clock);
    state.navigation().selectSkill(state.catalogues().skills().first());
    Skill skill = *state.copies().editingSkill();
    skill.description = QStringLiteral("Reads and fills PDFs");
    state.copies().setEditingSkill(skill);
    // Opening an agent's editor also writes the skill's pending copy; nothing has called for a
    // save explicitly.
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("writer")));
    EXPECT_TRUE(readBytes(skillFile).contains("Reads and fills PDFs"));

    // The description goes into the inspector's copy and the prompt into the editor text. Both
    // belong to the same file, so saving one must not write the other back to its old value.
    editDescription(state, QStringLiteral("Writes plainly"));
    typeIntoEditor(state, QStringLiteral("Write short sentences."));
    const Agent reviewer = listedAgent(state, QStringLiteral("reviewer"));
    state.navigation().showAgentEditor(reviewer);

    // Neither the inspector's edits nor the typed prompt of the agent left behind are lost.
    const QByteArray written = readBytes(writerFile);
    EXPECT_TRUE(written.contains("Writes plainly"));
    EXPECT_TRUE(written.contains("Write short sentences."));
    // The file's body is "Review." with a line break after it; the prompt is held without that
    // break.
    EXPECT_EQ(state.copies().editingAgentContent(), QStringLiteral("Review."));
    EXPECT_FALSE(state.copies().agentEditorHasChanges());
    EXPECT_EQ(state.copies().editingAgent()->id, reviewer.id);
    EXPECT_FALSE(state.editing().agentHasChanges());
    EXPECT_EQ(state.panes().agentEditorTabName(), QStringLiteral("reviewer"));
    EXPECT_EQ(state.panes().centerPane(), CenterPane::AgentEditor);

    // Reopening the same agent with the caller's older value shows what was just written, and leaves
    // nothing that a later auto-save would write back over it.
    const Agent staleReviewer = reviewer;
    typeIntoEditor(state, QStringLiteral("Review carefully."));
    // The value passed in still has the prompt "Review.", from before the typing. The typed text
    // is saved first, and the editor must then be filled from the saved agent and not from this
    // argument.
    state.navigation().showAgentEditor(staleReviewer);
    EXPECT_EQ(state.copies().editingAgentContent(), QStringLiteral("Review carefully."));
    EXPECT_FALSE(state.editing().agentHasChanges());
}

TEST_F(AppStateSelectionTest, SavingTheEditorTextLeavesUnsavedInspectorEditsPending)
{
    AppState state(m_clock);
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("writer")));
    editDescription(state, QStringLiteral("Writes plainly"));
    typeIntoEditor(state, QStringLiteral("Write short sentences."));
    // Created after the edits, so its count covers the editor save alone.
    QSignalSpy editing(&state.copies(), &WorkingCopies::editingAgentChanged);

    state.editing().saveAgentEditor();
    const QByteArray written = readBytes(writerFile);
    EXPECT_TRUE(written.contains("Write short sentences."));
    // The line break in the search text matters: "Writes" would also match "Writes plainly",
    // whereas "Writes\n" matches only the old description.
    EXPECT_TRUE(written.contains("Writes\n")) << "only the prompt is written";
    EXPECT_FALSE(state.copies().agentEditorHasChanges());
    EXPECT_EQ(state.copies().editingAgent()->description, QStringLiteral("Writes plainly"));
    // The saved prompt is carried into the inspector's copy as well. If that copy kept the old
    // prompt, saving the description later would undo the editor's save.
    EXPECT_EQ(state.copies().editingAgent()->systemPrompt, QStringLiteral("Write short sentences."));
    EXPECT_TRUE(state.editing().agentHasChanges());
    // Taking over the prompt is announced once, so views of the copy can follow it.
    EXPECT_EQ(editing.count(), 1);

    // Reverting the editor text leaves the inspector's edits alone too.
    typeIntoEditor(state, QStringLiteral("Scrap this."));
    state.editing().revertAgentEditor();
    // Reverting goes back to the prompt last saved, not to "Write well." with which the file
    // began.
    EXPECT_EQ(state.copies().editingAgentContent(), QStringLiteral("Write short sentences."));
    EXPECT_FALSE(state.copies().agentEditorHasChanges());
    EXPECT_EQ(state.copies().editingAgent()->description, QStringLiteral("Writes plainly"));
}

TEST_F(AppStateSelectionTest, EditorTextIsWrittenIntoTheAgentItWasOpenedOn)
{
    AppState state(m_clock);
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("writer")));
    const Agent reviewer = listedAgent(state, QStringLiteral("reviewer"));
    // The editor stays in front, still holding the writer's prompt.
    state.navigation().selectAgent(reviewer);
    runPostedCalls();
    EXPECT_EQ(state.panes().centerPane(), CenterPane::AgentEditor);
    EXPECT_EQ(state.copies().editingAgentContent(), QStringLiteral("Write well."));

    typeIntoEditor(state, QStringLiteral("Write for children."));
    // Closing must save to the agent the editor was opened on. Going by the current selection
    // would overwrite the reviewer's prompt with the writer's text.
    state.navigation().closeAgentEditor();
    EXPECT_TRUE(readBytes(writerFile).contains("Write for children."));
    EXPECT_FALSE(readBytes(reviewerFile).contains("Write for children."));
    EXPECT_EQ(state.copies().editingAgent()->id, reviewer.id);
    // The text is dropped with the tab, but the reviewer stays selected and loaded in the
    // inspector.
    EXPECT_FALSE(state.copies().editingAgentContent().has_value());
    EXPECT_FALSE(state.panes().agentEditorTabOpen());
    EXPECT_FALSE(state.panes().agentEditorTabName().has_value());
    EXPECT_EQ(state.panes().centerPane(), CenterPane::Terminal);
    EXPECT_EQ(state.panes().selectedAgentId(), reviewer.id);
}

TEST_F(AppStateSelectionTest, MovingTheSelectionAwayWritesTheEditorTextOnceTheMoveHasReturned)
{
    AppState state(m_clock);
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("writer")));
    typeIntoEditor(state, QStringLiteral("Write in verse."));
    // Sets the pane's selection directly instead of going through navigation, so the save is left
    // to the handler that reacts to the change.
    state.panes().setSelectedAgentId(std::nullopt);
    // Nothing is written inside the setter itself; the file changes once the posted call has run.
    EXPECT_FALSE(readBytes(writerFile).contains("Write in verse."));
    runPostedCalls();
    EXPECT_TRUE(readBytes(writerFile).contains("Write in verse."));
    EXPECT_FALSE(state.copies().agentEditorHasChanges());
    EXPECT_FALSE(state.copies().editingAgent().has_value());
}

TEST_F(AppStateSelectionTest, AFailedEditorSaveKeepsTheTextUnsavedSoTheNextAutoSaveWritesIt)
{
    AppState state(m_clock);
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("writer")));
    // A folder where the file was cannot be replaced by the new text.
    ASSERT_TRUE(QFile::remove(writerFile));
    // Making the folder depends on the file having been removed, and it must stay empty so that
    // rmdir can clear it away later.
    ASSERT_TRUE(QDir().mkdir(writerFile));
    typeIntoEditor(state, QStringLiteral("Write in verse."));
    state.editing().saveAgentEditor();
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.window().errorMessage()->startsWith(QStringLiteral("Failed to save agent: ")));
    // A failed save keeps both the flag and the text. Clearing either would make the next
    // automatic save skip the edit and lose it.
    EXPECT_TRUE(state.copies().agentEditorHasChanges());
    EXPECT_EQ(state.copies().editingAgentContent(), QStringLiteral("Write in verse."));
    EXPECT_TRUE(state.editing().agentHasChanges());

    // With the folder gone there is no file at the path at all, so the save that follows has to
    // create it anew.
    ASSERT_TRUE(QDir().rmdir(writerFile));
    // Selecting another agent is what sets off the automatic save here; the test does not call a
    // save itself.
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("reviewer")));
    EXPECT_TRUE(readBytes(writerFile).contains("Write in verse."));
}

TEST_F(AppStateSelectionTest, SelectingATabFocusesItsPaneAndSelectsItsAgent)
{
    AppState state(m_clock);
    const Agent writer = listedAgent(state, QStringLiteral("writer"));
    const Agent reviewer = listedAgent(state, QStringLiteral("reviewer"));
    state.navigation().openSecondaryPane();
    const AgentSession writerTab = tab(PaneID::Primary, writer);
    const AgentSession shellTab = tab(PaneID::Secondary);
    AgentSession creationTab = tab(PaneID::Secondary);
    // This tab also has no matching agent. The flag is what separates it from the shell tab, whose
    // selection clears the pane's agent further down.
    creationTab.isCreationSession = true;
    const AgentSession reviewerTab = tab(PaneID::Secondary, reviewer);
    state.sessionTabs().setActiveSessions({writerTab, shellTab, creationTab, reviewerTab});
    ASSERT_EQ(state.panes().activePaneId(), PaneID::Secondary);

    // The secondary pane is active, so this has to move the focus to the tab's own pane as well as
    // select the tab.
    state.navigation().selectSession(writerTab.id);
    runPostedCalls();
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary);
    EXPECT_EQ(state.panes().primaryPane().selectedSessionId, writerTab.id);
    EXPECT_EQ(state.panes().primaryPane().selectedAgentId, writer.id);
    EXPECT_EQ(state.panes().primaryPane().centerPane, CenterPane::Terminal);
    EXPECT_EQ(state.copies().editingAgent()->id, writer.id);

    // The creation tab changes neither the selected agent nor the editing copy.
    updatePane(state, PaneID::Secondary, [&](PaneState& pane) { pane.selectedAgentId = reviewer.id; });
    state.navigation().selectSession(creationTab.id);
    runPostedCalls();
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Secondary);
    EXPECT_EQ(state.panes().secondaryPane()->selectedSessionId, creationTab.id);
    EXPECT_EQ(state.panes().secondaryPane()->selectedAgentId, reviewer.id);
    // The focus moved to a pane whose agent is the reviewer, and still the copy was not reloaded,
    // because the tab was a creation tab.
    EXPECT_EQ(state.copies().editingAgent()->id, writer.id);

    // After a reload the ids are new: a tab that still carries the old one finds its agent by its file.
    state.catalogues().reloadAgents();
    ASSERT_NE(listedAgent(state, QStringLiteral("reviewer")).id, reviewer.id);
    // The local reviewer value keeps its id from before the reload, so the tab built from it can
    // be matched by its file path but not by its id.
    const AgentSession staleTab = tab(PaneID::Secondary, reviewer);
    state.sessionTabs().setActiveSessions(QList<AgentSession>(state.sessionTabs().activeSessions()) << staleTab);
    state.navigation().selectSession(staleTab.id);
    runPostedCalls();
    // Compared by path, since the id held by the test is out of date.
    EXPECT_EQ(state.catalogues().selectedAgent()->filePath, reviewerFile);
    EXPECT_EQ(state.copies().editingAgent()->filePath, reviewerFile);

    // A shell tab has no agent: the pane's agent is cleared, and with it the copy.
    state.navigation().selectSession(shellTab.id);
    runPostedCalls();
    EXPECT_FALSE(state.panes().selectedAgentId().has_value());
    EXPECT_FALSE(state.copies().editingAgent().has_value());

    // An unknown id does nothing.
    state.navigation().selectSession(QUuid::createUuid());
    // The selection stays on the shell tab, the last one that was found.
    EXPECT_EQ(state.panes().selectedSessionId(), shellTab.id);
}

TEST_F(AppStateSelectionTest, TheScheduleEditorSelectsTheFirstAgentOfItsNameAndClosesWithoutSaving)
{
    // A second agent is also called "writer", in another file, so the name alone is ambiguous.
    writeHomeFile(QStringLiteral(".claude/agents/writer-two.md"), "---\nname: writer\ndescription: Twin\n---\nTwin.\n");
    AppState state(m_clock);
    std::optional<Agent> firstWriter;
    // The expected agent is taken from the catalogue's own order, so the test does not rely on
    // which of the two files is listed first.
    for (const Agent& listed : state.catalogues().agents()) {
        if (listed.name == QStringLiteral("writer") && !firstWriter)
            firstWriter = listed;
    }
    ASSERT_TRUE(firstWriter.has_value());

    // A trigger and a skill are put in place beforehand, so that the schedule editor has something
    // to clear on opening.
    state.panes().setEditingCloudTrigger(CloudTrigger {QStringLiteral("trigger-1")});
    state.navigation().selectSkill(state.catalogues().skills().first());
    AgentSchedule schedule;
    schedule.agentName = QStringLiteral("writer");
    state.navigation().showScheduleEditor(schedule);
    runPostedCalls();
    EXPECT_EQ(state.panes().editingSchedule(), schedule);
    EXPECT_FALSE(state.panes().editingCloudTrigger().has_value()) << "a trigger shown before gives way to the schedule";
    EXPECT_TRUE(state.panes().scheduleEditorTabOpen());
    EXPECT_EQ(state.panes().scheduleEditorTabName(), QStringLiteral("writer"));
    EXPECT_EQ(state.panes().centerPane(), CenterPane::ScheduleEditor);
    EXPECT_FALSE(state.panes().selectedSkillId().has_value());
    EXPECT_EQ(state.panes().selectedAgentId(), firstWriter->id);
    EXPECT_EQ(state.copies().editingAgent()->id, firstWriter->id) << "loaded by the selection-change handler";

    editDescription(state, QStringLiteral("Unsaved"));
    // The file is compared byte for byte around the closing, which shows that the unsaved
    // description was not written. Closing the agent or skill editor does write pending edits.
    const QByteArray before = readBytes(firstWriter->filePath);
    // Sets a trigger while the schedule is still being edited, so closing has both to clear.
    state.panes().setEditingCloudTrigger(CloudTrigger {QStringLiteral("trigger-2")});
    state.navigation().closeScheduleEditor();
    EXPECT_EQ(readBytes(firstWriter->filePath), before);
    EXPECT_FALSE(state.panes().editingSchedule().has_value());
    EXPECT_FALSE(state.panes().editingCloudTrigger().has_value());
    EXPECT_FALSE(state.panes().scheduleEditorTabOpen());
    EXPECT_FALSE(state.panes().scheduleEditorTabName().has_value());
    EXPECT_EQ(state.panes().centerPane(), CenterPane::Terminal);

    // A schedule of an agent that is not loaded opens with no agent selected.
    schedule.agentName = QStringLiteral("nobody");
    state.navigation().showScheduleEditor(schedule);
    // The selection is cleared by the call itself; the writer selected before must not stay behind
    // as if the schedule were his.
    EXPECT_FALSE(state.panes().selectedAgentId().has_value());
}

TEST_F(AppStateSelectionTest, ClosingTheSkillEditorWritesAChangedSkillAndLetsTheCentreGoOnlyWhenShown)
{
    AppState state(m_clock);
    const Skill pdf = state.catalogues().skills().first();
    // The first round closes the skill editor while it is in front, the second while the org chart
    // is shown in its place.
    for (const CenterPane shown : {CenterPane::SkillEditor, CenterPane::OrgChart}) {
        state.navigation().selectSkill(pdf);
        state.panes().setViewingBundledFileURL(QUrl::fromLocalFile(home() + QStringLiteral("/.claude/skills/pdf/ref.md")));
        state.panes().setCenterPane(shown);
        Skill edited = *state.copies().editingSkill();
        // The centre's name makes the text different in each round. With the same text the second
        // round would pass on what the first had written.
        edited.description = QStringLiteral("Reads PDFs, shown ") + toRaw(shown);
        state.copies().setEditingSkill(edited);

        state.navigation().closeSkillEditor();
        EXPECT_TRUE(readBytes(skillFile).contains(edited.description.toUtf8()));
        EXPECT_FALSE(state.panes().skillEditorTabOpen());
        EXPECT_FALSE(state.panes().skillEditorTabName().has_value());
        EXPECT_FALSE(state.panes().selectedSkillId().has_value());
        EXPECT_FALSE(state.copies().editingSkill().has_value());
        EXPECT_FALSE(state.panes().viewingBundledFileURL().has_value());
        // From the skill editor the centre falls back to the terminal; the org chart stays where
        // it is.
        EXPECT_EQ(state.panes().centerPane(), shown == CenterPane::SkillEditor ? CenterPane::Terminal : shown);
    }
}

TEST_F(AppStateSelectionTest, EditingCopiesAnnounceInPlaceChangesAndOtherSubjectsButNotAChangedWholeCopy)
{
    AppState state(m_clock);
    QSignalSpy editing(&state.copies(), &WorkingCopies::editingAgentChanged);
    QSignalSpy skillEditing(&state.copies(), &WorkingCopies::editingSkillChanged);
    QSignalSpy content(&state.copies(), &WorkingCopies::editingAgentContentChanged);
    const Agent writer = listedAgent(state, QStringLiteral("writer"));
    // Going from no agent to the writer is a change of subject and gives the first signal.
    state.copies().setEditingAgent(writer);
    editDescription(state, QStringLiteral("Writes plainly"));
    // Replacing the copy by a changed one with the same id sends no signal, so the count stays at
    // one although the description is new.
    EXPECT_EQ(editing.count(), 1);
    state.copies().setAgentRawCommand(QString());
    // A setter that changes one field in place does announce itself, which brings the count to
    // two.
    EXPECT_EQ(editing.count(), 2);
    EXPECT_TRUE(state.editing().agentHasChanges());
    state.copies().setEditingAgent(std::nullopt);
    // With no copy loaded there is nothing to rename. The third signal comes from clearing the
    // copy just before, and this call adds none.
    state.copies().setAgentName(QStringLiteral("never"));
    EXPECT_EQ(editing.count(), 3);

    state.copies().setEditingSkill(state.catalogues().skills().first());
    state.copies().setSkillContent(QStringLiteral("Use it twice."));
    // The skill's copy follows the same rule: one signal for the new subject and one for the
    // change in place.
    EXPECT_EQ(skillEditing.count(), 2);
    EXPECT_TRUE(state.editing().skillHasChanges());

    state.copies().setEditingAgentContent(QStringLiteral("Draft"));
    state.copies().setEditingAgentContent(QStringLiteral("Draft"));
    // Setting equal text again is not a change, so the two calls give one signal.
    EXPECT_EQ(content.count(), 1);

    // Editor text that belongs to no agent (none opened, none selected) has nowhere to go.
    state.copies().setAgentEditorHasChanges(true);
    state.editing().saveAgentEditor();
    // The flag stays set because nothing was written; clearing it would claim a save that did not
    // happen.
    EXPECT_TRUE(state.copies().agentEditorHasChanges());
    EXPECT_FALSE(readBytes(writerFile).contains("Draft"));

    // A copy of an agent that is no longer listed never counts as changed and is never written.
    Agent unlisted = writer;
    // Only the id is new. The file path still leads to the writer's file, so a save that went by
    // path alone would show up in the last check.
    unlisted.id = QUuid::createUuid();
    unlisted.description = QStringLiteral("From before a reload");
    state.copies().setEditingAgent(unlisted);
    EXPECT_FALSE(state.editing().agentHasChanges());
    // Selecting another agent normally writes the pending copy first, which makes it the step at
    // which an outdated copy could reach the file.
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("reviewer")));
    EXPECT_FALSE(readBytes(writerFile).contains("From before a reload"));
}
