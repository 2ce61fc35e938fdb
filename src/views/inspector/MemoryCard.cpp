/*
 * Keeps a list of one agent's memories in step with the stores and draws it as reusable rows.
 * Store signals reach followStore(), which either redraws or, for another agent, empties the list
 * and asks for a load; the list model's reset then leads to render(), which sets every text and
 * visibility from the current state. Pin, delete and edit go out to the memory store and do not
 * touch the rows themselves. The switch and settings work on the editing copy instead, so render()
 * reads both the copy and the stored agent.
 */
#include "MemoryCard.h"

#include "PanesState.h"
#include "InspectorCard.h"
#include "language/L10nEnvironment.h"
#include "MemoryEditSheet.h"
#include "MemoryListModel.h"
#include "MemoryRow.h"
#include "MemorySettingsSection.h"
#include "MemoryState.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"
#include "Catalogues.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kGearSize = 10;

QString agentKey(const Agent& agent)
{
    return MemoryState::agentKey(agent);
}

}  // namespace

MemoryCard::MemoryCard(MemoryState& memory, WorkingCopies& copies, Catalogues& catalogues, PanesState& panes,
                       int initialDisplayLimit, QWidget* parent)
    : QWidget(parent),
      m_memory(memory),
      m_copies(copies),
      m_catalogues(catalogues),
      m_panes(panes),
      m_initialDisplayLimit(initialDisplayLimit),
      m_card(new InspectorCard(this)),
      m_count(new QLabel(m_card)),
      m_gear(new QToolButton(m_card)),
      m_switch(new QCheckBox(m_card)),
      m_rows(new QVBoxLayout),
      m_message(new QLabel(m_card)),
      m_listButton(new QToolButton(m_card)),
      m_settings(new MemorySettingsSection(copies, m_card)),
      m_list(new MemoryListModel(memory, this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);

    m_count->setFont(UiFont::system(10));
    m_gear->setAutoRaise(true);
    m_gear->setCheckable(true);
    m_gear->setIconSize(QSize(kGearSize, kGearSize));
    m_gear->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    PointingHandCursor::apply(m_gear);
    PointingHandCursor::apply(m_switch);
    QHBoxLayout* header = m_card->headerLayout();
    header->addWidget(m_count);
    header->addStretch(1);
    header->addWidget(m_gear);
    header->addWidget(m_switch);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    // The rows' layout was made without a parent; adding it here hands it to the column, which the
    // card's content layout takes over below.
    column->addLayout(m_rows);
    m_listButton->setFont(UiFont::system(10, QFont::Medium));
    m_listButton->setAutoRaise(true);
    m_listButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PointingHandCursor::apply(m_listButton);
    column->addWidget(m_listButton);
    m_message->setFont(UiFont::system(11));
    column->addWidget(m_message);
    // Matches the gear, which starts unchecked; from here on its toggled signal keeps the two in
    // step.
    m_settings->hide();
    column->addWidget(m_settings);
    m_card->contentLayout()->addLayout(column);

    // The gear's icon is a ready-tinted picture, so a toggle has to make it again in the accent or
    // the secondary colour.
    connect(m_gear, &QToolButton::toggled, this, [this](bool shown) {
        m_settings->setVisible(shown);
        applyColours();
    });
    connect(m_switch, &QCheckBox::toggled, &m_copies, &WorkingCopies::setAgentMemoryEnabled);
    connect(m_listButton, &QToolButton::clicked, this, [this] {
        m_isExpanded = !m_isExpanded;
        render();
    });
    connect(&m_copies, &WorkingCopies::editingAgentChanged, this, &MemoryCard::followStore);
    connect(&m_catalogues, &Catalogues::agentsChanged, this, &MemoryCard::followStore);
    connect(&m_panes, &PanesState::activeSelectionChanged, this, &MemoryCard::followStore);
    // Both emptying the list for a new agent and filling it after a load are drawn through this
    // connection, so neither needs its own call to render().
    connect(m_list, &QAbstractItemModel::modelReset, this, &MemoryCard::render);
    applyColours();
    followStore();
}

