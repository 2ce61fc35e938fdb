/*
 * Shows one of three pages: the Markdown body of the skill being edited, a bundled file, or a hint
 * that nothing is selected. Shared state drives it: signals from the working copies, catalogues
 * and panes all lead to refresh(), which reads the current state again and picks the page. Typing
 * goes the other way, from the text view into the working copy, and Save hands that copy to the
 * catalogues. Both directions compare texts before writing, which keeps them from triggering each
 * other endlessly.
 */
#include "SkillEditorView.h"

#include "agenteditor/DefinitionEditorBar.h"
#include "EditorPreferences.h"
#include "PanesState.h"
#include "BundledFileEditor.h"
#include "editor/SyntaxHighlightTextView.h"
#include "editor/EditorSaveShortcut.h"
#include "editor/EditorText.h"
#include "controls/ElidedLabel.h"
#include "controls/FilePathDrop.h"
#include "language/L10nEnvironment.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/SystemColors.h"
#include "theme/ThemedBackground.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

SkillEditorView::SkillEditorView(const Store& store, QWidget* parent) : QWidget(parent), m_state(store)
{
    const Store& state = m_state;
    setObjectName(QStringLiteral("skillEditor"));
    // All three pages are built once and stay alive; switching only changes which one is visible,
    // so the body keeps its text and undo history while hidden.
    m_pages = new QStackedLayout(this);
    m_bodyPage = buildBodyPage();
    m_pages->addWidget(m_bodyPage);
    m_bundledFile = new BundledFileEditor(state.preferences, state.editing, this);
    m_pages->addWidget(m_bundledFile);
    m_emptyPage = buildEmptyState();
    m_pages->addWidget(m_emptyPage);

    connect(&state.copies, &WorkingCopies::editingSkillChanged, this, &SkillEditorView::refresh);
    connect(&state.catalogues, &Catalogues::skillsChanged, this, &SkillEditorView::refresh);
    connect(&state.panes, &PanesState::activePaneChanged, this, &SkillEditorView::refresh);
    connect(&state.preferences, &EditorPreferences::showLineNumbersChanged, this,
            &SkillEditorView::applyEditorPreferences);
    connect(&state.preferences, &EditorPreferences::wordWrapChanged, this,
            &SkillEditorView::applyEditorPreferences);
    // The signals above report later changes only, so the current preferences and selection are
    // applied once by hand.
    applyEditorPreferences();
    refresh();
}

QLabel* SkillEditorView::skillName() const
{
    return m_bar->nameLabel();
}

ElidedLabel* SkillEditorView::folderPath() const
{
    return m_bar->pathLabel();
}

QPushButton* SkillEditorView::revertButton() const
{
    return m_bar->revertButton();
}

QPushButton* SkillEditorView::saveButton() const
{
    return m_bar->saveButton();
}

// Asks the page stack, not the shared state, so the answer is what refresh() last put on display.
bool SkillEditorView::showsEmptyState() const
{
    return m_pages->currentWidget() == m_emptyPage;
}

bool SkillEditorView::showsBundledFile() const
{
    return m_pages->currentWidget() == m_bundledFile;
}

QWidget* SkillEditorView::buildBodyPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_body = new SyntaxHighlightTextView(page);
    m_body->setFont(UiFont::monospaced(12));
    m_body->setLanguage(QStringLiteral("Markdown"));
    m_body->setHighlightSkillVariables(true);
    LiveLook::follow(m_body, [this] {
        m_body->setPlaceholderText(L10nEnvironment::of(m_body).text(
            QStringLiteral("Write this skill's instructions in Markdown..."),
            QStringLiteral("このスキルの指示をMarkdownで記述...")));
    });
    FilePathDrop::install(m_body);
    // The stretch gives the text view all spare height, and the bar below keeps its own.
    column->addWidget(m_body, 1);

    auto* icon = new QLabel;
    icon->setPixmap(SymbolIcon::tinted(QStringLiteral("book.closed.fill"), SystemColors::color(SystemColors::Purple),
                                       11, devicePixelRatioF()));
    m_bar = new DefinitionEditorBar(icon, &ThemedBackground::surface, page);
    column->addWidget(m_bar);

    const Store& store = m_state;
    connect(m_body, &QPlainTextEdit::textChanged, this, [this, &store] {
        const QString text = EditorText::of(m_body);
        // Without a skill being edited there is nowhere to store the text. When the text already
        // matches the working copy, writing it again would only announce a change that is none.
        if (store.copies.editingSkill() && store.copies.editingSkill()->content != text)
            store.copies.setSkillContent(text);
    });
    // Revert replaces the working copy with the catalogue's selected skill and does not touch the
    // text view; refresh() brings the old text back when editingSkillChanged arrives.
    connect(m_bar, &DefinitionEditorBar::revertClicked, this, [store] { store.copies.setEditingSkill(store.catalogues.selectedSkill()); });
    connect(m_bar, &DefinitionEditorBar::saveClicked, this, [store] {
        // This is a copy of the working copy, so the skill being saved stays the same even if
        // saving causes the working copy to be replaced.
        if (const std::optional<Skill> skill = store.copies.editingSkill())
            store.catalogues.saveSkill(*skill);
    });
    // The shortcut presses the Save button rather than saving by itself, so it follows the same
    // path and does nothing while the button is disabled.
    EditorSaveShortcut::attach(page, [this] {
        if (m_bar->saveButton()->isEnabled())
            m_bar->saveButton()->click();
    });
    return page;
}

