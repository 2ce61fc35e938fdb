/*
 * Turns the store's state into one flat list of rows, and the user's clicks into calls on the
 * store. Changes run in a circle: a signal from the store asks for a refresh, the refresh rebuilds
 * the rows from scratch, and clicks on rows change the store rather than the rows. The query
 * methods at the end read the page and rows set by the last refresh, so they can lag behind the
 * store until the next one.
 */
#include "agents/AgentsTabView.h"
#include "lists/SessionStatusText.h"

#include "agents/AgentContextMenu.h"
#include "SessionProcesses.h"
#include "agents/AgentsTabGroups.h"
#include "lists/CatalogueListView.h"
#include "commands/CommandKeys.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "creation/CreationMenu.h"
#include "controls/FileManagerReveal.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "lists/RelationWarningStyle.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarListPages.h"
#include "lists/SidebarState.h"
#include "theme/UiFont.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kEmptySymbolSize = 24;

using Kind = CatalogueListRow::Kind;

}  // namespace

AgentsTabView::AgentsTabView(const Store& store, SidebarState& sidebar, QWidget* parent)
    : QWidget(parent), m_store(store), m_sidebar(sidebar)
{
    m_pages = new QStackedLayout(this);

    m_empty = SidebarListPages::emptyState(this);
    m_pages->addWidget(m_empty.page);

    m_list = new CatalogueListView(this);
    m_list->setReorderList(SidebarReorderLists::agents(m_store.catalogues, m_sidebar));
    m_pages->addWidget(m_list);

    // The menu opens at the button's lower left corner: for a button 28 pixels high, the point (0,
    // 28) mapped to the screen.
    connect(m_empty.button, &QPushButton::clicked, this,
            [this] { showCreationMenu(m_empty.button->mapToGlobal(QPoint(0, m_empty.button->height()))); });
    connect(m_list, &CatalogueListView::itemPressed, this, &AgentsTabView::openRow);
    // Only a parse error with a known file reacts to a click. Agent rows are handled on press and
    // on double click instead.
    connect(m_list, &CatalogueListView::itemClicked, this, [](const CatalogueListRow& row) {
        if (row.kind == Kind::ParseError && !row.filePath.isEmpty())
            FileManagerReveal::reveal(row.filePath);
    });
    connect(m_list, &CatalogueListView::itemDoubleClicked, this, &AgentsTabView::startRow);
    connect(m_list, &CatalogueListView::menuRequested, this, &AgentsTabView::showMenu);
    connect(m_list, &CatalogueListView::buttonClicked, this,
            [this](const CatalogueListRow&, CatalogueListRow::Button button, const QRect& anchor) {
                // QRect::bottomLeft() is the last pixel inside the rectangle, hence the extra 1: a
                // button at y 100 with height 20 ends at 119, and the menu starts at 120. `anchor`
                // is taken to be in screen coordinates.
                if (button == CatalogueListRow::Button::Reload)
                    m_store.catalogues.reloadAgents();
                else if (button == CatalogueListRow::Button::Add)
                    showCreationMenu(anchor.bottomLeft() + QPoint(0, 1));
            });
    // Parse errors and relation warnings are read from the catalogues in the same refresh, so this
    // signal brings them up to date too.
    connect(&m_store.catalogues, &Catalogues::agentsChanged, this, &AgentsTabView::scheduleRefresh);
    for (auto signal : {&WorkspaceScope::projectSelectionChanged, &WorkspaceScope::projectsChanged})
        connect(&m_store.scope, signal, this, &AgentsTabView::scheduleRefresh);
    connect(&m_store.launcher, &SessionLauncher::availableCLIProvidersChanged, this, &AgentsTabView::scheduleRefresh);
    // A chat tab runs while its chat answers, which no process record tells.
    for (auto signal : {&SessionTabsState::activeSessionsChanged, &SessionTabsState::chatManagersChanged,
                        &SessionTabsState::chatProcessingChanged})
        connect(&m_store.sessionTabs, signal, this, &AgentsTabView::scheduleRefresh);
    connect(&m_store.panes, &PanesState::activeSelectionChanged, this, &AgentsTabView::scheduleRefresh);
    connect(&m_store.sessionProcesses, &SessionProcesses::processesChanged, this, &AgentsTabView::scheduleRefresh);
    for (auto signal : {&SessionProcesses::statusChanged, &SessionProcesses::backgroundTasksChanged})
        connect(&m_store.sessionProcesses, signal, this, &AgentsTabView::scheduleRefresh);

    // These need the pages and the empty state built above. The first refresh is made directly, so
    // the tab has its rows as soon as it is constructed.
    retranslate();
    applyColours();
    refresh();
}

