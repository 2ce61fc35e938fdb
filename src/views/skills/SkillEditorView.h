#pragma once

#include <QWidget>

class BundledFileEditor;
class Catalogues;
class DefinitionEditing;
class DefinitionEditorBar;
class EditorPreferences;
class ElidedLabel;
class PanesState;
class WorkingCopies;
class SyntaxHighlightTextView;
class QLabel;
class QPushButton;
class QStackedLayout;

// The skill-editor tab's content: the Markdown body of the store's working copy of the selected
// skill with a bar to revert or save the whole copy; another file of the skill's folder when the
// active pane has one open; else an empty state. The body lives in the store, so nothing typed is
// lost when the view is hidden or its editor settings change.
class SkillEditorView : public QWidget {
    Q_OBJECT
public:
    // What the editor shows and what its buttons call.
    struct Store {
        WorkingCopies& copies;
        Catalogues& catalogues;
        PanesState& panes;
        EditorPreferences& preferences;
        DefinitionEditing& editing;
    };

    explicit SkillEditorView(const Store& store, QWidget* parent = nullptr);

    bool showsEmptyState() const;
    bool showsBundledFile() const;
    SyntaxHighlightTextView* bodyEditor() const { return m_body; }
    BundledFileEditor* bundledFileEditor() const { return m_bundledFile; }
    QLabel* skillName() const;
    ElidedLabel* folderPath() const;
    QPushButton* revertButton() const;
    QPushButton* saveButton() const;

private:
    QWidget* buildBodyPage();
    QWidget* buildEmptyState();
    void refresh();
    void applyEditorPreferences();

    Store m_state;
    QStackedLayout* m_pages;
    QWidget* m_bodyPage;
    QWidget* m_emptyPage;
    BundledFileEditor* m_bundledFile;
    SyntaxHighlightTextView* m_body;
    DefinitionEditorBar* m_bar;
};
