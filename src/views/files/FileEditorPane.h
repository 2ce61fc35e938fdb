#pragma once

#include "OpenFile.h"
#include "PaneID.h"

#include <QHash>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class EditorPreferences;
class FileOperations;
class FileTabsState;
class PanesState;
class WorkspaceScope;
class FilePreview;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ElidedLabel;
class SyntaxHighlightTextView;

// The centre of a pane while it shows a file tab: the pane's selected tab as editable, highlighted
// text with a bar of its path, the source/preview switch (Markdown and HTML), word wrap, line numbers,
// Revert and Save; a media tab as its preview; no tab as an empty state. Ctrl+S saves while the editor
// has the focus; Ctrl+Alt+V switches a previewable tab between source and preview.
class FileEditorPane : public QWidget {
    Q_OBJECT

public:
    using PreviewFactory = std::function<std::unique_ptr<FilePreview>(const OpenFile&)>;

    // `makePreview` builds the preview of a tab; by default the text, read-only.
    FileEditorPane(FileTabsState& fileTabs, PanesState& panes, WorkspaceScope& workspace, EditorPreferences& preferences,
                   FileOperations& files, PaneID paneId, PreviewFactory makePreview = {}, QWidget* parent = nullptr);
    ~FileEditorPane() override;

    SyntaxHighlightTextView* editor() const { return m_editor; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<OpenFile> selectedFile() const;
    void refresh();
    void applyTexts();
    void showPreviewSwitchSymbol(bool inPreview);
    void showPathColour();
    void applyPreferences();
    void takeEdit();
    // The editor's text with the line breaks of the file it came from, now also the one last handed over.
    QString editedText();
    // Puts a new text in the editor with the caret on the same line and the view where it was, once the
    // text is all in.
    void replaceKeepingPlace(const QString& text);
    struct Place {
        int line = 0;
        int column = 0;
        int vertical = 0;
        int horizontal = 0;
    };
    void goToPlace(const Place& place);
    QString shownPath(const OpenFile& file) const;
    static bool isMarkdown(const OpenFile& file);

    FileTabsState& m_fileTabs;
    PanesState& m_panes;
    WorkspaceScope& m_workspace;
    EditorPreferences& m_preferences;
    FileOperations& m_files;
    PaneID m_paneId;
    PreviewFactory m_makePreview;
    QStackedWidget* m_pages;
    QWidget* m_emptyPage;
    QLabel* m_emptyText;
    QWidget* m_textPage;
    QStackedWidget* m_textStack;
    SyntaxHighlightTextView* m_editor;
    QWidget* m_previewHost;
    QWidget* m_mediaPage;
    ElidedLabel* m_path;
    QToolButton* m_previewSwitch;
    QToolButton* m_wordWrap;
    QToolButton* m_lineNumbers;
    QPushButton* m_revert;
    QPushButton* m_save;
    std::unique_ptr<FilePreview> m_preview;
    // The tab the editor and preview were last filled from.
    std::optional<QUuid> m_shownId;
    bool m_filling = false;
    // The tab's text when the editor was filled: its line breaks are kept for the lines not edited.
    QString m_loadedText;
    // The text the editor last showed or handed to the store.
    QString m_appliedText;
    // Whether the selected tab's preview was the side shown at the last refresh.
    bool m_previewShown = false;
    // Where the reader is in each Markdown file this pane showed, 0 (top) to 1 (bottom), shared by
    // its source and its preview.
    QHash<QUrl, double> m_markdownScroll;
    // Where the reader was in a text that came anew from disk and is still going in.
    std::optional<Place> m_placeAfterArrival;
};
