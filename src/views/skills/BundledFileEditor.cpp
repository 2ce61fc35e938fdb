/*
 * Edits one file as text, with reads and writes that answer later through callbacks. Three pieces
 * of state decide how an answer is treated: m_fileUrl says which file is shown, m_reads which read
 * is the newest, and m_originalContent what the text is compared with to find unsaved changes.
 * setFile and loadContent lock the editor until showContent delivers the text, whereas a change on
 * disk is first read in the background and taken over only when there are no edits. Any change to
 * this state must be followed by updateButtons, or the bar shows an old status.
 */
#include "BundledFileEditor.h"

#include "EditorPreferences.h"
#include "agenteditor/DefinitionEditorBar.h"
#include "editor/EditorSaveShortcut.h"
#include "editor/EditorText.h"
#include "editor/ExternalEditorGroup.h"
#include "controls/FileManagerReveal.h"
#include "language/L10nEnvironment.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "editor/SyntaxHighlightTextView.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/ThemedBackground.h"
#include "DefinitionEditing.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

BundledFileEditor::BundledFileEditor(EditorPreferences& preferences, DefinitionEditing& editing, QWidget* parent)
    : QWidget(parent), m_preferences(preferences), m_editing(editing)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_pages = new QStackedLayout;
    m_editor = new SyntaxHighlightTextView(this);
    m_editor->setFont(UiFont::monospaced(12));
    m_pages->addWidget(m_editor);
    m_binaryPage = new QWidget(this);
    auto* binary = new QVBoxLayout(m_binaryPage);
    binary->setSpacing(8);
    binary->addStretch(1);
    auto* icon = new QLabel(m_binaryPage);
    LiveLook::symbol(icon, QStringLiteral("doc.fill"), AppColors::AppSecondary, 32);
    binary->addWidget(icon, 0, Qt::AlignHCenter);
    auto* binaryTitle = new QLabel(m_binaryPage);
    LiveLook::text(binaryTitle, QStringLiteral("Binary file"), QStringLiteral("バイナリファイル"));
    binary->addWidget(binaryTitle, 0, Qt::AlignHCenter);
    m_binaryName = new QLabel(m_binaryPage);
    m_binaryName->setFont(UiFont::system(11));
    binary->addWidget(m_binaryName, 0, Qt::AlignHCenter);
    binary->addStretch(1);
    ThemedBackground::install(m_binaryPage);
    m_pages->addWidget(m_binaryPage);
    column->addLayout(m_pages, 1);

    auto* fileIcon = new QLabel;
    m_bar = new DefinitionEditorBar(fileIcon, &ThemedBackground::surface, this);
    LiveLook::symbol(fileIcon, QStringLiteral("doc.text"), AppColors::AppSecondary, 11);
    // Also for a file shown as binary: another program may read it.
    m_externalEditor = new ExternalEditorGroup(preferences, [this] { return m_fileUrl.toLocalFile(); }, m_bar);
    m_open = m_externalEditor->openButton();
    m_bar->addGroup(m_externalEditor);
    column->addWidget(m_bar);

    connect(m_editor, &QPlainTextEdit::textChanged, this, &BundledFileEditor::updateButtons);
    connect(m_bar, &DefinitionEditorBar::revertClicked, this, [this] {
        m_editor->setPlainText(m_originalContent);
        updateButtons();
    });
    connect(m_bar, &DefinitionEditorBar::saveClicked, this, &BundledFileEditor::saveFile);
    EditorSaveShortcut::attach(this, [this] {
        // saveFile does not check for changes itself, so the shortcut follows the button and does
        // nothing while Save is disabled.
        if (m_bar->saveButton()->isEnabled())
            saveFile();
    });
    connect(&editing, &DefinitionEditing::saveBundledSkillFileRequested, this, &BundledFileEditor::handleSaveRequest);
    connect(&editing, &DefinitionEditing::bundledSkillFileChangedOnDisk, this, &BundledFileEditor::handleChangeOnDisk);
    connect(&editing, &DefinitionEditing::reloadBundledSkillFileRequested, this, [this](const QUrl& fileUrl) {
        // The request names a file, and other files may be meant, so each handler compares it with
        // the one shown.
        if (fileUrl == m_fileUrl)
            loadContent();
    });
    connect(&preferences, &EditorPreferences::showLineNumbersChanged, this,
            &BundledFileEditor::applyEditorPreferences);
    connect(&preferences, &EditorPreferences::wordWrapChanged, this,
            &BundledFileEditor::applyEditorPreferences);
    applyEditorPreferences();
}

QPushButton* BundledFileEditor::revertButton() const
{
    return m_bar->revertButton();
}

QPushButton* BundledFileEditor::saveButton() const
{
    return m_bar->saveButton();
}

void BundledFileEditor::applyEditorPreferences()
{
    m_editor->setShowLineNumbers(m_preferences.showLineNumbers());
    m_editor->setWordWrap(m_preferences.wordWrap());
}

