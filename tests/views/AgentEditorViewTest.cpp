/*
 * Checks the agent prompt editor against real agent files: loading, typing, saving, reverting,
 * changes on disk and translated texts. A test builds a state and a view over it, then opens an
 * agent through navigation(). The prompt goes from the file into the editor, and Save or Ctrl+S
 * writes it back. The working copies hold the unsaved flag that the buttons follow. Tests that
 * depend on file watching use startStore() and wait with advanceUntil(); the others build an
 * AppState directly.
 */
#include "AppStateFixture.h"
#include "agenteditor/AgentEditorBar.h"
#include "agenteditor/AgentEditorView.h"
#include "editor/SyntaxHighlightTextView.h"
#include "controls/ElidedLabel.h"
#include "alerts/FileConflictAlert.h"
#include "language/L10nEnvironment.h"
#include "PanesState.h"
#include "WorkingCopies.h"
#include "Navigation.h"
#include "WindowState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// User agents "writer" (an empty prompt) and "reviewer".
class AgentEditorViewTest : public AppStateFixture {
protected:
    // The agent files are written before a test builds its state, so both agents can be found in
    // the catalogues right away.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        writerFile = writeHomeFile(QStringLiteral(".claude/agents/writer.md"), "---\nname: writer\n---\n");
        reviewerFile = writeHomeFile(QStringLiteral(".claude/agents/reviewer.md"),
                                     "---\nname: reviewer\n---\nReview.\n");
    }

    QString writerFile;
    QString reviewerFile;
};

namespace {

// Adds a line at the end of the file in place, as another program would.
void appendOutside(const QString& path, const QByteArray& line)
{
    QFile file(path);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The file is closed when it goes out of scope, which flushes the line to disk before the
    // helper returns.
    file.write(line);
}

}  // namespace

TEST_F(AgentEditorViewTest, AnEmptyPromptIsLoadedTextAndShowsTheEditor)
{
    AppState state(m_clock);
    AgentEditorView view(state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing());
    EXPECT_TRUE(view.isShowingEmptyState());
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("writer")));
    EXPECT_FALSE(view.isShowingEmptyState());
    // Only the text after the front matter goes into the editor, and writer has none.
    EXPECT_TRUE(view.editor()->toPlainText().isEmpty());
    EXPECT_EQ(view.editor()->placeholderText(), QStringLiteral("Write this agent's system prompt in Markdown..."));
    EXPECT_EQ(view.editor()->language(), QStringLiteral("Markdown"));
    EXPECT_EQ(view.bar()->nameLabel()->text(), QStringLiteral("writer"));
    EXPECT_EQ(view.bar()->pathLabel()->text(), writerFile);
}

TEST_F(AgentEditorViewTest, ButtonsFollowUnsavedTextFromTheFirstKeystrokeToSaveOrRevert)
{
    AppState state(m_clock);
    AgentEditorView view(state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing());
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    QPushButton* save = view.bar()->saveButton();
    QPushButton* revert = view.bar()->revertButton();
    // Colouring the text, which happens later, is no edit.
    view.show();
    // Gives the delayed colouring its chance to run; without this the checks below would pass
    // before it could do any harm.
    QApplication::processEvents();
    EXPECT_FALSE(state.copies().agentEditorHasChanges());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(revert->isEnabled());

    view.editor()->moveCursor(QTextCursor::End);
    // Typed as key events, so the flag has to come from the editor's own handling of input.
    QTest::keyClicks(view.editor(), QStringLiteral(" Twice."));
    EXPECT_TRUE(state.copies().agentEditorHasChanges());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(revert->isEnabled());
    revert->click();
    // The file ends in a newline that the editor does not show: "Review.\n" is loaded as
    // "Review.".
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("Review."));
    EXPECT_FALSE(save->isEnabled());

    // The cursor is at the start after the revert, so the typed text lands in front and gives "Now
    // Review.".
    QTest::keyClicks(view.editor(), QStringLiteral("Now "));
    save->click();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(readBytes(reviewerFile).contains("Now Review."));
}

