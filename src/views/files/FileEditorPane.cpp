/*
 * Shows the file selected in one pane on one of three pages: empty, text with an optional preview,
 * or other media. Changes of tabs, pane or project lead to refresh(), which looks the file up
 * again and fits the widgets to it. Edits go the other way: takeEdit() gives the tab store a
 * callback, and editedText() delivers the text when it is called. m_appliedText links the two
 * directions, letting refresh() tell the editor's own text from text that came from elsewhere.
 */
#include "FileEditorPane.h"

#include "PanesState.h"
#include "FileTabsState.h"
#include "EditorPreferences.h"
#include "editor/EditorText.h"
#include "controls/ElidedLabel.h"
#include "controls/FilePathDrop.h"
#include "FilePreview.h"
#include "language/L10nEnvironment.h"
#include "controls/MouseDownMonitor.h"
#include "PlainTextPreview.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "editor/SyntaxHighlightTextView.h"
#include "theme/AppColors.h"
#include "theme/ThemedBackground.h"
#include "FileOperations.h"
#include "WorkspaceScope.h"

#include <QDir>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QFileInfo>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QToolButton* barButton(const QString& glyph, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(glyph);
    button->setFont(UiFont::system(11));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    PointingHandCursor::apply(button);
    return button;
}

}  // namespace

