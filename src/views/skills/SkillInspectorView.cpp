/*
 * Builds the inspector's two pages, an empty state and a scrolling stack of cards, and keeps the
 * controls and the working copy in step. A user's edit goes from a control straight to
 * WorkingCopies; store signals come back to refresh(), which writes the working copy into every
 * control. To keep that loop from feeding itself, refresh() blocks signals where a control also
 * reports changes made by code, and leaves text alone that already matches. The usage card has its
 * own path, refreshUsage(), because its count and visibility can change without the skill
 * changing.
 */
#include "SkillInspectorView.h"

#include "PanesState.h"
#include "SkillUsageState.h"
#include "controls/DividerLine.h"
#include "editor/EditorText.h"
#include "controls/ElidedLabel.h"
#include "controls/FilePathDrop.h"
#include "inspector/FieldRow.h"
#include "inspector/InspectorCard.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "SkillFilesSection.h"
#include "SkillToolsSection.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/SystemColors.h"
#include "theme/ThemedBackground.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

InspectorCard* titledCard(const QString& en, const QString& ja, QWidget* parent)
{
    auto* card = new InspectorCard(parent);
    // The strings are captured by value, so the callback can still run after this call has
    // returned and its reference parameters are gone.
    LiveLook::follow(card, [card, en, ja] { card->setTitle(L10nEnvironment::of(card).text(en, ja)); });
    return card;
}

QWidget* labelledField(const QString& en, const QString& ja, QWidget* control, QWidget* parent)
{
    auto* field = new FieldRow(control, parent);
    LiveLook::follow(field, [field, en, ja] { field->setLabel(L10nEnvironment::of(field).text(en, ja)); });
    return field;
}

void livePlaceholder(QLineEdit* edit, const QString& en, const QString& ja)
{
    LiveLook::follow(edit, [edit, en, ja] { edit->setPlaceholderText(L10nEnvironment::of(edit).text(en, ja)); });
}

constexpr int kTitleBarHeight = 32;
constexpr int kDescriptionHeight = 90;

QLabel* tinted(const QString& en, const QString& ja, const QFont& font, AppColors::Name colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    LiveLook::text(label, en, ja);
    LiveLook::textColor(label, colour);
    return label;
}

// A switch with a name and a line saying what it does.
QCheckBox* labelledSwitch(QWidget* parent)
{
    // The box comes back without text; buildBehaviorCard() gives it its name and adds the
    // explaining line beneath it.
    auto* box = new QCheckBox(parent);
    box->setFont(UiFont::system(12));
    PointingHandCursor::apply(box);
    return box;
}

// QLineEdit::setText() moves the caret to the end and clears the undo history. While the user
// types in the middle of a name, the store already holds the same text when refresh() runs, so the
// field is left untouched.
void setTextKeepingCaret(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

}  // namespace