TEST_F(AgentEditorViewTest, SaveAfterTheSelectionMovedWritesOnlyTheLoadedAgent)
{
    AppState state(m_clock);
    AgentEditorView view(state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing());
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    // Only the selection moves here. Without showAgentEditor the editor keeps the reviewer's text.
    state.panes().setSelectedAgentId(listedAgent(state, QStringLiteral("writer")).id);
    // Work queued by the selection change has to run first, or a late switch to writer would go
    // unnoticed.
    AppStateFixture::runPostedCalls();
    // The bar keeps naming the agent the text belongs to.
    EXPECT_EQ(view.bar()->nameLabel()->text(), QStringLiteral("reviewer"));
    view.editor()->setPlainText(QStringLiteral("Review twice."));
    view.bar()->saveButton()->click();
    EXPECT_TRUE(readBytes(reviewerFile).contains("Review twice."));
    // Saving by the current selection would put the reviewer's prompt into writer's file.
    EXPECT_FALSE(readBytes(writerFile).contains("Review twice."));
}

TEST_F(AgentEditorViewTest, AFailedSaveKeepsTheTextUnsaved)
{
    AppState state(m_clock);
    AgentEditorView view(state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing());
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    ASSERT_TRUE(QFile::remove(reviewerFile));
    // A folder with the file's name makes the write fail whatever permissions the test runs with,
    // which a read-only file would not do for a privileged user.
    ASSERT_TRUE(QDir().mkdir(reviewerFile));
    view.editor()->setPlainText(QStringLiteral("Review twice."));
    view.bar()->saveButton()->click();
    EXPECT_TRUE(state.window().errorMessage().has_value());
    // The text is still nowhere but in the editor, so the flag and the button must stay on for
    // another attempt.
    EXPECT_TRUE(state.copies().agentEditorHasChanges());
    EXPECT_TRUE(view.bar()->saveButton()->isEnabled());
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("Review twice."));
}

TEST_F(AgentEditorViewTest, LineNumbersAndWrappingFollowTheEditorPreferences)
{
    AppState state(m_clock);
    AgentEditorView view(state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing());
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    // The preferences change while the view is open, so reading them once at construction is not
    // enough.
    state.editorPreferences().setShowLineNumbers(true);
    state.editorPreferences().setWordWrap(false);
    EXPECT_TRUE(view.editor()->showLineNumbers());
    EXPECT_GT(view.editor()->lineNumberAreaWidth(), 0);
    EXPECT_FALSE(view.editor()->wordWrap());
    state.editorPreferences().setShowLineNumbers(false);
    state.editorPreferences().setWordWrap(true);
    EXPECT_FALSE(view.editor()->showLineNumbers());
    // With the numbers off the area must give up its width, or an empty strip would remain beside
    // the text.
    EXPECT_EQ(view.editor()->lineNumberAreaWidth(), 0);
    EXPECT_TRUE(view.editor()->wordWrap());
}

TEST_F(AgentEditorViewTest, TheEditorFollowsItsFileOnDiskAndAsksFirstWhenItHoldsEdits)
{
    // The started store watches the files, and this test depends on that.
    AppState& state = startStore();
    AgentEditorView view(state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing());
    // The alert is built next to the view and has a box only while there is a conflict to ask
    // about.
    FileConflictAlert alert(state.fileTabs(), state.files(), &view);
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    QPushButton* save = view.bar()->saveButton();

    // Saved, reloaded from the watchers, then edited and saved again: each save writes.
    for (const QString& typed : {QStringLiteral("One "), QStringLiteral("Two ")}) {
        // Both rounds type at the start, so the text becomes "One Review." and then "Two One
        // Review.".
        view.editor()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(view.editor(), typed);
        ASSERT_TRUE(save->isEnabled()) << typed.toStdString();
        save->click();
        EXPECT_TRUE(readBytes(reviewerFile).contains(typed.toUtf8())) << typed.toStdString();
        // Reading the file again gives the agent a new id, so a changed id shows that the reload
        // after the save is done. Typing on without this wait would race with that reload.
        const QUuid before = listedAgent(state, QStringLiteral("reviewer")).id;
        ASSERT_TRUE(advanceUntil([&] { return listedAgent(state, QStringLiteral("reviewer")).id != before; }));
    }
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("Two One Review."));
    EXPECT_EQ(alert.box(), nullptr) << "its own saves are no change from outside";

    // Without edits, a line added from outside comes into the editor.
    appendOutside(reviewerFile, "Pulled.\n");
    ASSERT_TRUE(advanceUntil([&] { return view.editor()->toPlainText().contains(QStringLiteral("Pulled.")); }));
    EXPECT_FALSE(state.copies().agentEditorHasChanges());

    // With edits, the user is asked; Reload takes the file, Keep My Changes keeps the text to save.
    view.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view.editor(), QStringLiteral(" Mine."));
    appendOutside(reviewerFile, "Theirs.\n");
    ASSERT_TRUE(advanceUntil([&] { return alert.box() != nullptr; }));
    EXPECT_EQ(alert.box()->windowTitle(), QStringLiteral("File Changed on Disk"));
    alert.reloadButton()->click();
    // The answer takes effect through a queued call, which has to run before the text is read.
    runPostedCalls();
    // Reload takes the file as it is, so " Mine." is gone and both outside lines are there.
    EXPECT_TRUE(view.editor()->toPlainText().endsWith(QStringLiteral("Pulled.\nTheirs.")));
    EXPECT_FALSE(state.copies().agentEditorHasChanges());

    view.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view.editor(), QStringLiteral(" Mine."));
    appendOutside(reviewerFile, "Again.\n");
    ASSERT_TRUE(advanceUntil([&] { return alert.box() != nullptr; }));
    alert.keepButton()->click();
    runPostedCalls();
    ASSERT_TRUE(save->isEnabled());
    save->click();
    // Keeping the edits lets the save replace what is on disk: "Again." is lost and the kept text
    // is written with its final newline put back.
    EXPECT_TRUE(readBytes(reviewerFile).endsWith("Theirs. Mine.\n"));
}