QWidget* SkillEditorView::buildEmptyState()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(12);
    // Equal stretches here and at the end keep the icon and the two lines vertically centred.
    column->addStretch(1);
    auto* icon = new QLabel(page);
    LiveLook::symbol(icon, QStringLiteral("book.closed"), AppColors::AppIconMuted, 48);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(page);
    LiveLook::text(title, QStringLiteral("No skill selected"), QStringLiteral("スキル未選択"));
    title->setFont(UiFont::system(13, QFont::DemiBold));
    LiveLook::textColor(title, AppColors::AppMuted);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* subtitle = new QLabel(page);
    LiveLook::text(subtitle, QStringLiteral("Select a skill from the sidebar to edit"),
                   QStringLiteral("サイドバーからスキルを選択して編集"));
    subtitle->setFont(UiFont::system(11));
    LiveLook::textColor(subtitle, AppColors::AppSubtle);
    column->addWidget(subtitle, 0, Qt::AlignHCenter);
    column->addStretch(1);
    ThemedBackground::install(page);
    return page;
}

// Runs when either preference changes and sets both from their current values.
void SkillEditorView::applyEditorPreferences()
{
    // Only the look changes: the body and its undo history stay as they are.
    m_body->setShowLineNumbers(m_state.preferences.showLineNumbers());
    m_body->setWordWrap(m_state.preferences.wordWrap());
}

void SkillEditorView::refresh()
{
    // A bundled file takes precedence over the skill, and the empty page comes last. While a file
    // is shown, the early return leaves the body and the bar as they were; the next refresh
    // without a file brings them up to date.
    const std::optional<Skill>& skill = m_state.copies.editingSkill();
    if (const std::optional<QUrl> file = m_state.panes.viewingBundledFileURL()) {
        // Any signal that leads here while a file is open passes the same URL again, so this call
        // does not always mean a new file.
        m_bundledFile->setFile(*file);
        m_pages->setCurrentWidget(m_bundledFile);
        return;
    }
    // Leaving the other file drops its unsaved text; showing it again reads it afresh.
    m_bundledFile->setFile(QUrl());
    if (!skill) {
        m_pages->setCurrentWidget(m_emptyPage);
        return;
    }
    m_pages->setCurrentWidget(m_bodyPage);
    // setPlainText() clears the undo history and moves the cursor to the start. After typing, the
    // working copy already equals the text, so the view is left alone; only a text from elsewhere,
    // such as another skill or a revert, replaces it.
    if (EditorText::of(m_body) != skill->content) {
        // Keeps textChanged from running the handler that writes to the working copy. Otherwise a
        // text that the view gives back in a slightly different form would be stored as if the
        // user had edited it.
        const QSignalBlocker quiet(m_body);
        m_body->setPlainText(skill->content);
    }
    // A skill without a file has no folder, so the bar gets no path instead of a meaningless one.
    m_bar->setDefinition(skill->name,
                         skill->filePath.isEmpty() ? std::nullopt : std::optional<QString>(skill->folderPath()));
    // Asked again at each refresh that shows the body, so the bar follows edits, reverts and saves
    // as their signals arrive.
    m_bar->setHasChanges(m_state.editing.skillHasChanges());
}
