/*
 * Builds one pane's content: a tab strip row, a line, and below them a stack of layers of which
 * one at most is visible. Store signals lead to refresh(), which reads the pane's state anew,
 * hands the terminal layer its content, creates or deletes the other layers to match the open tabs
 * and the displayed session, and then picks the front one. The terminal layer and the empty
 * placeholder live as long as the view; the others come and go through keepLayer(). Start and
 * resume requests from the layers are passed on as the view's own signals.
 */
#include "panes/TerminalTabView.h"

#include "SessionProcesses.h"
#include "ChatConversation.h"
#include "terminal/AgentStartPlaceholder.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "schedules/ScheduleEditorView.h"
#include "panes/CenterContentPlaceholder.h"
#include "terminal/NoSelectionPlaceholder.h"
#include "terminal/PaneTerminalLayer.h"
#include "terminal/TerminalHostView.h"
#include "agenteditor/AgentEditorView.h"
#include "chat/ChatView.h"
#include "cloud/CloudTriggerEditorView.h"
#include "orgchart/OrgChartView.h"
#include "settings/SettingsView.h"
#include "skills/SkillEditorView.h"
#include "theme/AppColors.h"
#include "files/FileEditorPane.h"
#include "preview/FilePreviewFactory.h"
#include "Catalogues.h"
#include "MemoryState.h"
#include "WindowState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Stacks the centre contents in one rectangle, later children above earlier ones.
class LayerStack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The layers are in no Qt layout, so each is stretched here by hand. Only direct children are
    // taken, as widgets inside a layer belong to that layer's own arrangement.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QWidget* layer : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            layer->setGeometry(rect());
    }
};

}  // namespace

TerminalTabView::TerminalTabView(const Store& store, PaneID paneId, QWidget* parent)
    : QWidget(parent), m_store(store), m_paneId(paneId)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* tabStrip = new QWidget(this);
    tabStrip->setFixedHeight(kTabStripHeight);
    m_tabStripRow = new QHBoxLayout(tabStrip);
    m_tabStripRow->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    m_centre = new LayerStack(this);
    column->addWidget(tabStrip);
    column->addWidget(line);
    column->addWidget(m_centre, 1);

    // This layer and the empty placeholder are made once and only shown or hidden later, so
    // refresh() can use the terminal layer without a null check.
    m_terminalLayer = new PaneTerminalLayer(m_store.sessionProcesses, m_store.launcher, paneId, m_centre);
    m_terminalLayer->host()->setOnMouseDown([this] { activatePane(); });
    connect(m_terminalLayer, &PaneTerminalLayer::startAgentRequested, this, &TerminalTabView::startAgentRequested);
    connect(m_terminalLayer, &PaneTerminalLayer::resumeSessionRequested, this,
            &TerminalTabView::resumeSessionRequested);
    m_emptyLayer = new NoSelectionPlaceholder(m_centre);
    // The signal reports only later changes of the sidebar, so the same function is also called
    // once below for the tab that is current now.
    const auto followSidebar = [this] {
        m_emptyLayer->setAsksForSkill(m_store.window.sidebarTab() == SidebarTab::Skills);
    };
    connect(&m_store.window, &WindowState::sidebarTabChanged, this, followSidebar);
    followSidebar();

    connect(&m_store.catalogues, &Catalogues::agentsChanged, this, &TerminalTabView::refresh);
    connect(&m_store.memory, &MemoryState::extractingSessionsChanged, this, &TerminalTabView::refresh);
    for (auto changed : {&SessionTabsState::activeSessionsChanged, &SessionTabsState::chatManagersChanged,
                         &SessionTabsState::creationSessionChanged})
        connect(&m_store.sessionTabs, changed, this, &TerminalTabView::refresh);
    for (auto changed : {&PanesState::primaryPaneChanged, &PanesState::secondaryPaneChanged})
        connect(&m_store.panes, changed, this, &TerminalTabView::refresh);
    connect(&m_store.fileTabs, &FileTabsState::openFilesChanged, this, &TerminalTabView::refresh);
    SessionProcesses& processes = m_store.sessionProcesses;
    connect(&processes, &SessionProcesses::terminalsChanged, this, &TerminalTabView::refresh);
    connect(&processes, &SessionProcesses::processesChanged, this, &TerminalTabView::refresh);
    // Redraws when the displayed session's process stops or learns its resume id.
    for (auto changed : {&SessionProcesses::statusChanged, &SessionProcesses::resumeIdChanged}) {
        // These signals name the session they concern, and every session's changes arrive here.
        // Only the one recorded by the last refresh() matters to what this pane shows.
        connect(&processes, changed, this, [this](const QUuid& sessionId) {
            if (sessionId == m_watchedSessionId)
                refresh();
        });
    }
    // Comes last because refresh() uses the centre stack and the terminal layer built above, and
    // it gives the view its first content.
    refresh();
}

