#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class DefinitionEditing;
class EditorPreferences;
class WindowState;
class ElidedLabel;
class SyntaxHighlightTextView;
class QLabel;
class QPushButton;
class ExternalEditorGroup;
class QStackedLayout;

// Edits one other file of a skill's folder as plain text. It reads the file itself and writes it back
// on Save (or the Save command), apart from the skill's working copy; a file that is not UTF-8 text
// shows as binary. Unsaved text lives as long as this editor shows the file. A change of the file on
// disk is taken at once without edits, and asked about ("File Changed on Disk") with them.
class BundledFileEditor : public QWidget {
    Q_OBJECT
public:
    BundledFileEditor(EditorPreferences& preferences, DefinitionEditing& editing, WindowState& window,
                      QWidget* parent = nullptr);

    // Shows the file, reading it again (unsaved text of the file shown before is dropped).
    void setFile(const QUrl& fileUrl);
    const QUrl& file() const { return m_fileUrl; }

    void loadContent();
    // Writes the text as edited; on failure the error alert says why and the text stays unsaved.
    void saveFile();
    bool hasChanges() const;
    bool showsBinaryPlaceholder() const { return m_loadError; }
    QString content() const;

    SyntaxHighlightTextView* editor() const { return m_editor; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* openButton() const { return m_open; }

private:
    void handleSaveRequest(const QUrl& fileUrl);
    // The file changed on disk: a clean editor takes the new text; one with edits asks first.
    void handleChangeOnDisk(const QUrl& fileUrl);
    void updateButtons();
    void applyEditorPreferences();

    EditorPreferences& m_preferences;
    DefinitionEditing& m_editing;
    WindowState& m_window;
    QUrl m_fileUrl;
    QString m_originalContent;
    bool m_loadError = false;
    QStackedLayout* m_pages;
    SyntaxHighlightTextView* m_editor;
    QWidget* m_binaryPage;
    QLabel* m_binaryName;
    QLabel* m_fileName;
    ElidedLabel* m_filePath;
    QPushButton* m_revert;
    QPushButton* m_save;
    QPushButton* m_open;
    ExternalEditorGroup* m_externalEditor;
};