FileEditorPane::FileEditorPane(FileTabsState& fileTabs, PanesState& panes, WorkspaceScope& workspace,
                               EditorPreferences& preferences, FileOperations& files, PaneID paneId,
                               PreviewFactory makePreview, QWidget* parent)
    : QWidget(parent),
      m_fileTabs(fileTabs),
      m_panes(panes),
      m_workspace(workspace),
      m_preferences(preferences),
      m_files(files),
      m_paneId(paneId),
      m_makePreview(std::move(makePreview))
{
    // refresh() calls the factory without checking it, so an empty one is replaced before the
    // first refresh() below.
    if (!m_makePreview)
        m_makePreview = [](const OpenFile&) { return std::make_unique<PlainTextPreview>(); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages);

    m_emptyPage = new QWidget(m_pages);
    auto* emptyColumn = new QVBoxLayout(m_emptyPage);
    emptyColumn->addStretch();
    auto* emptyIcon = new QLabel(m_emptyPage);
    emptyIcon->setPixmap(SymbolIcon::tinted(QStringLiteral("doc.text"), AppColors::color(AppColors::AppIconMuted, this), 48));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon);
    m_emptyText = new QLabel(m_emptyPage);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setFont(UiFont::system(13, QFont::DemiBold));
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch();
    ThemedBackground::install(m_emptyPage);
    m_pages->addWidget(m_emptyPage);

    m_textPage = new QWidget(m_pages);
    auto* textColumn = new QVBoxLayout(m_textPage);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    m_textStack = new QStackedWidget(m_textPage);
    m_editor = new SyntaxHighlightTextView(m_textStack);
    m_textStack->addWidget(m_editor);
    m_previewHost = new QWidget(m_textStack);
    auto* previewLayout = new QVBoxLayout(m_previewHost);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_textStack->addWidget(m_previewHost);
    textColumn->addWidget(m_textStack, 1);

    auto* bar = new QWidget(m_textPage);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    m_path = new ElidedLabel(bar);
    m_path->setElideMode(Qt::ElideLeft);
    row->addWidget(m_path, 1);
    m_previewSwitch = barButton(QString(), bar);
    m_previewSwitch->setCheckable(false);
    m_previewSwitch->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_wordWrap = barButton(QStringLiteral("↩"), bar);
    m_lineNumbers = barButton(QStringLiteral("#"), bar);
    m_revert = new QPushButton(bar);
    m_save = new QPushButton(bar);
    m_save->setDefault(true);
    for (QWidget* item : std::initializer_list<QWidget*> {m_previewSwitch, m_wordWrap, m_lineNumbers, m_revert, m_save})
        row->addWidget(item);
    PointingHandCursor::apply(m_revert);
    PointingHandCursor::apply(m_save);
    ThemedBackground::install(bar);
    textColumn->addWidget(bar);
    m_pages->addWidget(m_textPage);

    m_mediaPage = new QWidget(m_pages);
    auto* mediaLayout = new QVBoxLayout(m_mediaPage);
    mediaLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_mediaPage);

    // Drops land on the editor's viewport: there the paths go in, as one step of its undo.
    FilePathDrop::install(m_editor);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &FileEditorPane::takeEdit);
    connect(m_editor, &SyntaxHighlightTextView::textArrived, this, [this] {
        // The place is taken out before it is used, so a text that arrives later cannot jump to it
        // again.
        if (const std::optional<Place> place = std::exchange(m_placeAfterArrival, std::nullopt))
            goToPlace(*place);
    });
    connect(m_editor, &SyntaxHighlightTextView::relativeScrollPositionChanged, this, [this](double position) {
        // Scrolling caused by a fill is not the reader's and must not overwrite the position
        // remembered for the file.
        if (m_filling)
            return;
        if (const auto file = selectedFile(); file && isMarkdown(*file))
            m_markdownScroll.insert(file->url, std::clamp(position, 0.0, 1.0));
    });
    MouseDownMonitor::install(m_textPage, [this] {
        if (m_panes.activePaneId() != m_paneId)
            m_panes.setActivePaneId(m_paneId);
    });
    // Ctrl+S belongs to the editor while it has the focus; a terminal keeps its Ctrl keys otherwise.
    m_editor->installEventFilter(this);
    // The shortcut holds only while the focus is in this pane or a child of it, so two panes with
    // the same keys do not compete.
    auto* toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(toggle, &QShortcut::activated, this, [this] {
        if (const auto file = selectedFile(); file && file->hasPreviewMode())
            m_fileTabs.toggleFileViewMode(file->id);
    });
    connect(m_previewSwitch, &QToolButton::clicked, this, [this] {
        if (const auto file = selectedFile())
            m_fileTabs.toggleFileViewMode(file->id);
    });
    // The click changes only the preference. Its change signal leads to applyPreferences(), which
    // sets the editor and the button's checked state, so a change made elsewhere takes the same
    // path.
    connect(m_wordWrap, &QToolButton::clicked, this, [&preferences = m_preferences] { preferences.setWordWrap(!preferences.wordWrap()); });
    connect(m_lineNumbers, &QToolButton::clicked, this, [&preferences = m_preferences] { preferences.setShowLineNumbers(!preferences.showLineNumbers()); });
    connect(m_revert, &QPushButton::clicked, this, [this] {
        if (const auto file = selectedFile())
            m_files.reloadFileFromDisk(file->id);
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (const auto file = selectedFile())
            m_files.saveFile(file->id);
    });
    connect(&preferences, &EditorPreferences::wordWrapChanged, this, &FileEditorPane::applyPreferences);
    connect(&preferences, &EditorPreferences::showLineNumbersChanged, this, &FileEditorPane::applyPreferences);
    connect(&m_fileTabs, &FileTabsState::openFilesChanged, this, &FileEditorPane::refresh);
    connect(&m_panes, paneId == PaneID::Primary ? &PanesState::primaryPaneChanged : &PanesState::secondaryPaneChanged,
            this, &FileEditorPane::refresh);
    connect(&m_workspace, &WorkspaceScope::projectSelectionChanged, this, &FileEditorPane::refresh);
    applyPreferences();
    // refresh() returns before its own applyTexts() when no text file is selected, so the empty
    // page and the buttons get their texts here.
    applyTexts();
    refresh();
}

FileEditorPane::~FileEditorPane()
{
    // The store may still hold the callback from takeEdit(), which captures this pane. It is let
    // go while the editor still exists; child widgets are deleted later, by the QWidget
    // destructor.
    m_fileTabs.releaseEditor(m_editor);
}

