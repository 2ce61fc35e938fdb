#pragma once

#include <QWidget>

class AgentEditorBar;
class Catalogues;
class DefinitionEditing;
class EditorPreferences;
class PanesState;
class WorkingCopies;
class QLabel;
class QStackedWidget;
class SyntaxHighlightTextView;

// The centre pane that edits an agent's system prompt as highlighted Markdown, over a bar that names
// the agent and offers Revert and Save. With no text loaded it shows an empty state. The text, its
// unsaved mark and the agent it belongs to live in the store.
class AgentEditorView : public QWidget {
    Q_OBJECT
public:
    AgentEditorView(WorkingCopies& copies, Catalogues& catalogues, PanesState& panes, EditorPreferences& preferences,
                    DefinitionEditing& editing, QWidget* parent = nullptr);

    bool isShowingEmptyState() const;
    SyntaxHighlightTextView* editor() const { return m_editor; }
    AgentEditorBar* bar() const { return m_bar; }

private:
    QWidget* buildEmptyState();
    void retranslate();
    void refresh();
    void applyPreferences();

    WorkingCopies& m_copies;
    EditorPreferences& m_preferences;
    DefinitionEditing& m_editing;
    QStackedWidget* m_pages;
    QWidget* m_editorPage;
    SyntaxHighlightTextView* m_editor;
    AgentEditorBar* m_bar;
    QWidget* m_emptyState = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptyHint = nullptr;
};