// Signals from the store come here rather than to refresh(), so that a burst of them need not
// rebuild the list each time.
void AgentsTabView::scheduleRefresh()
{
    m_refreshOnce.ask();
}

void AgentsTabView::refresh()
{
    // Reported for direct calls as well, such as the constructor's, which did not come through
    // scheduleRefresh().
    m_refreshOnce.done();
    // Tests the whole catalogue, not the groups of the current scope. In the home scope with only
    // project agents, the list still shows, with a placeholder under the user's group.
    const bool empty = m_store.catalogues.agents().isEmpty();
    m_pages->setCurrentWidget(empty ? m_empty.page : static_cast<QWidget*>(m_list));

    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<QUuid> selected = m_store.panes.selectedAgentId();
    QList<CatalogueListRow> rows;
    for (const AgentsTabGroup& group :
         AgentsTabGroups::make(m_store.scope.projectSelection(), m_store.catalogues.projectAgents(), m_store.catalogues.userAgents(),
                               m_store.catalogues.agentsByProject(), l10n)) {
        // Groups exist only through row order: a header, then the rows that belong to it up to the
        // next header.
        CatalogueListRow header;
        header.kind = Kind::GroupHeader;
        header.title = group.title;
        if (group.showsButtons)
            header.buttons = {CatalogueListRow::Button::Reload, CatalogueListRow::Button::Add};
        rows.append(header);
        // Keeps an empty group from being a bare header. This happens for a project without agents
        // and for an empty user group.
        if (group.agents.isEmpty()) {
            CatalogueListRow placeholder;
            placeholder.kind = Kind::Placeholder;
            placeholder.title = l10n.text(QStringLiteral("No agents"), QStringLiteral("エージェントはありません"));
            rows.append(placeholder);
        }
        for (const Agent& agent : group.agents) {
            CatalogueListRow row;
            row.kind = Kind::Agent;
            row.id = agent.id;
            // The row carries a full copy of the agent, so opening, starting and the menu need no
            // lookup. A row counts as an agent's row exactly when this is set.
            row.agent = agent;
            row.title = agent.name;
            row.status = m_store.sessionActions.bestStatus(agent.id);
            // The second line shows the status while the agent is in any state but stopped, and
            // its description otherwise.
            row.detail = row.status.statusCase() != AgentProcessStatus::Case::Stopped
                ? sessionStatusText(row.status, l10n)
                : agent.description;
            row.barColour = SystemColors::agent(agent.color);
            row.tabCount = m_store.sessionActions.sessionCount(agent.id);
            row.folder = agent.effectiveDirectory();
            // Shows only the last part of the path: "/work/api" becomes "/api". An agent without a
            // folder gets no tag.
            if (!row.folder.isEmpty())
                row.folderTag = QLatin1Char('/') + QFileInfo(row.folder).fileName();
            // An empty optional equals no id, so without a selection no row is marked.
            row.selected = selected == agent.id;
            rows.append(row);
        }
    }
    // Warnings come after the groups and are not filtered by the workspace scope.
    rows += warningRows();
    m_list->listModel().setRows(rows);
    m_list->updatePulse();
}

// Each header is added only if its list has entries, so a warning header never stands alone. Parse
// errors come before relation warnings.
QList<CatalogueListRow> AgentsTabView::warningRows() const
{
    const L10n l10n = L10nEnvironment::of(this);
    QList<CatalogueListRow> rows;
    if (!m_store.catalogues.agentParseErrors().isEmpty()) {
        CatalogueListRow header;
        header.kind = Kind::WarningHeader;
        header.title = QStringLiteral("PARSE ERRORS");
        rows.append(header);
    }
    for (const AgentParseError& error : m_store.catalogues.agentParseErrors()) {
        CatalogueListRow row;
        row.kind = Kind::ParseError;
        row.id = error.id;
        row.title = error.fileName;
        row.detail = error.error;
        row.reason = error.reason;
        row.symbol = QStringLiteral("exclamationmark.triangle.fill");
        row.colour = SystemColors::Orange;
        row.filePath = error.filePath;
        rows.append(row);
    }
    if (!m_store.catalogues.relationWarnings().isEmpty()) {
        CatalogueListRow header;
        header.kind = Kind::WarningHeader;
        header.title = l10n.text(QStringLiteral("Relation Warnings"), QStringLiteral("リレーション警告"));
        rows.append(header);
    }
    for (const RelationWarning& warning : m_store.catalogues.relationWarnings()) {
        CatalogueListRow row;
        row.kind = Kind::RelationWarning;
        row.id = warning.id;
        row.detail = warning.message;
        row.symbol = RelationWarningStyle::symbol(warning.kind);
        row.colour = RelationWarningStyle::colour(warning.kind);
        // Only a broken reference can be repaired from its row. The flag makes showMenu() offer
        // the entry, and the parent's id and the child's name are the two arguments the removal
        // takes.
        if (warning.kind.kind == RelationWarningKind::Case::BrokenReference) {
            row.removesBrokenReference = true;
            row.parentAgentId = warning.parentAgentId;
            row.childName = warning.kind.childName;
        }
        rows.append(row);
    }
    return rows;
}