// Returns a copy, which stays valid while the store changes but does not follow it. A selected ID
// that is no longer open gives nullopt, as does no selection.
std::optional<OpenFile> FileEditorPane::selectedFile() const
{
    const std::optional<QUuid> selected = m_panes.pane(m_paneId).selectedFileId;
    if (!selected)
        return std::nullopt;
    for (const OpenFile& file : m_fileTabs.openFiles()) {
        if (file.id == *selected)
            return file;
    }
    return std::nullopt;
}

// Gives the path relative to the project folder, or just the file name for a file outside it or
// without a project. With the root /work/app, /work/app/src/a.cpp becomes src/a.cpp.
QString FileEditorPane::shownPath(const OpenFile& file) const
{
    const QString path = QDir::cleanPath(file.url.toLocalFile());
    const ProjectSelection& scope = m_workspace.projectSelection();
    if (!scope.isProject())
        return QFileInfo(path).fileName();
    QString root = QDir::cleanPath(scope.project()->folderPath());
    // Without the closing slash, /work/app would also match /work/app2/b.cpp and cut it to
    // 2/b.cpp. A root that is already / gets no second one.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return path.startsWith(root) ? path.mid(root.size()) : QFileInfo(path).fileName();
}

// Many signals lead here, often with nothing new to show, so a preview is made only for a new tab
// and the editor filled only when the tab or its text differs.
void FileEditorPane::refresh()
{
    const std::optional<OpenFile> file = selectedFile();
    if (!file) {
        m_pages->setCurrentWidget(m_emptyPage);
        m_preview.reset();
        // With the ID forgotten, the next file counts as a new tab even if it is the one shown
        // before, and is filled in again.
        m_shownId.reset();
        return;
    }
    const bool newTab = m_shownId != file->id;
    if (newTab) {
        m_shownId = file->id;
        // Cleared so that a new preview is given the remembered scroll position below, even when
        // the previous tab was in preview as well.
        m_previewShown = false;
        m_preview = (file->kind != FileKind::Text || file->hasPreviewMode()) ? m_makePreview(*file) : nullptr;
        QWidget* host = file->kind == FileKind::Text ? m_previewHost : m_mediaPage;
        if (m_preview) {
            host->layout()->addWidget(m_preview->widget());
            // Where the reader left the page is where the source opens, and the other way round.
            m_preview->onRelativeScrollPositionChanged([this, url = file->url](double position) {
                // The callback keeps the URL it was made for, so a late report cannot move the
                // editor once another file is selected. While the preview shows, the position is
                // only stored.
                m_markdownScroll.insert(url, std::clamp(position, 0.0, 1.0));
                const auto shown = selectedFile();
                if (shown && shown->url == url && shown->viewMode == FileViewMode::Source)
                    m_editor->setRelativeScrollPosition(m_markdownScroll.value(url));
            });
        }
    }
    if (file->kind != FileKind::Text) {
        m_pages->setCurrentWidget(m_mediaPage);
        if (m_preview)
            m_preview->show(*file, true);
        return;
    }
    m_pages->setCurrentWidget(m_textPage);
    // The text the editor last gave the store shares its data with the tab's, so this is cheap.
    if (newTab || file->content != m_appliedText) {
        // Whatever the editor still held for the tab it showed is the tab's before it goes.
        m_fileTabs.releaseEditor(m_editor);
        // Keeps takeEdit() and the scroll handler from taking the fill's signals for the user's.
        // The release above has to come before the fill, because editedText() reads the editor and
        // m_loadedText, both still holding the old text.
        m_filling = true;
        if (newTab) {
            // A place still waiting belongs to the tab just left and must not be applied to this
            // one when its text arrives.
            m_placeAfterArrival.reset();
            const QFileInfo info(file->url.toLocalFile());
            // A large file goes in over a few turns, its first screen at once, so the window stays live.
            m_editor->setTextInPieces(file->content, SyntaxHighlightTextView::languageFor(info.suffix(), info.fileName()));
            // A file with no remembered position opens at the top. If pieces are still arriving,
            // the editor holds the position until the last one is in.
            m_editor->setRelativeScrollPosition(m_markdownScroll.value(file->url, 0.0));
        } else {
            // The same tab's text came anew (from disk, a revert): the reader stays where they were.
            replaceKeepingPlace(file->content);
        }
        // Both start from the tab's text. m_loadedText then stays as the model for line breaks,
        // while editedText() moves m_appliedText along with the edits, so the comparison above
        // finds a difference only when the text came from elsewhere.
        m_loadedText = file->content;
        m_appliedText = file->content;
        m_filling = false;
    }
    const bool inPreview = file->hasPreviewMode() && file->viewMode == FileViewMode::Preview;
    // Only the step from source to preview hands over the position. Doing it on each refresh would
    // pull the reader back to the stored place.
    if (m_preview && inPreview && !m_previewShown)
        m_preview->setRelativeScrollPosition(m_markdownScroll.value(file->url, 0.0));
    m_previewShown = inPreview;
    if (m_preview)
        m_preview->show(*file, inPreview);
    m_textStack->setCurrentWidget(inPreview ? m_previewHost : static_cast<QWidget*>(m_editor));
    const bool project = m_workspace.projectSelection().isProject();
    m_path->setFont(project ? UiFont::monospaced(10) : UiFont::system(12, QFont::Medium));
    showPathColour();
    m_path->setText(shownPath(*file));
    m_previewSwitch->setVisible(file->hasPreviewMode());
    showPreviewSwitchSymbol(inPreview);
    // Kept in place but out of reach while the preview shows.
    for (QToolButton* button : {m_wordWrap, m_lineNumbers}) {
        button->setEnabled(!inPreview);
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        button->setVisible(!inPreview);
    }
    m_revert->setEnabled(file->hasChanges);
    m_save->setEnabled(file->hasChanges);
    applyTexts();
}