void BundledFileEditor::setFile(const QUrl& fileUrl)
{
    // Setting the file already shown keeps its unsaved text; loadContent is the way to read it
    // again.
    if (fileUrl == m_fileUrl)
        return;
    m_fileUrl = fileUrl;
    // Nothing of the file shown before stays while the new one's text is on its way.
    m_loadError = false;
    // Emptied before the editor, because clear() can emit textChanged, and updateButtons would
    // then compare an empty editor with the previous file's text and could report changes.
    m_originalContent.clear();
    m_editor->clear();
    m_pages->setCurrentWidget(m_editor);
    if (fileUrl.isEmpty()) {
        // No read follows for an empty URL, so pending answers are dropped and the loading state
        // is ended by hand; otherwise the editor would stay read-only.
        m_reads.dropAll();
        m_loading = false;
        m_editor->setReadOnly(false);
        updateButtons();
        return;
    }
    loadContent();
}

void BundledFileEditor::loadContent()
{
    const QString path = m_fileUrl.toLocalFile();
    const QFileInfo info(path);
    m_editor->setLanguage(SyntaxHighlightTextView::languageFor(info.suffix(), info.fileName()));
    m_binaryName->setText(info.fileName());
    m_bar->setDefinition(info.fileName(), path);
    // Set before updateButtons, so hasChanges is false until the text arrives and Save cannot
    // write a half-loaded state.
    m_loading = true;
    m_editor->setReadOnly(true);
    updateButtons();
    readShownFile([this](const std::optional<QString>& text) { showContent(text); });
}

void BundledFileEditor::readShownFile(std::function<void(const std::optional<QString>& text)> arrived)
{
    const NewestRequest::Ticket read = m_reads.next();
    const QUrl fileUrl = m_fileUrl;
    m_editing.readBundledSkillFile(fileUrl, this, [this, read, fileUrl, arrived = std::move(arrived)](
                                                      const std::optional<QString>& text) {
        // If read 2 is asked for while read 1 is still out, only the answer to read 2 is passed
        // on, even when read 1 answers last. The URL is checked as well, so text is never shown
        // under another file's name.
        if (m_reads.isNewest(read) && fileUrl == m_fileUrl)
            arrived(text);
    });
}

void BundledFileEditor::showContent(const std::optional<QString>& text)
{
    // The flags and m_originalContent are set before setText, whose textChanged signal runs
    // updateButtons; at that point the new text already has to compare as unchanged.
    m_loading = false;
    m_editor->setReadOnly(false);
    // No value means the file could not be shown as text. An empty file has a value, the empty
    // string, and opens in the editor.
    m_loadError = !text;
    m_originalContent = text.value_or(QString());
    m_editor->setText(m_originalContent);
    m_pages->setCurrentWidget(m_loadError ? m_binaryPage : static_cast<QWidget*>(m_editor));
    updateButtons();
}

QString BundledFileEditor::content() const
{
    // QPlainTextEdit hands out its text with plain \n, so the line endings of the original are put
    // back before comparing or writing. Without this, an untouched file with \r\n would count as
    // changed.
    return EditorText::withLineEndingsOf(EditorText::of(m_editor), m_originalContent);
}

bool BundledFileEditor::hasChanges() const
{
    return !m_loadError && !m_loading && content() != m_originalContent;
}

void BundledFileEditor::saveFile()
{
    if (m_loadError || m_loading || m_fileUrl.isEmpty())
        return;
    const QString text = content();
    m_editing.writeBundledSkillFile(m_fileUrl, text, this, [this, fileUrl = m_fileUrl, text](bool written) {
        // The answer is ignored if another file is shown by then, or if a reload is running that
        // will set m_originalContent itself. Otherwise the captured text becomes the saved one:
        // with "ab" sent and "abc" now in the editor, the "c" still counts as unsaved.
        if (!written || fileUrl != m_fileUrl || m_loading)
            return;
        m_originalContent = text;
        updateButtons();
    });
}

void BundledFileEditor::handleSaveRequest(const QUrl& fileUrl)
{
    if (fileUrl == m_fileUrl && hasChanges())
        saveFile();
}

void BundledFileEditor::handleChangeOnDisk(const QUrl& fileUrl)
{
    if (fileUrl != m_fileUrl)
        return;
    if (m_loading) {
        // The load is started afresh because readShownFile would make the running read outdated,
        // and only showContent ends the loading state. For an empty file the new text would equal
        // the cleared m_originalContent, the callback below would return early, and the editor
        // would stay locked.
        loadContent();
        return;
    }
    // Read after any save asked for before, so its own save (or a write that changed nothing) comes
    // back with the text last written.
    readShownFile([this](const std::optional<QString>& text) {
        if (text && *text == m_originalContent)
            return;
        // Checked when the text arrives, so typing done during the read also leads to the conflict
        // report and is not overwritten. A read that brings no text takes the same path and,
        // without edits, shows the binary page.
        if (hasChanges())
            m_editing.reportBundledSkillFileConflict();
        else
            showContent(text);
    });
}

void BundledFileEditor::updateButtons()
{
    m_bar->revertButton()->setVisible(!m_loadError);
    m_bar->saveButton()->setVisible(!m_loadError);
    m_bar->setHasChanges(hasChanges());
}