// Store holds only references, so the objects behind it must outlive the view. The default usage
// check binds the SkillUsageState itself rather than the store parameter, which may be gone by the
// time the check runs.
SkillInspectorView::SkillInspectorView(const Store& store, QWidget* parent)
    : QWidget(parent),
      m_state(store),
      m_usageTracked([&skillUsage = store.skillUsage] { return skillUsage.hasSkillUsageHook(); })
{
    const Store& state = m_state;
    setObjectName(QStringLiteral("skillInspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    // Made without a parent; addLayout() below hands it to the column, which then owns it.
    m_pages = new QStackedLayout;
    m_emptyPage = buildEmptyState();
    m_pages->addWidget(m_emptyPage);
    m_contentPage = buildContent();
    m_pages->addWidget(m_contentPage);
    column->addLayout(m_pages, 1);

    // The control pointers have no value until the builders above have run, so both the controls
    // and the store signals are connected only after them. The closing refresh() then fills the
    // controls for a skill that is already selected.
    connectControls();
    connect(&state.copies, &WorkingCopies::editingSkillChanged, this, &SkillInspectorView::refresh);
    connect(&state.catalogues, &Catalogues::skillsChanged, this, &SkillInspectorView::refresh);
    // The active pane decides which bundled file is being viewed, so a change there must rebuild
    // the file rows to move the tint.
    connect(&state.panes, &PanesState::activePaneChanged, this, &SkillInspectorView::refresh);
    connect(&state.skillUsage, &SkillUsageState::usageCountsChanged, this,
            &SkillInspectorView::refreshUsage);
    refresh();
}

// The check is called again at every refreshUsage(), never cached, so it may change its answer
// over time. It must hold a callable, since calling an empty std::function throws.
void SkillInspectorView::setUsageTracked(UsageTracked tracked)
{
    m_usageTracked = std::move(tracked);
    refreshUsage();
}

bool SkillInspectorView::showsEmptyState() const
{
    // Compares with the page refresh() last chose, so the answer does not depend on whether the
    // inspector itself is visible.
    return m_pages->currentWidget() == m_emptyPage;
}

QWidget* SkillInspectorView::buildTitleBar()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(kTitleBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(tinted(QStringLiteral("Inspector"), QStringLiteral("インスペクター"),
                          UiFont::system(11, QFont::Medium), AppColors::AppSecondary, bar));
    row->addStretch(1);
    ThemedBackground::install(bar);
    return bar;
}

QWidget* SkillInspectorView::buildEmptyState()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(8);
    column->addStretch(1);
    auto* icon = new QLabel(page);
    LiveLook::symbol(icon, QStringLiteral("book.closed"), AppColors::AppTertiary, 32);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(tinted(QStringLiteral("Select a skill"), QStringLiteral("スキルを選択"), UiFont::system(12),
                             AppColors::AppSecondary, page),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* SkillInspectorView::buildContent()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    // The cards take the width of the viewport. With the horizontal scroll bar off, a card that
    // cannot shrink that far would be cut off at the right.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* cards = new QWidget(scroll);
    cards->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(cards);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(12);
    stack->addWidget(buildHeader());

    m_usageCard = titledCard(QStringLiteral("Usage"), QStringLiteral("利用回数"), cards);
    auto* usageRow = new QHBoxLayout;
    usageRow->setSpacing(4);
    m_usageCount = new QLabel(m_usageCard);
    m_usageCount->setFont(UiFont::system(20, QFont::DemiBold));
    usageRow->addWidget(m_usageCount, 0, Qt::AlignVCenter);
    usageRow->addWidget(tinted(QStringLiteral("times"), QStringLiteral("回"), UiFont::system(12),
                               AppColors::AppSecondary, m_usageCard),
                        0, Qt::AlignVCenter);
    usageRow->addStretch(1);
    m_usageCard->contentLayout()->addLayout(usageRow);
    stack->addWidget(m_usageCard);

    auto* behavior = titledCard(QStringLiteral("Behavior"), QStringLiteral("動作"), cards);
    buildBehaviorCard(behavior);
    stack->addWidget(behavior);
    auto* configuration = titledCard(QStringLiteral("Configuration"), QStringLiteral("設定"), cards);
    buildConfigurationCard(configuration);
    stack->addWidget(configuration);
    auto* tools = titledCard(QStringLiteral("Allowed Tools"), QStringLiteral("許可ツール"), cards);
    m_tools = new SkillToolsSection(m_state.copies, tools);
    tools->contentLayout()->addWidget(m_tools);
    stack->addWidget(tools);
    auto* files = titledCard(QStringLiteral("Bundled Files"), QStringLiteral("バンドルファイル"), cards);
    m_files = new SkillFilesSection(m_state.copies, m_state.panes, m_state.preferences, files);
    files->contentLayout()->addWidget(m_files);
    stack->addWidget(files);
    // Takes up the spare height, so that the cards stay at the top in their own size when they do
    // not fill the viewport.
    stack->addStretch(1);
    scroll->setWidget(cards);
    column->addWidget(scroll, 1);
    // Placed outside the scroll area, so Revert and Save stay in view however far the cards are
    // scrolled.
    column->addWidget(buildBottomBar());
    return page;
}

QWidget* SkillInspectorView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    auto* icon = new QLabel(header);
    icon->setPixmap(SymbolIcon::tinted(QStringLiteral("book.closed.fill"), SystemColors::color(SystemColors::Purple),
                                       18, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_headerName = new QLabel(header);
    m_headerName->setFont(UiFont::system(15, QFont::DemiBold));
    texts->addWidget(m_headerName);
    m_headerDescription = new ElidedLabel(header);
    m_headerDescription->setFont(UiFont::system(11));
    m_headerDescription->setMaximumLines(2);
    LiveLook::textColor(m_headerDescription, AppColors::AppSecondary);
    texts->addWidget(m_headerDescription);
    row->addLayout(texts, 1);
    return header;
}

void SkillInspectorView::buildBehaviorCard(InspectorCard* card)
{
    m_manualOnly = labelledSwitch(card);
    LiveLook::text(m_manualOnly, QStringLiteral("Manual Only"), QStringLiteral("手動のみ"));
    card->contentLayout()->addWidget(m_manualOnly);
    card->contentLayout()->addWidget(tinted(QStringLiteral("Prevent automatic invocation by Claude"),
                                            QStringLiteral("Claudeの自動呼び出しを無効化"), UiFont::system(10),
                                            AppColors::AppTertiary, card));
    m_userInvocable = labelledSwitch(card);
    LiveLook::text(m_userInvocable, QStringLiteral("Show in / Menu"), QStringLiteral("/メニューに表示"));
    card->contentLayout()->addWidget(m_userInvocable);
    card->contentLayout()->addWidget(tinted(QStringLiteral("Show in slash command menu"),
                                            QStringLiteral("スラッシュコマンドメニューに表示"), UiFont::system(10),
                                            AppColors::AppTertiary, card));

    m_context = new QComboBox(card);
    // Each entry carries its enum value as data. Choosing and showing a context both go through
    // that data, so entries can be reordered or renamed without touching the other methods.
    m_context->addItem(QStringLiteral("Inline"), int(SkillContext::Inline));
    m_context->addItem(QStringLiteral("Fork (Subagent)"), int(SkillContext::Fork));
    card->contentLayout()->addWidget(
        labelledField(QStringLiteral("Context"), QStringLiteral("コンテキスト"), m_context, card));
    m_agentType = new QLineEdit(card);
    m_agentType->setFont(UiFont::system(12));
    m_agentType->setPlaceholderText(QStringLiteral("Explore"));
    // The whole row is kept, not just the line edit, so that refresh() can hide the label together
    // with the field when the context is not Fork.
    m_agentTypeField =
        labelledField(QStringLiteral("Agent Type"), QStringLiteral("エージェント型"), m_agentType, card);
    card->contentLayout()->addWidget(m_agentTypeField);
}

void SkillInspectorView::buildConfigurationCard(InspectorCard* card)
{
    m_name = new QLineEdit(card);
    m_name->setFont(UiFont::system(12));
    livePlaceholder(m_name, QStringLiteral("Skill name"), QStringLiteral("スキル名"));
    card->contentLayout()->addWidget(labelledField(QStringLiteral("Name"), QStringLiteral("名前"), m_name, card));

    m_description = new QPlainTextEdit(card);
    m_description->setFont(UiFont::system(12));
    // A fixed height keeps the card's size steady; a longer description scrolls inside the field.
    m_description->setFixedHeight(kDescriptionHeight);
    FilePathDrop::install(m_description);
    card->contentLayout()->addWidget(
        labelledField(QStringLiteral("Description"), QStringLiteral("説明"), m_description, card));

    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(12);
    m_model = new QComboBox(card);
    // Entry 0 stands for "no model set" and carries an empty string as data. It must exist before
    // the callback below, because setItemText() does nothing for a missing index.
    m_model->addItem(QString(), QString());
    LiveLook::follow(m_model, [this] {
        m_model->setItemText(
            0, L10nEnvironment::of(m_model).text(QStringLiteral("Default"), QStringLiteral("デフォルト")));
    });
    for (const AgentModel& model : {AgentModel::haiku(), AgentModel::sonnet(), AgentModel::opus()})
        m_model->addItem(model.displayName(), model.rawValue());
    pickers->addWidget(labelledField(QStringLiteral("Model"), QStringLiteral("モデル"), m_model, card));
    m_effort = new QComboBox(card);
    m_effort->addItem(QString(), QString());
    LiveLook::follow(m_effort, [this] {
        m_effort->setItemText(0, L10nEnvironment::of(m_effort).text(QStringLiteral("Inherit"), QStringLiteral("継承")));
    });
    for (const SkillEffort effort : {SkillEffort::Low, SkillEffort::Medium, SkillEffort::High, SkillEffort::Max}) {
        // Only the label gets a capital first letter; the data keeps the raw value that fromRaw()
        // and findData() need. Indexing the first character requires a raw value that is not
        // empty.
        QString label = toRaw(effort);
        label[0] = label[0].toUpper();
        m_effort->addItem(label, toRaw(effort));
    }
    pickers->addWidget(labelledField(QStringLiteral("Effort"), QStringLiteral("品質"), m_effort, card));
    card->contentLayout()->addLayout(pickers);

    m_argumentHint = new QLineEdit(card);
    m_argumentHint->setFont(UiFont::monospaced(12));
    m_argumentHint->setPlaceholderText(QStringLiteral("[arg1] [arg2]"));
    card->contentLayout()->addWidget(
        labelledField(QStringLiteral("Argument Hint"), QStringLiteral("引数ヒント"), m_argumentHint, card));
}

QWidget* SkillInspectorView::buildBottomBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    m_revert = new QPushButton(bar);
    LiveLook::text(m_revert, QStringLiteral("Revert"), QStringLiteral("元に戻す"));
    PointingHandCursor::apply(m_revert);
    row->addWidget(m_revert);
    row->addStretch(1);
    m_save = new QPushButton(bar);
    LiveLook::text(m_save, QStringLiteral("Save"), QStringLiteral("保存"));
    m_save->setDefault(true);
    PointingHandCursor::apply(m_save);
    row->addWidget(m_save);
    ThemedBackground::install(bar);
    return bar;
}

void SkillInspectorView::connectControls()
{
    // This refers to the member m_state, so lambdas that capture it by reference remain valid
    // after this method returns. Those that capture it by value hold another Store whose
    // references lead to the same objects.
    const Store& state = m_state;
    // toggled also fires when code changes the box, which is why refresh() blocks the signals of
    // both switches before setting them.
    connect(m_manualOnly, &QCheckBox::toggled, this,
            [state](bool on) { state.copies.setSkillModelInvocationDisabled(on); });
    connect(m_userInvocable, &QCheckBox::toggled, this,
            [state](bool on) { state.copies.setSkillUserInvocable(on); });
    // activated and textEdited fire only for the user's own actions, so the pickers and line edits
    // can be updated by refresh() without writing back to the store.
    connect(m_context, qOverload<int>(&QComboBox::activated), this, [this, &state] {
        state.copies.setSkillContext(SkillContext(m_context->currentData().toInt()));
    });
    connect(m_agentType, &QLineEdit::textEdited, &state.copies, &WorkingCopies::setSkillAgentType);
    connect(m_name, &QLineEdit::textEdited, &state.copies, &WorkingCopies::setSkillName);
    connect(m_description, &QPlainTextEdit::textChanged, this, [this, &state] {
        const QString text = EditorText::of(m_description);
        // textChanged fires for changes made by code as well. Comparing first avoids writing back
        // a text the store already has, and nothing is written when no skill is selected.
        if (state.copies.editingSkill() && state.copies.editingSkill()->description != text)
            state.copies.setSkillDescription(text);
    });
    connect(m_model, qOverload<int>(&QComboBox::activated), this, [this, &state] {
        const QString raw = m_model->currentData().toString();
        // The "Default" entry has empty data, so choosing it clears the model instead of storing a
        // name.
        state.copies.setSkillModel(raw.isEmpty() ? std::nullopt : std::optional<AgentModel>(AgentModel::from(raw)));
    });
    connect(m_effort, qOverload<int>(&QComboBox::activated), this, [this, &state] {
        const QString raw = m_effort->currentData().toString();
        state.copies.setSkillEffort(raw.isEmpty() ? std::nullopt : fromRaw<SkillEffort>(raw));
    });
    connect(m_argumentHint, &QLineEdit::textEdited, &state.copies, &WorkingCopies::setSkillArgumentHint);
    // Replaces the working copy with the catalogue's selected skill, which drops the unsaved
    // edits.
    connect(m_revert, &QPushButton::clicked, this, [state] { state.copies.setEditingSkill(state.catalogues.selectedSkill()); });
    connect(m_save, &QPushButton::clicked, this, [state] {
        // The skill is copied out first, so the argument stays valid even if saving leads to a
        // change of the working copy.
        if (const std::optional<Skill> skill = state.copies.editingSkill())
            state.catalogues.saveSkill(*skill);
    });
}

void SkillInspectorView::refresh()
{
    // This is the store's own object, not a copy. A control that wrote to the store from here on
    // would change the skill while it is being read.
    const std::optional<Skill>& skill = m_state.copies.editingSkill();
    // Must be worked out before the flag is overwritten on the next line. It is true only on the
    // step from no skill to a skill, so switching from one skill to another does not reload the
    // usage log.
    const bool comingOnScreen = skill && !m_contentOnScreen;
    m_contentOnScreen = skill.has_value();
    m_pages->setCurrentWidget(skill ? m_contentPage : m_emptyPage);
    // The controls keep their old values behind the empty page; the next skill overwrites them.
    if (!skill)
        return;
    if (comingOnScreen) {
        m_state.skillUsage.reloadUsage();
        refreshUsage();
    }

    m_headerName->setText(skill->name);
    m_headerDescription->setText(skill->description);
    m_headerDescription->setVisible(!skill->description.isEmpty());

    // The blockers on the two switches last until the end of the method, the one on the
    // description only until its block closes.
    const QSignalBlocker quietManual(m_manualOnly);
    m_manualOnly->setChecked(skill->disableModelInvocation);
    const QSignalBlocker quietInvocable(m_userInvocable);
    m_userInvocable->setChecked(skill->userInvocable);
    m_context->setCurrentIndex(m_context->findData(int(skill->context)));
    m_agentTypeField->setVisible(skill->context == SkillContext::Fork);
    setTextKeepingCaret(m_agentType, skill->agentType.value_or(QString()));
    setTextKeepingCaret(m_name, skill->name);
    // setPlainText() would reset the caret and the undo history, so it runs only for a text that
    // differs, for example after Revert or a change of skill.
    if (EditorText::of(m_description) != skill->description) {
        const QSignalBlocker quietDescription(m_description);
        m_description->setPlainText(skill->description);
    }
    // A model of its own name matches no entry and shows none; "inherit" is the default entry.
    const bool inherits = !skill->model || skill->model->modelCase() == AgentModel::Case::Inherit;
    // findData() returns -1 when nothing matches, and setCurrentIndex(-1) leaves the picker blank.
    m_model->setCurrentIndex(inherits ? 0 : m_model->findData(skill->model->rawValue()));
    m_effort->setCurrentIndex(skill->effort ? m_effort->findData(toRaw(*skill->effort)) : 0);
    setTextKeepingCaret(m_argumentHint, skill->argumentHint.value_or(QString()));

    m_tools->refresh();
    // The files section follows no signal of its own, so this call is what brings its rows and its
    // tint up to date.
    m_files->refresh();
    const bool changed = m_state.editing.skillHasChanges();
    m_revert->setEnabled(changed);
    m_save->setEnabled(changed);
    // isHidden() tells whether the card itself was hidden by refreshUsage(); isVisible() would
    // also be false while a parent is off screen. The count is looked up by the name in the
    // working copy, so it has to follow an edited name too.
    if (!m_usageCard->isHidden())
        m_usageCount->setText(QString::number(m_state.skillUsage.skillUsageCount(skill->name)));
}

void SkillInspectorView::refreshUsage()
{
    const std::optional<Skill>& skill = m_state.copies.editingSkill();
    // The check is asked only when there is a skill, and the card disappears when either is
    // missing.
    const bool shown = skill && m_usageTracked();
    m_usageCard->setVisible(shown);
    if (shown)
        m_usageCount->setText(QString::number(m_state.skillUsage.skillUsageCount(skill->name)));
}

void SkillInspectorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The tool logs uses while the inspector is away; shown again, it reads what was logged meanwhile.
    if (m_state.copies.editingSkill())
        m_state.skillUsage.reloadUsage();
    // Runs after the reload so that it shows the fresh count, and also without a skill, to keep
    // the card's visibility right.
    refreshUsage();
}