// Headers, placeholders and warnings carry no agent, so pressing them does nothing here.
void AgentsTabView::openRow(const CatalogueListRow& row)
{
    if (row.agent)
        m_store.navigation.showAgentEditor(*row.agent);
}

void AgentsTabView::startRow(const CatalogueListRow& row)
{
    if (!row.agent)
        return;
    // The first click of the pair has opened the editor already.
    m_store.launcher.startAgent(*row.agent);
    // The sessions tab is brought forward after the start, and the setter is skipped when that tab
    // is already current.
    if (m_store.window.sidebarTab() != SidebarTab::Sessions)
        m_store.window.setSidebarTab(SidebarTab::Sessions);
}

void AgentsTabView::showMenu(const CatalogueListRow& row, const QPoint& globalPosition)
{
    // Shown without a nested event loop: the list may be rebuilt while the menu is open.
    auto* menu = new QMenu(this);
    // The menu frees itself when it closes, as nothing else keeps a pointer to it beyond its
    // parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const L10n l10n = L10nEnvironment::of(this);
    if (row.agent) {
        AgentContextMenu::populate(*menu, *row.agent, m_store.scope, m_store.catalogues, m_store.launcher,
                                   m_store.sessionActions, m_sidebar, l10n, CommandKeys::of(this),
                                   AgentContextMenu::folderDialog(window()));
    } else if (row.removesBrokenReference) {
        Catalogues& catalogues = m_store.catalogues;
        // The id and the name are copied into the action because `row` is a reference, which may
        // be gone by the time the entry is chosen.
        menu->addAction(l10n.text(QStringLiteral("Remove Broken Reference"), QStringLiteral("壊れた参照を削除")), &catalogues,
                        [&catalogues, parentId = row.parentAgentId, childName = row.childName] {
                            catalogues.removeBrokenReference(parentId, childName);
                        });
    }
    menu->popup(globalPosition);
}

// Serves both the empty state's button and the Add button of a group header. The position must be
// in screen coordinates, as QMenu::popup() expects.
void AgentsTabView::showCreationMenu(const QPoint& globalPosition)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CreationMenu::populate(*menu, m_sidebar, CreationType::Agent, L10nEnvironment::of(this));
    menu->popup(globalPosition);
}

// Covers only the empty state. Texts inside the list are made in refresh(), so a language change
// needs both.
void AgentsTabView::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_empty.setTexts(l10n.text(QStringLiteral("No agents found"), QStringLiteral("エージェントが見つかりません")),
                     l10n.text(QStringLiteral("Add an agent to get started"), QStringLiteral("エージェントを追加して始めましょう")),
                     l10n.text(QStringLiteral("New Agent"), QStringLiteral("新規エージェント")));
}

void AgentsTabView::applyColours()
{
    m_empty.colour(QStringLiteral("person.3"), kEmptySymbolSize, this);
    m_empty.tintPlus(this);
}

// The empty state is updated at once. The rows hold finished text, such as group titles and status
// lines, so they must be rebuilt to change language.
void AgentsTabView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        scheduleRefresh();
    }
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// Answers from the page on display rather than from the catalogue.
bool AgentsTabView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_empty.page;
}

QList<CatalogueListModel::Group> AgentsTabView::groups() const
{
    return m_list->listModel().groups();
}

QList<CatalogueListModel::Group> AgentsTabView::warningGroups() const
{
    return m_list->listModel().groups(Kind::WarningHeader);
}

// Keeps the list's order and gives an empty list when nothing matches. Headers have kinds of their
// own, so asking for parse errors does not return their heading.
QList<CatalogueListRow> AgentsTabView::rowsOfKind(CatalogueListRow::Kind kind) const
{
    QList<CatalogueListRow> rows;
    for (const CatalogueListRow& row : m_list->listModel().rows()) {
        if (row.kind == kind)
            rows.append(row);
    }
    return rows;
}

QList<CatalogueListRow> AgentsTabView::parseErrorRows() const
{
    return rowsOfKind(Kind::ParseError);
}

QList<CatalogueListRow> AgentsTabView::relationWarningRows() const
{
    return rowsOfKind(Kind::RelationWarning);
}
