#pragma once

#include <QWidget>

class AgentEditorBar;
class AppState;
class QLabel;
class QStackedWidget;
class SyntaxHighlightTextView;

// The centre pane that edits an agent's system prompt as highlighted Markdown, over a bar that names
// the agent and offers Revert and Save. With no text loaded it shows an empty state. The text, its
// unsaved mark and the agent it belongs to live in the store.
class AgentEditorView : public QWidget {
    Q_OBJECT
public:
    explicit AgentEditorView(AppState& store, QWidget* parent = nullptr);

    bool isShowingEmptyState() const;
    SyntaxHighlightTextView* editor() const { return m_editor; }
    AgentEditorBar* bar() const { return m_bar; }

private:
    QWidget* buildEmptyState();
    void retranslate();
    void refresh();
    void applyPreferences();

    AppState& m_store;
    QStackedWidget* m_pages;
    QWidget* m_editorPage;
    SyntaxHighlightTextView* m_editor;
    AgentEditorBar* m_bar;
    QWidget* m_emptyState = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptyHint = nullptr;
};
