/*
 * Lets the user edit the text of one agent definition, with an empty page when none is loaded. The
 * text lives in the working copies: typing writes it there, and refresh() brings the editor, the
 * page and the bar in line when that text, the agents or the active selection change. Save and
 * revert go to the editing object instead. The two directions would echo each other, so each
 * compares texts before it writes.
 */
#include "AgentEditorView.h"

#include "AgentEditorBar.h"
#include "EditorPreferences.h"
#include "PanesState.h"
#include "editor/SyntaxHighlightTextView.h"
#include "editor/EditorSaveShortcut.h"
#include "controls/FilePathDrop.h"
#include "language/L10nEnvironment.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/ThemedBackground.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kEmptyIconSize = 48;
}  // namespace

AgentEditorView::AgentEditorView(WorkingCopies& copies, Catalogues& catalogues, PanesState& panes,
                                 EditorPreferences& preferences, DefinitionEditing& editing, QWidget* parent)
    : QWidget(parent),
      m_copies(copies),
      m_preferences(preferences),
      m_editing(editing),
      m_pages(new QStackedWidget(this)),
      m_editorPage(new QWidget),
      m_editor(new SyntaxHighlightTextView(m_editorPage)),
      m_bar(new AgentEditorBar(m_editorPage))
{
    setObjectName(QStringLiteral("agentEditor"));
    // Must come before the calls below that fill and show this page, since it creates their
    // labels.
    m_emptyState = buildEmptyState();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    auto* column = new QVBoxLayout(m_editorPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_editor, 1);
    column->addWidget(m_bar);
    // The stack becomes the parent of both pages, which were created without one.
    m_pages->addWidget(m_editorPage);
    m_pages->addWidget(m_emptyState);

    m_editor->setLanguage(QStringLiteral("Markdown"));
    FilePathDrop::install(m_editor);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // The highlighter's colouring also reports a change of the document; only new text counts.
        const QString text = m_editor->toPlainText();
        if (m_copies.editingAgentContent() != text)
            m_copies.editAgentEditorText(text);
    });
    connect(m_bar, &AgentEditorBar::revertClicked, &m_editing, &DefinitionEditing::revertAgentEditor);
    connect(m_bar, &AgentEditorBar::saveClicked, &m_editing, &DefinitionEditing::saveAgentEditor);
    EditorSaveShortcut::attach(m_editorPage, [this] {
        // The shortcut does nothing while there are no changes to save.
        if (m_copies.agentEditorHasChanges())
            m_editing.saveAgentEditor();
    });
    for (const auto changed : {&WorkingCopies::editingAgentContentChanged, &WorkingCopies::agentEditorHasChangesChanged})
        connect(&m_copies, changed, this, &AgentEditorView::refresh);
    // The bar shows the agent's name, path and colour, so it must follow changes to the agents
    // even when the text stays.
    connect(&catalogues, &Catalogues::agentsChanged, this, &AgentEditorView::refresh);
    connect(&panes, &PanesState::activeSelectionChanged, this, &AgentEditorView::refresh);
    connect(&preferences, &EditorPreferences::showLineNumbersChanged, this, &AgentEditorView::applyPreferences);
    connect(&preferences, &EditorPreferences::wordWrapChanged, this, &AgentEditorView::applyPreferences);
    // The signals report later changes only, so the current values are applied once here.
    applyPreferences();
    LiveLook::follow(this, [this] { retranslate(); });
    refresh();
}

// The labels stay without text, colours or icon here; retranslate() supplies them, as they depend
// on language and theme.
QWidget* AgentEditorView::buildEmptyState()
{
    auto* page = new QWidget;
    ThemedBackground::install(page, &AppColors::themedSurface);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(12);
    m_emptyIcon = new QLabel(page);
    m_emptyTitle = new QLabel(page);
    m_emptyHint = new QLabel(page);
    m_emptyTitle->setFont(UiFont::system(13, QFont::DemiBold));
    m_emptyHint->setFont(UiFont::system(11));
    column->addStretch(1);
    for (QLabel* label : {m_emptyIcon, m_emptyTitle, m_emptyHint})
        column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

bool AgentEditorView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_emptyState;
}

// Looks up language and colours afresh on each run, because labels, palettes and the rendered
// pixmap hold copies that do not follow a change.
void AgentEditorView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_editor->setPlaceholderText(l10n.text(QStringLiteral("Write this agent's system prompt in Markdown..."),
                                           QStringLiteral("このエージェントのシステムプロンプトをMarkdownで記述...")));
    m_emptyTitle->setText(l10n.text(QStringLiteral("No agent selected"), QStringLiteral("エージェント未選択")));
    m_emptyHint->setText(l10n.text(QStringLiteral("Select an agent and choose \"Inspect\" to edit"),
                                   QStringLiteral("エージェントを選択して「インスペクト」で編集")));
    const std::pair<QLabel*, AppColors::Name> colours[] = {{m_emptyTitle, AppColors::AppMuted},
                                                           {m_emptyHint, AppColors::AppSubtle}};
    for (const auto& [label, name] : colours) {
        // Starts from the label's own palette so that the other roles stay as they are.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, AppColors::color(name, this));
        label->setPalette(palette);
    }
    m_emptyIcon->setPixmap(SymbolIcon::tinted(QStringLiteral("doc.text"), AppColors::color(AppColors::AppIconMuted, this),
                                              kEmptyIconSize, devicePixelRatioF()));
}

// Serves both preference signals, so it sets both values whichever one changed.
void AgentEditorView::applyPreferences()
{
    const EditorPreferences& preferences = m_preferences;
    m_editor->setShowLineNumbers(preferences.showLineNumbers());
    m_editor->setWordWrap(preferences.wordWrap());
}

void AgentEditorView::refresh()
{
    const std::optional<QString>& content = m_copies.editingAgentContent();
    // An empty text is loaded text all the same.
    m_pages->setCurrentWidget(content ? m_editorPage : m_emptyState);
    // setPlainText() clears the undo history and resets the caret, so it is called only for a
    // different text. Text the user has just typed already matches and is left alone.
    if (content && m_editor->toPlainText() != *content) {
        // Loading is not typing, so textChanged stays silent here and the handler that reports
        // edits does not run.
        const QSignalBlocker blocker(m_editor);
        m_editor->setPlainText(*content);
    }
    // Without loaded text the bar is cleared, even if an agent is selected.
    m_bar->setAgent(content ? m_editing.agentEditorSubject() : std::nullopt);
    m_bar->setHasChanges(m_copies.agentEditorHasChanges());
}
