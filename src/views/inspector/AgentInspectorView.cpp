/*
 * Builds the inspector as a title bar over a stack of two pages and keeps it in step with the
 * store. The cards receive the store's objects once, at construction, and work with them directly.
 * The view itself hands the editing agent to the header, chooses the page and hides the definition
 * card when needed. refresh answers changes of panes and agents, while retranslate answers those
 * of language and palette.
 */
#include "AgentInspectorView.h"

#include "AgentDefinitionCard.h"
#include "SessionTabsState.h"
#include "SessionProcesses.h"
#include "MemoryState.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "Navigation.h"
#include "WindowState.h"
#include "DefinitionEditing.h"
#include "PanesState.h"
#include "ConfigurationCard.h"
#include "controls/DividerLine.h"
#include "InspectorActionBar.h"
#include "InspectorHeader.h"
#include "language/L10nEnvironment.h"
#include "MemoryCard.h"
#include "SessionsCard.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/ThemedBackground.h"
#include "ToolsCard.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"
#include "Catalogues.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kTitleBarHeight = 32;
constexpr int kEmptyIconSize = 32;
}  // namespace

// Store is a struct of references, so copying it into m_store copies no state, and the objects
// behind it must outlive the view. Most widgets start without a parent here and get one from the
// build functions or from the layouts they join.
AgentInspectorView::AgentInspectorView(const Store& store, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_title(new QLabel),
      m_emptyIcon(new QLabel),
      m_emptyText(new QLabel),
      m_pages(new QStackedWidget(this)),
      m_scroll(new QScrollArea),
      m_cards(new QVBoxLayout),
      m_header(new InspectorHeader),
      m_sessions(new SessionsCard({store.sessionTabs, store.sessionProcesses, store.catalogues, store.panes,
                                     store.sessionActions, store.launcher, store.navigation, store.window})),
      m_configuration(new ConfigurationCard(store.copies, store.launcher)),
      m_tools(new ToolsCard(store.copies, store.catalogues, store.editing)),
      m_definition(new AgentDefinitionCard(store.copies)),
      m_actions(new InspectorActionBar(store.copies, store.catalogues, store.panes, store.editing))
{
    setObjectName(QStringLiteral("agentInspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(m_pages, 1);
    // The two page pointers have no value before these calls, so refresh and isShowingEmptyState
    // depend on them. buildContent must also come before setMemoryCard, which looks for the Tools
    // card in the layout.
    m_emptyState = buildEmptyState();
    m_content = buildContent();
    m_pages->addWidget(m_emptyState);
    m_pages->addWidget(m_content);
    setMemoryCard(new MemoryCard(store.memory, store.copies, store.catalogues, store.panes));

    connect(&m_store.copies, &WorkingCopies::editingAgentChanged, this, [this] { m_header->setAgent(m_store.copies.editingAgent()); });
    connect(&m_store.panes, &PanesState::activePaneChanged, this, &AgentInspectorView::refresh);
    connect(&m_store.catalogues, &Catalogues::agentsChanged, this, &AgentInspectorView::refresh);
    // The connections report later changes only; the first state is set by this call and by
    // refresh at the end.
    m_header->setAgent(m_store.copies.editingAgent());
    // Built before it joins its window: the window's language is known once it is shown there.
    LiveLook::follow(this, [this] { retranslate(); });
    refresh();
}

QWidget* AgentInspectorView::buildTitleBar()
{
    auto* bar = new QWidget(this);
    ThemedBackground::install(bar, &AppColors::themedSurface);
    bar->setFixedHeight(kTitleBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    m_title->setParent(bar);
    m_title->setFont(UiFont::system(11, QFont::Medium));
    row->addWidget(m_title);
    // Takes up the spare width and so keeps the title at the left.
    row->addStretch(1);
    return bar;
}

QWidget* AgentInspectorView::buildEmptyState()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(8);
    // With its counterpart below the text, this stretch centres the icon and the text vertically.
    column->addStretch(1);
    m_emptyIcon->setParent(page);
    m_emptyText->setParent(page);
    m_emptyText->setFont(UiFont::system(12));
    column->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// The action bar is added below the scroll area, not inside it, so it stays in view while the
// cards scroll.
QWidget* AgentInspectorView::buildContent()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* cards = new QWidget;
    cards->setAutoFillBackground(false);
    cards->setLayout(m_cards);
    m_cards->setContentsMargins(12, 12, 12, 12);
    m_cards->setSpacing(12);
    // The order in this list is the order from top to bottom. The memory and Schedules cards are
    // put between these later, by neighbour and not by a fixed index.
    for (QWidget* card : std::initializer_list<QWidget*> {m_header, m_sessions, m_configuration, m_tools, m_definition})
        m_cards->addWidget(card);
    // Gathers the spare height at the end, so that a few short cards stay at the top and are not
    // pulled apart.
    m_cards->addStretch(1);
    m_scroll->setParent(page);
    m_scroll->setWidget(cards);
    // The cards take the width of the viewport, which suits the horizontal scroll bar being off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    m_actions->setParent(page);
    column->addWidget(m_actions);
    return page;
}

void AgentInspectorView::setMemoryCard(QWidget* card)
{
    placeCard(m_memoryCard, card, m_tools);
}

// Without a memory card the Tools card is the neighbour, so the place is right in either case.
void AgentInspectorView::setSchedulesCard(QWidget* card)
{
    placeCard(m_schedulesCard, card, m_memoryCard ? m_memoryCard : m_tools);
}

// Takes the slot by reference so that the member itself points to the new card. With Tools at
// index 3 the memory card goes to 4 and the Schedules card to 5; a new memory card goes to 4 again
// and the Schedules card stays behind it.
void AgentInspectorView::placeCard(QWidget*& slot, QWidget* card, QWidget* after)
{
    // Deleting a card also takes it out of the layout, so the index below is counted without it.
    // An empty slot is null, for which delete does nothing.
    delete slot;
    slot = card;
    // A null card just leaves the slot empty. Inserting gives the card its parent, which then owns
    // it.
    if (card)
        m_cards->insertWidget(m_cards->indexOf(after) + 1, card);
}

bool AgentInspectorView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_emptyState;
}

void AgentInspectorView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
}

// Sets colours as well as texts, which is why a palette change leads here too.
void AgentInspectorView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_title->setText(l10n.text(QStringLiteral("Inspector"), QStringLiteral("インスペクター")));
    m_emptyText->setText(l10n.text(QStringLiteral("Select an agent"), QStringLiteral("エージェントを選択")));
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    for (QLabel* label : {m_title, m_emptyText}) {
        // Starts from the label's own palette, so only the text colour is replaced.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, secondary);
        label->setPalette(palette);
    }
    // The pixmap has its colour and pixel density drawn in, so it has to be made again whenever
    // the palette changes.
    m_emptyIcon->setPixmap(SymbolIcon::tinted(QStringLiteral("sidebar.right"),
                                              AppColors::color(AppColors::AppTertiary, this), kEmptyIconSize,
                                              devicePixelRatioF()));
}

// Reads both states afresh on every call, so it does not matter which signal led here or in which
// order they came.
void AgentInspectorView::refresh()
{
    m_pages->setCurrentWidget(m_store.catalogues.selectedAgent() ? m_content : m_emptyState);
    // The agent editor in front edits the same prompt; the card steps aside for it.
    m_definition->setVisible(m_store.panes.centerPane() != CenterPane::AgentEditor);
}