TEST_F(AgentEditorViewTest, AFileDeletedUnderUnsavedTextIsSaidAndSaveWritesItBack)
{
    AppState& state = startStore();
    AgentEditorView view(state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing());
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("writer")));
    ASSERT_TRUE(QFile::remove(writerFile));
    // The editor holds no edits, so nothing is lost when the tab goes.
    ASSERT_TRUE(advanceUntil([&] { return !state.panes().agentEditorTabOpen(); })) << "a clean editor closes with its agent";

    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    // Typed at the start of the loaded text, which makes it "Kept. Review.".
    QTest::keyClicks(view.editor(), QStringLiteral("Kept. "));
    ASSERT_TRUE(QFile::remove(reviewerFile));
    // With unsaved text the deletion leads to a message and an open tab, because the editor now
    // holds the only copy.
    ASSERT_TRUE(advanceUntil([&] { return state.window().errorMessage().has_value(); }));
    EXPECT_TRUE(state.window().errorMessage()->contains(QStringLiteral("no longer exists"))) << state.window().errorMessage()->toStdString();
    EXPECT_TRUE(state.panes().agentEditorTabOpen());
    view.bar()->saveButton()->click();
    // The save has to create the file anew and not just update one that exists.
    EXPECT_TRUE(readBytes(reviewerFile).contains("Kept. Review."));
    EXPECT_FALSE(state.copies().agentEditorHasChanges());
}

TEST_F(AgentEditorViewTest, CtrlSSavesThePromptWhileTheEditorHasTheFocus)
{
    AppState state(m_clock);
    AgentEditorView view(state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing());
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    view.show();
    QApplication::setActiveWindow(&view);
    // The shortcut depends on an active window and a focused editor, so the test waits for the
    // first before it sets the second.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.editor()->setFocus();
    view.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view.editor(), QStringLiteral(" Twice."));
    QTest::keyClick(view.editor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(state.copies().agentEditorHasChanges());
    EXPECT_TRUE(readBytes(reviewerFile).contains("Review. Twice."));
}

TEST_F(AgentEditorViewTest, AnEditorBuiltBeforeItJoinsAJapaneseWindowSpeaksJapanese)
{
    AppState state(m_clock);
    QWidget window;
    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    // The pane builds its editor on its own and places it afterwards.
    auto* view = new AgentEditorView(state.copies(), state.catalogues(), state.panes(), state.editorPreferences(), state.editing());
    // The view was made without a parent and so outside the window's language; joining the window
    // has to translate texts that are already set. The window also becomes its owner and deletes
    // it.
    view->setParent(&window);
    state.navigation().showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    window.show();
    // Handles the events that joining and showing the window have queued before the texts are
    // read.
    QApplication::processEvents();
    EXPECT_EQ(view->bar()->saveButton()->text(), "保存");
    EXPECT_EQ(view->bar()->revertButton()->text(), "元に戻す");
    EXPECT_EQ(view->editor()->placeholderText(), "このエージェントのシステムプロンプトをMarkdownで記述...");
}
