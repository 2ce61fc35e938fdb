/*
 * Shows the selected agent's sessions and keeps the rows in step with the store. Every relevant
 * store signal leads to refresh(), which reuses the existing rows when the sessions are the same
 * and in the same order, and rebuilds them otherwise. Clicks go the other way, through
 * startSession() and showSession(), which call the store and then bring the Sessions tab of the
 * sidebar forward. The layout m_rows is the only record of which rows exist, so rows() reads them
 * back from there.
 */
#include "SessionsCard.h"

#include "AccentLinkButton.h"
#include "SessionProcesses.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "InspectorCard.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "SessionRow.h"
#include "theme/SymbolIcon.h"
#include "theme/UiFont.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"
#include "WindowState.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

SessionsCard::SessionsCard(const Store& store, QWidget* parent)
    : QWidget(parent),
      m_store(store),
      m_card(new InspectorCard(this)),
      m_rows(new QVBoxLayout),
      m_start(new QPushButton(m_card)),
      m_new(new AccentLinkButton(QStringLiteral("plus"), 11, m_card))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    QVBoxLayout* content = m_card->contentLayout();
    content->addWidget(m_start);
    content->addLayout(m_rows);
    content->addSpacing(4);
    content->addWidget(m_new, 0, Qt::AlignLeft);
    m_start->setFont(UiFont::system(12));
    m_start->setIcon(SymbolIcon::get(QStringLiteral("play.fill")));
    m_start->setDefault(true);
    PointingHandCursor::apply(m_start);
    connect(m_start, &QPushButton::clicked, this, &SessionsCard::startSession);
    connect(m_new, &QToolButton::clicked, this, &SessionsCard::startSession);

    // The three signals share one signature, so one loop can connect them. Whatever arguments they
    // might carry, refresh() takes none and reads the current state itself.
    for (const auto changed : {&SessionTabsState::activeSessionsChanged, &SessionTabsState::chatManagersChanged,
                               &SessionTabsState::chatProcessingChanged})
        connect(&m_store.sessionTabs, changed, this, &SessionsCard::refresh);
    connect(&m_store.panes, &PanesState::activeSelectionChanged, this, &SessionsCard::refresh);
    connect(&m_store.catalogues, &Catalogues::agentsChanged, this, &SessionsCard::refresh);
    connect(&m_store.sessionProcesses, &SessionProcesses::processesChanged, this, &SessionsCard::refresh);
    connect(&m_store.sessionProcesses, &SessionProcesses::statusChanged, this, &SessionsCard::refresh);
    retranslate();
    refresh();
}

QList<AgentSession> SessionsCard::sessionsOf(const QList<AgentSession>& tabs, const QUuid& agentId)
{
    QList<AgentSession> sessions;
    for (const AgentSession& tab : tabs) {
        if (tab.agentId == agentId && !tab.isCreationSession)
            sessions.append(tab);
    }
    return sessions;
}

// The number is the position in the list, not part of the session: index 1 of 3 gives "name #2".
// When the first of three sessions closes, the former #2 becomes #1, which is why refresh() sets
// the label of reused rows too.
QString SessionsCard::rowLabel(const AgentSession& session, int index, int count)
{
    if (count > 1)
        return session.agentName + QStringLiteral(" #") + QString::number(index + 1);
    return session.agentName;
}

// Items without a SessionRow are skipped, as qobject_cast gives null for a null or other widget.
QList<SessionRow*> SessionsCard::rows() const
{
    QList<SessionRow*> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto* row = qobject_cast<SessionRow*>(m_rows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void SessionsCard::startSession()
{
    // The stored agent starts, not the editing copy.
    if (const std::optional<Agent> agent = m_store.catalogues.selectedAgent())
        m_store.launcher.startAgent(*agent);
    // The sidebar switches even when no agent is selected and nothing was started.
    m_store.window.setSidebarTab(SidebarTab::Sessions);
}

void SessionsCard::showSession(const QUuid& sessionId)
{
    // The tab is shown in its own pane: one terminal cannot sit in both panes.
    m_store.navigation.selectSession(sessionId);
    m_store.window.setSidebarTab(SidebarTab::Sessions);
}

// refresh() is needed besides retranslate() because the rows' status texts are translated in
// present(). Palette changes are left to the rows, which handle them themselves.
void SessionsCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        refresh();
    }
}

void SessionsCard::retranslate()
{
    const L10n l10n = L10nEnvironment::of(this);
    m_card->setTitle(l10n.text(QStringLiteral("Sessions"), QStringLiteral("セッション")));
    m_start->setText(l10n.text(QStringLiteral("Start Session"), QStringLiteral("セッションを開始")));
    m_new->setText(l10n.text(QStringLiteral("New Session"), QStringLiteral("新規セッション")));
}

// Works in two steps: first it makes sure there is one row per session, in session order, then it
// presents the current state in every row. Status changes therefore keep the widgets in place.
void SessionsCard::refresh()
{
    const std::optional<Agent> agent = m_store.catalogues.selectedAgent();
    const QList<AgentSession> sessions =
        agent ? sessionsOf(m_store.sessionTabs.activeSessions(), agent->id) : QList<AgentSession>();
    QList<SessionRow*> shown = rows();
    // Sizes are compared first, so both at(i) calls stay in range; the loop stops at the first id
    // that differs. The same sessions in another order also count as a change.
    bool sameRows = shown.size() == sessions.size();
    for (int i = 0; sameRows && i < sessions.size(); ++i)
        sameRows = shown.at(i)->sessionId() == sessions.at(i).id;
    if (!sameRows) {
        // A row's own click can bring this change: it is deleted once that click has returned.
        for (SessionRow* row : shown) {
            // Deletion comes later, but the row must go from the layout now, or rows() would still
            // return it. Hiding it keeps it from being drawn until then.
            m_rows->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
        shown.clear();
        for (const AgentSession& session : sessions) {
            auto* row = new SessionRow(session.id, m_card);
            connect(row, &SessionRow::clicked, this, &SessionsCard::showSession);
            m_rows->addWidget(row);
            shown.append(row);
        }
    }
    const std::optional<QUuid> selected = m_store.panes.selectedSessionId();
    // shown and sessions have equal length and order here, whichever way the rows were obtained,
    // so one index serves both. With no selected session the empty optional equals no id, and
    // every row is presented as unselected.
    for (int i = 0; i < sessions.size(); ++i) {
        const AgentSession& session = sessions.at(i);
        shown.at(i)->present(rowLabel(session, i, sessions.size()), m_store.sessionActions.sessionStatus(session),
                          selected == session.id);
    }
    // The large button stands in for an empty list, and the link takes over as soon as there is a
    // row.
    m_start->setVisible(sessions.isEmpty());
    m_new->setVisible(!sessions.isEmpty());
}
