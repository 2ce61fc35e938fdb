/*
 * Shows the tools and sub-agents of the agent being edited and passes the user's changes on to
 * WorkingCopies and DefinitionEditing. Control runs in a circle: a click on a chip, row, picker or
 * menu entry calls one of these two, and the card itself changes nothing on screen until
 * editingAgentChanged or agentsChanged brings refresh(). Tools are removed by their position in
 * the list, sub-agents by their name. Fixed texts and label colours are set apart from this, in
 * retranslate().
 */
#include "ToolsCard.h"

#include "AccentLinkButton.h"
#include "controls/DividerLine.h"
#include "InspectorCard.h"
#include "language/L10nEnvironment.h"
#include "language/MenuText.h"
#include "SubAgentRow.h"
#include "theme/SymbolIcon.h"
#include "TagListView.h"
#include "theme/AppColors.h"
#include "ToolPickerPopover.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"
#include "Catalogues.h"
#include "DefinitionEditing.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

// The three references are kept, not owned, so their objects must outlive the card. Members are
// initialised in the order of their declaration: m_card has to stay before m_body, and m_body
// before the widgets that take it as parent. m_subAgentRows starts without a parent and gets its
// owner when it is added to the column.
ToolsCard::ToolsCard(WorkingCopies& copies, Catalogues& catalogues, DefinitionEditing& editing, QWidget* parent)
    : QWidget(parent),
      m_copies(copies),
      m_catalogues(catalogues),
      m_editing(editing),
      m_card(new InspectorCard(this)),
      m_body(new QWidget(m_card)),
      m_tags(new TagListView(m_body)),
      m_empty(new QLabel(m_body)),
      m_addTool(new AccentLinkButton(QStringLiteral("plus"), 11, m_body)),
      m_subAgentHeading(new QLabel(m_body)),
      m_subAgentRows(new QVBoxLayout),
      m_addSubAgent(new AccentLinkButton(QStringLiteral("plus"), 11, m_body)),
      m_toolPicker(new ToolPickerPopover(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    m_card->contentLayout()->addWidget(m_body);

    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_empty->setFont(UiFont::system(11));
    m_subAgentHeading->setFont(UiFont::system(10, QFont::Medium));
    m_subAgentRows->setContentsMargins(0, 0, 0, 0);
    m_subAgentRows->setSpacing(10);
    column->addWidget(m_empty);
    column->addWidget(m_tags);
    column->addWidget(m_addTool, 0, Qt::AlignLeft);
    column->addWidget(new DividerLine(Qt::Horizontal, m_body));
    column->addWidget(m_subAgentHeading);
    column->addLayout(m_subAgentRows);
    column->addWidget(m_addSubAgent, 0, Qt::AlignLeft);

    connect(m_tags, &TagListView::removeRequested, this, &ToolsCard::removeTool);
    connect(m_addTool, &QToolButton::clicked, this, &ToolsCard::openToolPicker);
    connect(m_addSubAgent, &QToolButton::clicked, this, &ToolsCard::openSubAgentPicker);
    connect(m_toolPicker, &ToolPickerPopover::toolChosen, this, &ToolsCard::addTool);
    connect(&m_copies, &WorkingCopies::editingAgentChanged, this, &ToolsCard::refresh);
    connect(&m_catalogues, &Catalogues::agentsChanged, this, &ToolsCard::refresh);
    retranslate();
    refresh();
}

// Reads the rows back from the layout, in the order shown. A row that refresh() has taken out of
// the layout is no longer listed, even while it waits for its deletion.
QList<SubAgentRow*> ToolsCard::subAgentRows() const
{
    QList<SubAgentRow*> rows;
    for (int i = 0; i < m_subAgentRows->count(); ++i) {
        if (auto* row = qobject_cast<SubAgentRow*>(m_subAgentRows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void ToolsCard::openToolPicker()
{
    const std::optional<Agent>& agent = m_copies.editingAgent();
    // With no agent being edited the list is empty, so the picker offers all standard tools.
    m_toolPicker->present(agent ? agent->tools : QStringList(), m_addTool);
}

QMenu* ToolsCard::buildSubAgentMenu()
{
    auto* menu = new QMenu(this);
    // Each opening makes a new menu, which deletes itself when it closes. A menu that is built but
    // never shown lives until its parent, the card, is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(200);
    const QList<Agent> candidates = m_editing.subAgentCandidates();
    if (candidates.isEmpty()) {
        const L10n l10n = L10nEnvironment::of(this);
        // The disabled entry only tells why there is nothing to choose; no action is connected to
        // it.
        menu->addAction(l10n.text(QStringLiteral("No available agents"), QStringLiteral("追加可能なエージェントがありません")))
            ->setEnabled(false);
        return menu;
    }
    const QIcon person = SymbolIcon::get(QStringLiteral("person.crop.circle"));
    for (const Agent& candidate : candidates) {
        const QString name = candidate.name;
        // Only the label has its ampersands doubled. The captured name stays as it is, so an agent
        // "R&D" shows through "R&&D" but is added as "R&D".
        connect(menu->addAction(person, MenuText::literal(name)), &QAction::triggered, this, [this, name] { m_editing.addSubAgent(name); });
    }
    return menu;
}

void ToolsCard::openSubAgentPicker()
{
    // popup() returns at once, while the menu is still open, so the menu cannot be a local object
    // here.
    buildSubAgentMenu()->popup(m_addSubAgent->mapToGlobal(QPoint(0, m_addSubAgent->height())));
}

void ToolsCard::addTool(const QString& tool)
{
    m_copies.addAgentTool(tool);
}

void ToolsCard::removeTool(int index)
{
    m_copies.removeAgentTool(index);
}

void ToolsCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        // Label colours are set together with the texts, so a palette change needs this call as
        // much as a language change does.
        retranslate();
        refresh();
    }
}

void ToolsCard::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_card->setTitle(l10n.text(QStringLiteral("Tools"), QStringLiteral("ツール")));
    m_empty->setText(l10n.text(QStringLiteral("No tools configured"), QStringLiteral("ツール未設定")));
    m_addTool->setText(l10n.text(QStringLiteral("Add Tool"), QStringLiteral("ツールを追加")));
    m_subAgentHeading->setText(l10n.text(QStringLiteral("Sub-Agents"), QStringLiteral("サブエージェント")).toUpper());
    m_addSubAgent->setText(l10n.text(QStringLiteral("Add Sub-Agent"), QStringLiteral("サブエージェントを追加")));
    // The colours are written into each label's own palette, which does not follow the theme by
    // itself. They have to be worked out again after each palette change.
    for (QLabel* label : {m_empty, m_subAgentHeading}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         AppColors::color(label == m_empty ? AppColors::AppTertiary : AppColors::AppSecondary, this));
        label->setPalette(palette);
    }
}

void ToolsCard::refresh()
{
    const std::optional<Agent>& agent = m_copies.editingAgent();
    // The whole body is hidden without an agent. The tags and rows below keep their last content
    // until an agent is there again.
    m_body->setVisible(agent.has_value());
    if (!agent)
        return;
    m_empty->setVisible(agent->tools.isEmpty());
    m_tags->setVisible(!agent->tools.isEmpty());
    m_tags->setTags(agent->tools, true);

    QStringList shown;
    for (SubAgentRow* row : subAgentRows())
        shown.append(row->name());
    const QStringList names = agent->subAgentNames();
    // Rows are rebuilt only when the names or their order differ, so an edit to the tools leaves
    // them alone. Going from "a, b" to "b" replaces both rows.
    if (shown == names)
        return;
    // A row's own click can bring this change: it is deleted once that click has returned.
    for (SubAgentRow* row : subAgentRows()) {
        // Out of the layout first, so that the row no longer counts in subAgentRows(), then
        // hidden, as it stays a child of the body until it is deleted.
        m_subAgentRows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    for (const QString& name : names) {
        auto* row = new SubAgentRow(name, m_body);
        connect(row, &SubAgentRow::removeClicked, &m_copies, &WorkingCopies::removeSubAgent);
        m_subAgentRows->addWidget(row);
    }
}