// Reads the rows from the layout, in the order shown. Rows that renderRows() has taken out are
// missing here even while they still wait to be deleted.
QList<MemoryRow*> MemoryCard::rows() const
{
    QList<MemoryRow*> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto* row = qobject_cast<MemoryRow*>(m_rows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void MemoryCard::reload()
{
    // The list arrives once the files have been read.
    m_memory.loadCard(m_catalogues.selectedAgent());
}

// Answers all three store signals, so it runs often for an agent that has not changed. The key
// decides: none, or the one already listed, only redraws and keeps the list and its expansion; a
// different key folds the list, empties it and loads.
void MemoryCard::followStore()
{
    const std::optional<Agent> agent = m_catalogues.selectedAgent();
    const std::optional<QString> key = agent ? std::optional<QString>(agentKey(*agent)) : std::nullopt;
    // No agent for a moment (the catalogue reloading what a memory write touched) changes nothing: the
    // same agent comes back, and emptying the list meanwhile would fold it and move the inspector.
    if (!key || key == m_list->agentKey()) {
        render();
        return;
    }
    // This has to look at the old key before setAgentKey() replaces it. With no earlier agent
    // there is nothing to fold.
    if (m_list->agentKey())
        m_isExpanded = false;
    // Another agent's list is not shown while this one's is read; the emptied list is drawn at once.
    m_list->setAgentKey(key);
    reload();
}

// Safe to repeat, as it derives everything from the stores, the list and m_isExpanded, and adds
// nothing to what is already there. It reads no files.
void MemoryCard::render()
{
    const std::optional<Agent>& copy = m_copies.editingAgent();
    const std::optional<Agent> stored = m_catalogues.selectedAgent();
    // The editing copy wins over the stored agent, so flipping the switch shows or hides the rows
    // before the change is stored. With neither, a default Agent supplies the values.
    const Agent current = copy ? *copy : stored.value_or(Agent());
    const bool memoryOn = current.memoryEnabled;
    const bool isProjectAgent = current.scope == AgentScope::Project;
    {
        // Without the blocker, setChecked() would emit toggled and write the drawn state into the
        // editing copy as if the user had clicked.
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(copy ? copy->memoryEnabled : true);
    }
    const QList<AgentMemory>& memories = m_list->memories();
    m_count->setVisible(!memories.isEmpty());
    m_count->setText(QStringLiteral("(%1)").arg(memories.size()));

    const L10n l10n = L10nEnvironment::of(this);
    // The message stands in for the rows, either because memory is off or because there are none.
    // With memory off the count in the title can still show, since the list itself stays loaded.
    m_message->setVisible(!memoryOn || memories.isEmpty());
    m_message->setText(memoryOn ? l10n.text(QStringLiteral("No memories yet"), QStringLiteral("メモリなし"))
                                : l10n.text(QStringLiteral("Memory is disabled for this agent"),
                                            QStringLiteral("このエージェントのメモリは無効です")));
    const bool hasMore = memoryOn && memories.size() > m_initialDisplayLimit;
    m_listButton->setVisible(hasMore);
    // The plus binds tighter than the conditional, so only the folded text carries a number: 8
    // memories with a limit of 5 give "Show more (3)", and "Show less" once expanded.
    m_listButton->setText(m_isExpanded ? l10n.text(QStringLiteral("Show less"), QStringLiteral("閉じる"))
                                       : l10n.text(QStringLiteral("Show more"), QStringLiteral("もっと見る"))
                              + QStringLiteral(" (%1)").arg(memories.size() - m_initialDisplayLimit));
    renderRows(memoryOn, isProjectAgent);
    m_settings->refresh(isProjectAgent);
}

// Matches rows to memories by position. With 5 rows and 3 memories to show, rows 0 to 2 are
// refilled and 3 and 4 removed; with 8 to show, 0 to 4 are refilled and 5 to 7 created.
void MemoryCard::renderRows(bool memoryOn, bool isProjectAgent)
{
    const QList<AgentMemory>& memories = m_list->memories();
    const QList<AgentMemory> shown =
        !memoryOn ? QList<AgentMemory>() : m_isExpanded ? memories : memories.mid(0, m_initialDisplayLimit);
    // The rows there are show the new list in place: rebuilding them all would empty the card for a
    // moment, and a scrolling inspector would lose its place.
    const QList<MemoryRow*> existing = rows();
    for (int index = 0; index < shown.size(); ++index) {
        if (index < existing.size()) {
            // A refilled row keeps its connections from when it was made; they stay right because
            // its signals carry whatever memory it holds at the time.
            existing.at(index)->setMemory(shown.at(index), isProjectAgent);
            continue;
        }
        auto* row = new MemoryRow(shown.at(index), isProjectAgent, m_card);
        connect(row, &MemoryRow::pinClicked, this, &MemoryCard::togglePin);
        connect(row, &MemoryRow::deleteClicked, this, &MemoryCard::deleteMemory);
        connect(row, &MemoryRow::openRequested, this, &MemoryCard::openMemory);
        m_rows->addWidget(row);
        // Shown now rather than when the layout gets to it, so the card's height is right at once.
        if (m_card->isVisible())
            row->show();
    }
    // A row's own click can bring this change: it is deleted once that click has returned.
    for (int index = int(shown.size()); index < existing.size(); ++index) {
        MemoryRow* row = existing.at(index);
        // Leaving the layout takes the row out of rows() at once. It is still a child of the card,
        // though, so it must also be hidden or it would stay on screen until its deletion.
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
}

void MemoryCard::openMemory(const AgentMemory& memory)
{
    const std::optional<Agent> agent = m_catalogues.selectedAgent();
    if (!agent)
        return;
    // open() returns at once, so the sheet cannot live on the stack: it deletes itself on closing.
    // Its parent is the whole window, which is what its window modality blocks.
    auto* sheet = new MemoryEditSheet(m_memory, memory, *agent, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &MemoryEditSheet::saved, this, &MemoryCard::reload);
    sheet->open();
}

void MemoryCard::togglePin(const AgentMemory& memory)
{
    // The list follows once the file is written.
    if (const std::optional<Agent> agent = m_catalogues.selectedAgent())
        m_memory.toggleMemoryPin(memory, *agent);
}

void MemoryCard::deleteMemory(const AgentMemory& memory)
{
    if (const std::optional<Agent> agent = m_catalogues.selectedAgent())
        m_memory.deleteMemory(memory, *agent);
}

// Each showing asks for a fresh load, even for the agent already listed, which followStore() would
// only redraw.
void MemoryCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
}

void MemoryCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Title, icon and label colours come from applyColours(), the other texts from render(), so a
    // change of language needs both.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        applyColours();
        render();
    }
}

void MemoryCard::applyColours()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_card->setTitle(l10n.text(QStringLiteral("Memory"), QStringLiteral("メモリ")));
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    // The device pixel ratio goes in with the size, as the icon is drawn for one scale.
    m_gear->setIcon(SymbolIcon::tinted(QStringLiteral("gear"), m_gear->isChecked() ? accent : secondary, kGearSize,
                                       devicePixelRatioF()));
    for (QLabel* label : {m_count, m_message}) {
        // Starts from the label's own palette so that only the text colour changes.
        QPalette shown = label->palette();
        shown.setColor(QPalette::WindowText, AppColors::color(AppColors::AppTertiary, this));
        label->setPalette(shown);
    }
    QPalette buttonPalette = m_listButton->palette();
    buttonPalette.setColor(QPalette::ButtonText, accent);
    m_listButton->setPalette(buttonPalette);
}