// Replaces whatever the row holds. A layout item does not own its widget, so the old strip and its
// item are deleted separately; pointers to the old strip are dangling afterwards.
void TerminalTabView::setTabStrip(QWidget* strip)
{
    while (QLayoutItem* item = m_tabStripRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_tabStripRow->addWidget(strip);
}

// Does nothing for a secondary pane whose split has closed, so focus cannot move to a pane that no
// longer exists. An already active pane is not set again.
void TerminalTabView::activatePane()
{
    if (m_paneId == PaneID::Secondary && !m_store.panes.secondaryPane())
        return;
    if (m_store.panes.activePaneId() != m_paneId)
        m_store.panes.setActivePaneId(m_paneId);
}

// Keeps the store's order, which displayedSessionId() relies on when it falls back to the last
// session.
QList<AgentSession> TerminalTabView::paneSessions() const
{
    QList<AgentSession> sessions;
    for (const AgentSession& session : m_store.sessionTabs.activeSessions()) {
        if (session.paneId == m_paneId)
            sessions.append(session);
    }
    return sessions;
}

QList<OpenFile> TerminalTabView::paneOpenFiles() const
{
    QList<OpenFile> files;
    for (const OpenFile& file : m_store.fileTabs.openFiles()) {
        if (file.paneId == m_paneId)
            files.append(file);
    }
    return files;
}

// A selection counts only if that session is still in this pane; otherwise the last session is
// displayed. With sessions A, B and C, selecting B gives B, while no selection, or one that has
// moved to the other pane, gives C. Nothing is returned only when the pane has no sessions.
std::optional<QUuid> TerminalTabView::displayedSessionId() const
{
    const QList<AgentSession> sessions = paneSessions();
    if (sessions.isEmpty())
        return std::nullopt;
    const std::optional<QUuid> selected = m_store.panes.pane(m_paneId).selectedSessionId;
    for (const AgentSession& session : sessions) {
        if (selected && session.id == *selected)
            return session.id;
    }
    return sessions.last().id;
}

std::optional<AgentSession> TerminalTabView::displayedSession() const
{
    const std::optional<QUuid> id = displayedSessionId();
    for (const AgentSession& session : paneSessions()) {
        if (id && session.id == *id)
            return session;
    }
    return std::nullopt;
}

// The selection is stored as an id, so an agent that is gone from the catalogue gives nothing, the
// same as no selection.
std::optional<Agent> TerminalTabView::paneSelectedAgent() const
{
    const std::optional<QUuid> selected = m_store.panes.pane(m_paneId).selectedAgentId;
    if (!selected)
        return std::nullopt;
    for (const Agent& agent : m_store.catalogues.agents()) {
        if (agent.id == *selected)
            return agent;
    }
    return std::nullopt;
}

// True when an agent is selected, none of the pane's sessions belongs to it, and the selected
// session is not among them either. With agent X selected and one unselected session of agent Y,
// the result is true; selecting that session makes it false.
bool TerminalTabView::selectedAgentNeedsStart() const
{
    const PaneState pane = m_store.panes.pane(m_paneId);
    if (!pane.selectedAgentId)
        return false;
    for (const AgentSession& session : paneSessions()) {
        if (pane.selectedSessionId && session.id == *pane.selectedSessionId)
            return false;
        if (session.agentId == *pane.selectedAgentId)
            return false;
    }
    return true;
}

PaneVisibility TerminalTabView::visibility() const
{
    const std::optional<AgentSession> displayed = displayedSession();
    return PaneVisibility::compute(m_store.panes.pane(m_paneId).centerPane,
                                   displayed && displayed->displayMode == SessionDisplayMode::Chat,
                                   !paneSessions().isEmpty(), paneSelectedAgent().has_value());
}

// A stopped process alone is not enough: without a resume id there is nothing to continue from,
// and no resume banner is offered.
bool TerminalTabView::canResumeDisplayedSession() const
{
    const std::optional<QUuid> id = displayedSessionId();
    return id && m_store.sessionProcesses.status(*id).isStopped() && m_store.sessionProcesses.resumeId(*id).has_value();
}

// Tests isHidden() and not isVisible(), because a layer meant to be shown still counts as not
// visible while the window itself is not on screen. Null when refresh() left every layer hidden.
QWidget* TerminalTabView::frontContent() const
{
    for (QWidget* layer : m_centre->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!layer->isHidden())
            return layer;
    }
    return nullptr;
}