bool FileEditorPane::isMarkdown(const OpenFile& file)
{
    const QString extension = QFileInfo(file.url.path()).suffix().toLower();
    return extension == QLatin1String("md") || extension == QLatin1String("markdown");
}

// Refills the same tab and restores caret and scroll bars, at once if the text went in whole,
// otherwise from the textArrived handler. The old place has to be read before setTextInPieces()
// replaces the text.
void FileEditorPane::replaceKeepingPlace(const QString& text)
{
    // A text still going in holds the place the reader left.
    const QTextCursor caret = m_editor->textCursor();
    // If a refill comes while an earlier one is still arriving, the caret sits in a partial text,
    // so the place already waiting wins.
    const Place place = m_placeAfterArrival.value_or(Place {caret.blockNumber(), caret.positionInBlock(),
                                                            m_editor->verticalScrollBar()->value(),
                                                            m_editor->horizontalScrollBar()->value()});
    m_editor->setTextInPieces(text, m_editor->language());
    if (m_editor->textArriving())
        m_placeAfterArrival = place;
    else
        goToPlace(place);
}

void FileEditorPane::goToPlace(const Place& place)
{
    // The same line, or the last one when the text got shorter; the column as far as the line reaches.
    const QTextBlock block = m_editor->document()->findBlockByNumber(std::min(place.line, m_editor->document()->blockCount() - 1));
    QTextCursor placed(block);
    placed.setPosition(block.position() + std::min(place.column, block.length() - 1));
    m_editor->setTextCursor(placed);
    // Set after the caret, since placing the cursor can scroll the view to show it. The bars clamp
    // values beyond a shorter text's range.
    m_editor->verticalScrollBar()->setValue(place.vertical);
    m_editor->horizontalScrollBar()->setValue(place.horizontal);
}

