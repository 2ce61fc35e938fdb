/*
 * Checks which piece of unsaved work the menu's save command acts on, and when that command is
 * available. Each test builds an AppState over definition files in the fixture's home folder, puts
 * something in the centre pane, makes edits through the working copies and then calls
 * saveFromMenu. The results are read back from the change flags, from the files' bytes or from an
 * emitted signal. A file tab in front comes before the inspector's copies, and a skill's bundled
 * file in front comes before the skill itself.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "FileTabsState.h"


#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"
#include "Navigation.h"
// Supplies one user agent and one user skill, both valid enough to be listed, and keeps their
// paths so that tests can read back what a save wrote.
class AppStateSaveCommandTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because writeHomeFile writes into the home folder that the
        // fixture provides.
        AppStateFixture::SetUp();
        agentFile = writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                                  "---\nname: reviewer\ndescription: Reviews\n---\nReview the code.\n");
        skillFile = writeHomeFile(QStringLiteral(".claude/skills/tidy/SKILL.md"),
                                  "---\nname: tidy\ndescription: Tidies\n---\nTidy up.\n");
    }

    static Skill listedSkill(const AppState& state)
    {
        // A wrong count is reported without stopping the test; value(0) then gives a default Skill
        // for an empty list instead of reading past its end.
        EXPECT_EQ(state.catalogues().skills().size(), 1);
        return state.catalogues().skills().value(0);
    }

    QString agentFile;
    QString skillFile;
};

TEST_F(AppStateSaveCommandTest, SaveCanActOnEditsOrOnAFileTabInFront)
{
    const QString path = writeHomeFile(QStringLiteral("clean.txt"), "text\n");
    AppState state(m_clock);
    EXPECT_FALSE(state.editing().canSaveFromMenu()) << "nothing to save";

    const OpenFile clean = makeOpenFile(path, QStringLiteral("text\n"), false);
    state.fileTabs().setOpenFiles({clean});
    EXPECT_FALSE(state.editing().canSaveFromMenu()) << "a tab that is not in front";
    // Being listed is not enough. The pane must both select the file's id and show the file editor
    // before the command applies to the tab.
    updatePane(state, PaneID::Primary, [&](PaneState& pane) {
        pane.selectedFileId = clean.id;
        pane.centerPane = CenterPane::FileEditor;
    });
    EXPECT_TRUE(state.editing().canSaveFromMenu()) << "a file tab in front takes the command, changed or not";

    // With the terminal in the centre the file tab no longer counts, so the answer here comes from
    // the agent editor's change flag.
    state.panes().setCenterPane(CenterPane::Terminal);
    state.copies().setAgentEditorHasChanges(true);
    EXPECT_TRUE(state.editing().canSaveFromMenu());
}

TEST_F(AppStateSaveCommandTest, AFileTabInFrontTakesTheCommandAndIsWrittenOnlyWhenChanged)
{
    const QString path = writeHomeFile(QStringLiteral("notes.md"), "old\n");
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("reviewer")));
    runPostedCalls();
    // This inspector edit stays pending through both saves below and acts as the witness: if the
    // command fell through to the agent, agentHasChanges would turn false.
    state.copies().setAgentDescription(QStringLiteral("Reviews closely"));
    ASSERT_TRUE(state.editing().agentHasChanges());

    OpenFile file = makeOpenFile(path, QStringLiteral("old\n"), false);
    state.fileTabs().setOpenFiles({file});
    updatePane(state, PaneID::Primary, [&](PaneState& pane) {
        pane.selectedFileId = file.id;
        pane.centerPane = CenterPane::FileEditor;
    });
    state.editing().saveFromMenu();
    EXPECT_TRUE(state.editing().agentHasChanges()) << "a clean file tab in front still takes the command";

    // The local value is changed and the list set again under the same id, so the pane's selection
    // still points at the tab.
    file.content = QStringLiteral("new\n");
    file.hasChanges = true;
    state.fileTabs().setOpenFiles({file});
    state.editing().saveFromMenu();
    EXPECT_EQ(readBytes(path), QByteArray("new\n"));
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);
    EXPECT_TRUE(state.editing().agentHasChanges());
}

TEST_F(AppStateSaveCommandTest, WithoutAFileTabTheInspectorsCopyIsSaved)
{
    AppState state(m_clock);
    state.navigation().selectAgent(listedAgent(state, QStringLiteral("reviewer")));
    // Work queued by the selection is run before the edit, so that it cannot arrive later and
    // disturb the copy.
    runPostedCalls();
    state.copies().setAgentDescription(QStringLiteral("Reviews closely"));
    ASSERT_TRUE(state.editing().canSaveFromMenu());
    state.editing().saveFromMenu();
    EXPECT_FALSE(state.editing().agentHasChanges());
    EXPECT_TRUE(readBytes(agentFile).contains("Reviews closely"));

    // The agent was saved just above and has nothing pending, so the next save can be judged on
    // the skill's copy alone.
    state.navigation().selectSkill(listedSkill(state));
    runPostedCalls();
    state.copies().setSkillDescription(QStringLiteral("Tidies everything"));
    ASSERT_TRUE(state.editing().skillHasChanges());
    state.editing().saveFromMenu();
    EXPECT_FALSE(state.editing().skillHasChanges());
    EXPECT_TRUE(readBytes(skillFile).contains("Tidies everything"));
}

TEST_F(AppStateSaveCommandTest, TheAgentEditorInFrontHasItsTextSaved)
{
    AppState state(m_clock);
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    runPostedCalls();
    ASSERT_EQ(state.panes().centerPane(), CenterPane::AgentEditor);
    // Text and change flag are set separately, as an editor would do it; the flag is what the test
    // later expects the save to clear.
    state.copies().setEditingAgentContent(QStringLiteral("Review every line.\n"));
    state.copies().setAgentEditorHasChanges(true);
    ASSERT_TRUE(state.editing().canSaveFromMenu());

    state.editing().saveFromMenu();
    EXPECT_FALSE(state.copies().agentEditorHasChanges());
    EXPECT_TRUE(readBytes(agentFile).contains("Review every line."));
}

TEST_F(AppStateSaveCommandTest, ASkillsOtherFileInFrontIsAskedToSaveItselfAndTheSkillCopyWaits)
{
    const QString script = writeHomeFile(QStringLiteral(".claude/skills/tidy/run.sh"), "echo\n");
    AppState state(m_clock);
    state.navigation().selectSkill(listedSkill(state));
    state.copies().setSkillDescription(QStringLiteral("Tidies more"));
    QList<QUrl> requested;
    // The connection has no receiver object, so the lambda runs directly inside the emit and the
    // list is filled by the time saveFromMenu returns.
    QObject::connect(&state.editing(), &DefinitionEditing::saveBundledSkillFileRequested, [&](const QUrl& url) { requested << url; });

    // The script is a second file of the skill's folder. Saving it is handed on as a signal with
    // its URL, while the skill's edited description stays pending.
    state.panes().setViewingBundledFileURL(QUrl::fromLocalFile(script));
    EXPECT_TRUE(state.editing().canSaveFromMenu());
    state.editing().saveFromMenu();
    EXPECT_EQ(requested, QList<QUrl> {QUrl::fromLocalFile(script)});
    EXPECT_TRUE(state.editing().skillHasChanges()) << "the skill's own file is not the one in front";

    state.panes().setCenterPane(CenterPane::Terminal);
    EXPECT_FALSE(state.editing().activeBundledFileURL()) << "only while the skill editor is the pane's centre";
    state.editing().saveFromMenu();
    // Still one request: the second save came with the terminal in front and asked for no bundled
    // file.
    EXPECT_EQ(requested.size(), 1);
}