// Calls make only when the layer is wanted and missing, so an existing widget keeps its state
// through refreshes. The new layer gets its geometry here because the stack sizes its children
// only when it is itself resized. Deleting the widget clears the QPointer, which lets a later call
// fill it again.
template <typename Make>
void TerminalTabView::keepLayer(QPointer<QWidget>& layer, bool present, Make make)
{
    if (present && !layer) {
        layer = make();
        layer->setParent(m_centre);
        layer->setGeometry(m_centre->rect());
    } else if (!present && layer) {
        delete layer.data();
    }
}

void TerminalTabView::refresh()
{
    // The secondary pane's view outlives the split by a moment; it must not show the primary pane.
    if (m_paneId == PaneID::Secondary && !m_store.panes.secondaryPane())
        return;
    const PaneState pane = m_store.panes.pane(m_paneId);
    const std::optional<QUuid> displayedId = displayedSessionId();
    const std::optional<AgentSession> displayed = displayedSession();
    const std::optional<Agent> selectedAgent = paneSelectedAgent();
    const bool hasOpenFiles = !paneOpenFiles().isEmpty();
    // Recorded on each refresh so that the status and resume id handlers compare with the session
    // now on display.
    m_watchedSessionId = displayedId;

    PaneTerminalLayer::Content content;
    content.sessionId = displayedId;
    if (selectedAgentNeedsStart() && selectedAgent)
        content.agentToStart = selectedAgent;
    // Only the tracked creation's own tab has a banner, whose Cancel ends that creation.
    const std::optional<CreationSession>& creation = m_store.sessionTabs.creationSession();
    content.showCreationBanner =
        displayed && displayed->isCreationSession && creation && creation->id == displayed->id;
    // The flag is true only if a creation exists, so the dereference is valid here.
    if (content.showCreationBanner)
        content.creationKind = creation->creationType;
    // There is one bottom banner, and saving memories takes precedence: a stopped session whose
    // memories are still being extracted offers Resume only after the extraction ends and triggers
    // another refresh.
    if (displayedId && m_store.memory.extractingSessions().contains(*displayedId))
        content.bottomBanner = PaneTerminalLayer::BottomBanner::SavingMemories;
    else if (canResumeDisplayedSession())
        content.bottomBanner = PaneTerminalLayer::BottomBanner::Resume;
    m_terminalLayer->setContent(content);

    const bool chatPresent = displayed && displayed->displayMode == SessionDisplayMode::Chat;
    // A chat view is bound to one conversation. When the display goes from chat A to chat B the
    // old layer is deleted first, since keepLayer() would otherwise keep A's view; the maker
    // passed here is never called.
    if (chatPresent && m_chatLayerSessionId != displayed->id)
        keepLayer(m_chatLayer, false, [] { return nullptr; });
    // Must follow the comparison above, which needs the previous session's id.
    m_chatLayerSessionId = chatPresent ? std::optional<QUuid>(displayed->id) : std::nullopt;
    keepLayer(m_chatLayer, chatPresent, [this, displayed]() -> QWidget* {
        if (ChatConversation* chat = m_store.sessionTabs.chatConversation(displayed->id))
            return new ChatView(*chat);
        return new CenterContentPlaceholder(QStringLiteral("Chat session not found"));
    });
    keepLayer(m_startLayer, selectedAgent.has_value(), [this] {
        auto* placeholder = new AgentStartPlaceholder;
        connect(placeholder, &AgentStartPlaceholder::startRequested, this, &TerminalTabView::startAgentRequested);
        return placeholder;
    });
    // The placeholder stays when another agent is selected, so the agent is handed over on every
    // refresh. The dereference holds because the layer exists only while an agent is selected.
    if (auto* start = qobject_cast<AgentStartPlaceholder*>(m_startLayer.data()))
        start->setAgent(*selectedAgent);
    const auto placeholder = [](const char* name) {
        return [name] { return new CenterContentPlaceholder(QString::fromLatin1(name)); };
    };
    // From here on a layer's life follows its open tab, not whether it is in front: switching to
    // another tab only hides the widget, and closing the tab deletes it.
    keepLayer(m_orgChartLayer, pane.orgChartTabOpen, [this] {
        return new OrgChartView({m_store.orgChart, m_store.catalogues, m_store.scope, m_store.sessionProcesses,
                                 m_store.navigation, m_store.sessionActions, m_store.launcher},
                                m_paneId);
    });
    keepLayer(m_agentEditorLayer, pane.agentEditorTabOpen, [this] { return new AgentEditorView(m_store.copies, m_store.catalogues, m_store.panes, m_store.editorPreferences, m_store.editing); });
    keepLayer(m_skillEditorLayer, pane.skillEditorTabOpen, [this] { return new SkillEditorView({m_store.copies, m_store.catalogues, m_store.panes, m_store.editorPreferences, m_store.editing}); });
    keepLayer(m_scheduleEditorLayer, pane.scheduleEditorTabOpen, [this] {
        auto* editor = new ScheduleEditorView(m_store.panes, m_store.schedules, m_store.scheduleActions, m_store.catalogues, m_store.scope);
        // The condition reads the pane each time it is called, so it follows a cloud trigger
        // chosen after the editor was made.
        editor->setCloudTriggerEditor(new CloudTriggerEditorView(m_store.cloudTriggers),
                                      [this] { return m_store.panes.pane(m_paneId).editingCloudTrigger.has_value(); });
        return editor;
    });
    keepLayer(m_settingsLayer, pane.settingsTabOpen, [this] { return new SettingsView({m_store.scope, m_store.editorPreferences, m_store.skillUsage, m_store.codexSkillSync, m_store.notificationHooks, m_store.memory}); });
    // One editor pane serves all the open files of this pane, and goes when the last of them
    // closes.
    keepLayer(m_fileEditorLayer, hasOpenFiles, [this] { return new FileEditorPane(m_store.fileTabs, m_store.panes, m_store.scope, m_store.editorPreferences, m_store.files, m_paneId, FilePreviewFactory::forStore(m_store.clock, m_store.scope, m_store.files)); });

    const PaneVisibility shown = visibility();
    // Bottom to top; only the highest shown layer is visible, as it covers the ones below.
    const std::pair<QWidget*, bool> layers[] = {
        {m_terminalLayer, shown.terminal},
        {m_chatLayer, shown.chat},
        {m_startLayer, shown.start},
        {m_emptyLayer, shown.empty},
        {m_orgChartLayer, pane.centerPane == CenterPane::OrgChart},
        {m_agentEditorLayer, pane.centerPane == CenterPane::AgentEditor},
        {m_skillEditorLayer, pane.centerPane == CenterPane::SkillEditor},
        {m_scheduleEditorLayer, pane.centerPane == CenterPane::ScheduleEditor},
        {m_settingsLayer, pane.centerPane == CenterPane::Settings},
        {m_fileEditorLayer, pane.centerPane == CenterPane::FileEditor},
    };
    QWidget* front = nullptr;
    // A later match replaces an earlier one. If both the terminal and the chat are marked as
    // shown, the chat ends up in front; a layer that does not exist is passed over.
    for (const auto& [layer, isShown] : layers) {
        if (layer && isShown)
            front = layer;
    }
    // With no front layer found, every existing layer is hidden, since none of them equals null.
    for (const auto& [layer, isShown] : layers) {
        if (layer)
            layer->setVisible(layer == front);
    }
}
