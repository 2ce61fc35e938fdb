#include "SkillEditorView.h"

#include "AppState.h"
#include "PanesState.h"
#include "BundledFileEditor.h"
#include "editor/SyntaxHighlightTextView.h"
#include "editor/EditorSaveShortcut.h"
#include "editor/EditorText.h"
#include "controls/ElidedLabel.h"
#include "controls/FilePathDrop.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "controls/SymbolIcon.h"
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

SkillEditorView::SkillEditorView(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("skillEditor"));
    m_pages = new QStackedLayout(this);
    m_bodyPage = buildBodyPage();
    m_pages->addWidget(m_bodyPage);
    m_bundledFile = new BundledFileEditor(state, this);
    m_pages->addWidget(m_bundledFile);
    m_emptyPage = buildEmptyState();
    m_pages->addWidget(m_emptyPage);

    connect(&state.copies(), &WorkingCopies::editingSkillChanged, this, &SkillEditorView::refresh);
    connect(&state.catalogues(), &Catalogues::skillsChanged, this, &SkillEditorView::refresh);
    connect(&state.panes(), &PanesState::activePaneChanged, this, &SkillEditorView::refresh);
    connect(&state.editorPreferences(), &EditorPreferences::showLineNumbersChanged, this,
            &SkillEditorView::applyEditorPreferences);
    connect(&state.editorPreferences(), &EditorPreferences::wordWrapChanged, this,
            &SkillEditorView::applyEditorPreferences);
    applyEditorPreferences();
    refresh();
}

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
    column->addWidget(m_body, 1);

    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto* icon = new QLabel(bar);
    icon->setPixmap(SymbolIcon::tinted(QStringLiteral("book.closed.fill"), SystemColors::color(SystemColors::Purple),
                                       11, devicePixelRatioF()));
    row->addWidget(icon);
    m_name = new QLabel(bar);
    m_name->setFont(UiFont::system(12, QFont::Medium));
    row->addWidget(m_name);
    m_folder = new ElidedLabel(bar);
    m_folder->setFont(UiFont::monospaced(10));
    m_folder->setElideMode(Qt::ElideLeft);
    LiveLook::textColor(m_folder, AppColors::AppTertiary);
    row->addWidget(m_folder, 1);
    m_revert = new QPushButton(bar);
    LiveLook::text(m_revert, QStringLiteral("Revert"), QStringLiteral("元に戻す"));
    PointingHandCursor::apply(m_revert);
    row->addWidget(m_revert);
    m_save = new QPushButton(bar);
    LiveLook::text(m_save, QStringLiteral("Save"), QStringLiteral("保存"));
    m_save->setDefault(true);
    PointingHandCursor::apply(m_save);
    row->addWidget(m_save);
    ThemedBackground::install(bar);
    column->addWidget(bar);

    AppState& store = m_state;
    connect(m_body, &QPlainTextEdit::textChanged, this, [this, &store] {
        const QString text = EditorText::of(m_body);
        if (store.copies().editingSkill() && store.copies().editingSkill()->content != text)
            store.copies().setSkillContent(text);
    });
    connect(m_revert, &QPushButton::clicked, this, [&store] { store.copies().setEditingSkill(store.catalogues().selectedSkill()); });
    connect(m_save, &QPushButton::clicked, this, [&store] {
        if (const std::optional<Skill> skill = store.copies().editingSkill())
            store.catalogues().saveSkill(*skill);
    });
    EditorSaveShortcut::attach(page, [this] {
        if (m_save->isEnabled())
            m_save->click();
    });
    return page;
}

QWidget* SkillEditorView::buildEmptyState()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addStretch(1);
    auto* icon = new QLabel(page);
    LiveLook::symbol(icon, QStringLiteral("book.closed"), AppColors::AppIconMuted, 48);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(page);
    LiveLook::text(title, QStringLiteral("No skill selected"), QStringLiteral("スキル未選択"));
    title->setFont(UiFont::system(13, QFont::DemiBold));
    LiveLook::textColor(title, AppColors::AppMuted);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addStretch(1);
    ThemedBackground::install(page);
    return page;
}

void SkillEditorView::applyEditorPreferences()
{
    // Only the look changes: the body and its undo history stay as they are.
    m_body->setShowLineNumbers(m_state.editorPreferences().showLineNumbers());
    m_body->setWordWrap(m_state.editorPreferences().wordWrap());
}

void SkillEditorView::refresh()
{
    const std::optional<Skill>& skill = m_state.copies().editingSkill();
    if (const std::optional<QUrl> file = m_state.panes().viewingBundledFileURL()) {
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
    if (EditorText::of(m_body) != skill->content) {
        const QSignalBlocker quiet(m_body);
        m_body->setPlainText(skill->content);
    }
    m_name->setText(skill->name);
    m_folder->setText(skill->folderPath());
    m_folder->setVisible(!skill->filePath.isEmpty());
    const bool changed = m_state.editing().skillHasChanges();
    m_revert->setEnabled(changed);
    m_save->setEnabled(changed);
}