void FileEditorPane::takeEdit()
{
    // The colourer's marks are no change of the text; the pane's own fills, and the pieces of a text still
    // going in, are the tab's text already.
    if (m_filling || m_editor->textArriving() || !m_shownId || m_pages->currentWidget() != m_textPage)
        return;
    // The store takes the text when it is read (a save, a switch of tabs), not at every keystroke: a
    // copy of a large file per key would be felt.
    m_fileTabs.followEditorText(*m_shownId, m_editor, [this] { return editedText(); });
}

// Remembering the result keeps refresh() from refilling the editor with its own text, which would
// cost the undo history.
QString FileEditorPane::editedText()
{
    // Lines the user did not touch keep their own breaks, so saving rewrites only what was edited.
    m_appliedText = EditorText::withLineEndingsOf(EditorText::of(m_editor), m_loadedText);
    return m_appliedText;
}

bool FileEditorPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool save = key->key() == Qt::Key_S
            && (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier;
        if (save) {
            // Taken before the window's shortcuts can claim it; saved when the key itself arrives.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (const auto file = selectedFile(); file && file->hasChanges)
                    m_files.saveFile(file->id);
            }
            // Swallowed even when the file has no changes, so neither the editor nor the base
            // class sees the key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Setting the checked state emits toggled(), not clicked(), so the buttons' handlers do not write
// the preference back and no loop arises.
void FileEditorPane::applyPreferences()
{
    const EditorPreferences& preferences = m_preferences;
    m_editor->setWordWrap(preferences.wordWrap());
    m_editor->setShowLineNumbers(preferences.showLineNumbers());
    m_wordWrap->setChecked(preferences.wordWrap());
    m_lineNumbers->setChecked(preferences.showLineNumbers());
}

void FileEditorPane::applyTexts()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_emptyText->setText(l10n.text(QStringLiteral("Select a project to view files"), QStringLiteral("プロジェクトを選択するとファイルを表示できます")));
    m_revert->setText(l10n.text(QStringLiteral("Revert"), QStringLiteral("元に戻す")));
    m_save->setText(l10n.text(QStringLiteral("Save"), QStringLiteral("保存")));
    const auto file = selectedFile();
    const bool inPreview = file && file->viewMode == FileViewMode::Preview;
    m_previewSwitch->setToolTip(inPreview ? l10n.text(QStringLiteral("Show Source"), QStringLiteral("ソースを表示"))
                                          : l10n.text(QStringLiteral("Show Preview"), QStringLiteral("プレビューを表示")));
}

// The switch's symbol is drawn, not written: no font need hold an eye. Its colour says which side is on,
// so it is drawn again whenever the palette changes.
void FileEditorPane::showPreviewSwitchSymbol(bool inPreview)
{
    const QColor colour = inPreview ? palette().color(QPalette::Highlight) : AppColors::color(AppColors::AppTertiary, this);
    const int size = QFontMetrics(m_previewSwitch->font()).height();
    m_previewSwitch->setIconSize(QSize(size, size));
    m_previewSwitch->setIcon(QIcon(SymbolIcon::tinted(inPreview ? QStringLiteral("pencil") : QStringLiteral("eye.fill"), colour,
                                                      size, devicePixelRatioF())));
}

// The label is given a fixed colour, so changeEvent() has to call this again when the palette
// changes.
void FileEditorPane::showPathColour()
{
    const bool project = m_workspace.projectSelection().isProject();
    m_path->setTextColor(project ? AppColors::color(AppColors::AppTertiary, this) : palette().color(QPalette::WindowText));
}

void FileEditorPane::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        // A palette change can come with no file selected; the switch is then drawn for the source
        // side.
        const auto file = selectedFile();
        showPreviewSwitchSymbol(file && file->viewMode == FileViewMode::Preview);
        showPathColour();
    }
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    QWidget::changeEvent(event);
}
