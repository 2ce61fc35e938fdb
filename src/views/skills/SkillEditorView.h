#pragma once

#include <QWidget>

class AppState;
class BundledFileEditor;
class ElidedLabel;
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
    explicit SkillEditorView(AppState& state, QWidget* parent = nullptr);

    bool showsEmptyState() const;
    bool showsBundledFile() const;
    SyntaxHighlightTextView* bodyEditor() const { return m_body; }
    BundledFileEditor* bundledFileEditor() const { return m_bundledFile; }
    QLabel* skillName() const { return m_name; }
    ElidedLabel* folderPath() const { return m_folder; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }

private:
    QWidget* buildBodyPage();
    QWidget* buildEmptyState();
    void refresh();
    void applyEditorPreferences();

    AppState& m_state;
    QStackedLayout* m_pages;
    QWidget* m_bodyPage;
    QWidget* m_emptyPage;
    BundledFileEditor* m_bundledFile;
    SyntaxHighlightTextView* m_body;
    QLabel* m_name;
    ElidedLabel* m_folder;
    QPushButton* m_revert;
    QPushButton* m_save;
};
