#include "AppStateFixture.h"
#include "ElidedLabel.h"
#include "L10nEnvironment.h"
#include "agenteditor/AgentEditorBar.h"
#include "agenteditor/AgentEditorView.h"
#include "editor/SyntaxHighlightTextView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// User agents "writer" (an empty prompt) and "reviewer".
class AgentEditorViewTest : public AppStateFixture {
protected:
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

TEST_F(AgentEditorViewTest, AnEmptyPromptIsLoadedTextAndShowsTheEditor)
{
    AppState state(m_clock);
    AgentEditorView view(state);
    EXPECT_TRUE(view.isShowingEmptyState());
    state.showAgentEditor(listedAgent(state, QStringLiteral("writer")));
    EXPECT_FALSE(view.isShowingEmptyState());
    EXPECT_TRUE(view.editor()->toPlainText().isEmpty());
    EXPECT_EQ(view.editor()->placeholderText(), QStringLiteral("Write this agent's system prompt in Markdown..."));
    EXPECT_EQ(view.editor()->language(), QStringLiteral("Markdown"));
    EXPECT_EQ(view.bar()->nameLabel()->text(), QStringLiteral("writer"));
    EXPECT_EQ(view.bar()->pathLabel()->text(), writerFile);
}

TEST_F(AgentEditorViewTest, ButtonsFollowUnsavedTextFromTheFirstKeystrokeToSaveOrRevert)
{
    AppState state(m_clock);
    AgentEditorView view(state);
    state.showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    QPushButton* save = view.bar()->saveButton();
    QPushButton* revert = view.bar()->revertButton();
    // Colouring the text, which happens later, is no edit.
    view.show();
    QApplication::processEvents();
    EXPECT_FALSE(state.agentEditorHasChanges());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(revert->isEnabled());

    view.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view.editor(), QStringLiteral(" Twice."));
    EXPECT_TRUE(state.agentEditorHasChanges());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(revert->isEnabled());
    revert->click();
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("Review."));
    EXPECT_FALSE(save->isEnabled());

    QTest::keyClicks(view.editor(), QStringLiteral("Now "));
    save->click();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(readBytes(reviewerFile).contains("Now Review."));
}

TEST_F(AgentEditorViewTest, SaveAfterTheSelectionMovedWritesOnlyTheLoadedAgent)
{
    AppState state(m_clock);
    AgentEditorView view(state);
    state.showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    state.setSelectedAgentId(listedAgent(state, QStringLiteral("writer")).id);
    AppStateFixture::runPostedCalls();
    // The bar keeps naming the agent the text belongs to.
    EXPECT_EQ(view.bar()->nameLabel()->text(), QStringLiteral("reviewer"));
    view.editor()->setPlainText(QStringLiteral("Review twice."));
    view.bar()->saveButton()->click();
    EXPECT_TRUE(readBytes(reviewerFile).contains("Review twice."));
    EXPECT_FALSE(readBytes(writerFile).contains("Review twice."));
}

TEST_F(AgentEditorViewTest, AFailedSaveKeepsTheTextUnsaved)
{
    AppState state(m_clock);
    AgentEditorView view(state);
    state.showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    ASSERT_TRUE(QFile::remove(reviewerFile));
    ASSERT_TRUE(QDir().mkdir(reviewerFile));
    view.editor()->setPlainText(QStringLiteral("Review twice."));
    view.bar()->saveButton()->click();
    EXPECT_TRUE(state.errorMessage().has_value());
    EXPECT_TRUE(state.agentEditorHasChanges());
    EXPECT_TRUE(view.bar()->saveButton()->isEnabled());
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("Review twice."));
}

TEST_F(AgentEditorViewTest, LineNumbersAndWrappingFollowTheEditorPreferences)
{
    AppState state(m_clock);
    AgentEditorView view(state);
    state.showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    state.editorPreferences().setShowLineNumbers(true);
    state.editorPreferences().setWordWrap(false);
    EXPECT_TRUE(view.editor()->showLineNumbers());
    EXPECT_GT(view.editor()->lineNumberAreaWidth(), 0);
    EXPECT_FALSE(view.editor()->wordWrap());
    state.editorPreferences().setShowLineNumbers(false);
    state.editorPreferences().setWordWrap(true);
    EXPECT_FALSE(view.editor()->showLineNumbers());
    EXPECT_EQ(view.editor()->lineNumberAreaWidth(), 0);
    EXPECT_TRUE(view.editor()->wordWrap());
}

TEST_F(AgentEditorViewTest, CtrlSSavesThePromptWhileTheEditorHasTheFocus)
{
    AppState state(m_clock);
    AgentEditorView view(state);
    state.showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.editor()->setFocus();
    view.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view.editor(), QStringLiteral(" Twice."));
    QTest::keyClick(view.editor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(state.agentEditorHasChanges());
    EXPECT_TRUE(readBytes(reviewerFile).contains("Review. Twice."));
}

TEST_F(AgentEditorViewTest, AnEditorBuiltBeforeItJoinsAJapaneseWindowSpeaksJapanese)
{
    AppState state(m_clock);
    QWidget window;
    L10nEnvironment::set(&window, L10n {AppLanguage::Ja});
    // The pane builds its editor on its own and places it afterwards.
    auto* view = new AgentEditorView(state);
    view->setParent(&window);
    state.showAgentEditor(listedAgent(state, QStringLiteral("reviewer")));
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(view->bar()->saveButton()->text(), "保存");
    EXPECT_EQ(view->bar()->revertButton()->text(), "元に戻す");
    EXPECT_EQ(view->editor()->placeholderText(), "このエージェントのシステムプロンプトをMarkdownで記述...");
}
