#pragma once

#include "NewestRequest.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class DefinitionEditing;
class EditorPreferences;
class DefinitionEditorBar;
class SyntaxHighlightTextView;
class QLabel;
class QPushButton;
class ExternalEditorGroup;
class QStackedLayout;

// Edits one other file of a skill's folder as plain text. The store reads the file and writes it back
// on Save (or the Save command) on a worker, apart from the skill's working copy; the text shows when
// it arrives, and a file that is not UTF-8 text shows as binary. Unsaved text lives as long as this
// editor shows the file. A change of the file on disk is taken at once without edits, and asked about
// ("File Changed on Disk") with them.
class BundledFileEditor : public QWidget {
    Q_OBJECT
public:
    BundledFileEditor(EditorPreferences& preferences, DefinitionEditing& editing, QWidget* parent = nullptr);

    // Shows the file, reading it again (unsaved text of the file shown before is dropped).
    void setFile(const QUrl& fileUrl);
    const QUrl& file() const { return m_fileUrl; }

    // Reads the file again; its text replaces the editor's when it arrives, and the editor takes no
    // typing meanwhile.
    void loadContent();
    // Writes the text as edited. Once written, that text is the saved one: what was typed meanwhile stays
    // unsaved. On failure the error alert says why and the text stays unsaved.
    void saveFile();
    // Whether the text differs from the file as last read or written; never while the text is on its way.
    bool hasChanges() const;
    bool showsBinaryPlaceholder() const { return m_loadError; }
    QString content() const;

    SyntaxHighlightTextView* editor() const { return m_editor; }
    QPushButton* revertButton() const;
    QPushButton* saveButton() const;
    QPushButton* openButton() const { return m_open; }

private:
    void handleSaveRequest(const QUrl& fileUrl);
    // Asks for the shown file's text; `arrived` hears it unless another read was asked for, or another
    // file shown, by then.
    void readShownFile(std::function<void(const std::optional<QString>& text)> arrived);
    // Shows what was read: the text, or the binary placeholder for none.
    void showContent(const std::optional<QString>& text);
    // The file changed on disk: a clean editor takes the new text; one with edits asks first.
    void handleChangeOnDisk(const QUrl& fileUrl);
    void updateButtons();
    void applyEditorPreferences();

    EditorPreferences& m_preferences;
    DefinitionEditing& m_editing;
    QUrl m_fileUrl;
    // The file's text as last read or written.
    QString m_originalContent;
    bool m_loadError = false;
    // A read whose text replaces the editor's is on its way.
    bool m_loading = false;
    // Only the newest read's text is taken.
    NewestRequest m_reads;
    QStackedLayout* m_pages;
    SyntaxHighlightTextView* m_editor;
    QWidget* m_binaryPage;
    QLabel* m_binaryName;
    DefinitionEditorBar* m_bar;
    QPushButton* m_open;
    ExternalEditorGroup* m_externalEditor;
};
