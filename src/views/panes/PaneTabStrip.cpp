/*
 * Draws the tab row along one pane and turns clicks, drags, renames and menu choices into calls on
 * the store or signals. Store signals lead to the refresh methods, which read the pane's state,
 * sync the session, editor and file tab groups against a fresh list and then set each tab's look
 * by index. Input runs the other way: a handler changes the store, and the row is redrawn when the
 * store reports the change. Rename and drag state is held as optional ids rather than tab
 * pointers, since a sync may remove a tab. Scrolling is measured after layout, so a full refresh
 * queues that step.
 */
#include "PaneTabStrip.h"

#include "SessionProcesses.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "controls/CLIProviderLabel.h"
#include "language/L10nEnvironment.h"
#include "language/MenuText.h"
#include "panes/PaneTabDrag.h"
#include "PaneTabOrder.h"
#include "controls/PointingHandCursor.h"
#include "alerts/RunningSessionPrompt.h"
#include "StripTab.h"
#include "controls/SymbolGlyph.h"
#include "commands/TabShortcutKeys.h"
#include "alerts/UnsavedFilePrompt.h"
#include "theme/AppColors.h"
#include "theme/ThemedBackground.h"
#include "Navigation.h"
#include "SessionActions.h"
#include "SessionLauncher.h"

#include <QCoreApplication>
#include <QDrag>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kStripHeight = 32;

// Fixed colours that stay the same in every theme. Other symbol colours come from AppColors or the
// palette and have to be resolved again when the palette changes.
const QColor kPurple(QStringLiteral("#af52de"));
const QColor kGreen(QStringLiteral("#34c759"));
const QColor kOrange(QStringLiteral("#ff9500"));
const QColor kCyan(QStringLiteral("#32ade6"));

// A version 5 UUID is computed from the name, so the same key gives the same id on each call. That
// lets an editor tab, which has no stored id, sit in a StripTab and in shownTabIds() beside
// sessions and files. Distinct keys are needed for distinct ids.
QUuid editorKeyId(const QString& key)
{
    return QUuid::createUuidV5(QUuid(), key);
}

// Text leaves the switch and shares the final return, so a value outside the listed kinds also
// gets the document symbol. Without a default case, a compiler can warn when a new FileKind is not
// handled here.
QString fileSymbol(FileKind kind)
{
    switch (kind) {
    case FileKind::Image:
        return QStringLiteral("photo");
    case FileKind::Video:
        return QStringLiteral("play.rectangle");
    case FileKind::Audio:
        return QStringLiteral("waveform");
    case FileKind::Text:
        break;
    }
    return QStringLiteral("doc.text");
}

// Watches the rename field: Return stores, Escape discards, losing focus stores.
class RenameFieldKeys : public QObject {
public:
    // Parented to the field, so the filter is deleted together with it and needs no other owner.
    RenameFieldKeys(PaneTabStrip* strip, QLineEdit* field) : QObject(field), m_strip(strip) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning true for Return and Escape keeps the key from reaching the line edit. Other
        // keys fall through to false and are typed as usual.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_strip->commitRename();
                return true;
            }
            if (key == Qt::Key_Escape) {
                m_strip->cancelRename();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Ending a rename can itself take the focus from the field. By then the strip has
            // cleared its renaming id, so this second commitRename() returns at once and the name
            // is neither stored twice nor stored after Escape. The event is still passed on,
            // because the line edit needs it for its own focus handling.
            m_strip->commitRename();
        }
        return false;
    }

private:
    // Not owned. The strip must outlive the field, which holds because the field sits in one of
    // the strip's tabs.
    PaneTabStrip* m_strip;
};

}  // namespace

PaneTabStrip::PaneTabStrip(const Store& store, PaneID paneId, QWidget* parent)
    : QWidget(parent), m_store(store), m_paneId(paneId)
{
    setFixedHeight(kStripHeight);
    ThemedBackground::install(this, &AppColors::themedSurface);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the scroll area resize the row with the viewport. The row is then never narrower than
    // the viewport, which is why followOverflow() compares the row's minimum width and not its
    // actual width.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* rowWidget = new QWidget(scroll);
    m_row = new QHBoxLayout(rowWidget);
    m_row->setContentsMargins(4, 0, 4, 0);
    m_row->setSpacing(0);
    auto* sessionGroup = new QWidget(rowWidget);
    m_editorGroup = new QWidget(rowWidget);
    m_fileGroup = new QWidget(rowWidget);
    sessionGroup->setLayout(m_sessionTabs.layout());
    m_editorGroup->setLayout(m_editorTabs.layout());
    m_fileGroup->setLayout(m_fileTabs.layout());
    // The order here sets the layout indexes: sessions 0, editors 1, files 2, and the stretch
    // added afterwards 3. refreshControls() relies on them when it swaps the last two groups.
    for (QWidget* group : {sessionGroup, m_editorGroup, m_fileGroup}) {
        group->layout()->setSpacing(0);
        m_row->addWidget(group);
    }
    // Takes up the spare width, so the tabs stay packed to the left when they do not fill the
    // strip.
    m_row->addStretch(1);
    scroll->setWidget(rowWidget);
    // The scroll area fills its content by default; the strip's own surface shows through instead.
    rowWidget->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    m_scroll = scroll;
    // Wheel events over the tabs arrive at the viewport, not at the strip, so eventFilter() has to
    // watch it.
    scroll->viewport()->installEventFilter(this);
    // Each scroll changes which tabs the edges cut, so the mask is worked out again. The signal is
    // silent when the value stays the same, which is why followOverflow() also calls the method
    // directly.
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PaneTabStrip::showWholeTabsOnly);

    m_overflowButton = new QToolButton(this);
    m_overflowButton->setAutoRaise(true);
    m_overflowButton->setFixedHeight(24);
    m_overflowButton->setMinimumWidth(24);
    m_overflowButton->setPopupMode(QToolButton::InstantPopup);
    m_overflowButton->setText(QStringLiteral("\u00BB"));
    m_overflowButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    PointingHandCursor::apply(m_overflowButton);
    auto* overflowMenu = new QMenu(m_overflowButton);
    m_overflowButton->setMenu(overflowMenu);
    // Filled just before it opens, so the menu lists the tabs as they are then and no refresh has
    // to keep it up to date.
    connect(overflowMenu, &QMenu::aboutToShow, this, [this, overflowMenu] { rebuildOverflowMenu(overflowMenu); });
    m_overflowButton->hide();
    outer->addWidget(m_overflowButton);

    m_sortButton = new QToolButton(this);
    m_sortButton->setAutoRaise(true);
    m_sortButton->setFixedHeight(24);
    m_sortButton->setMinimumWidth(24);
    m_sortButton->setText(SymbolGlyph::text(QStringLiteral("arrow.up.arrow.down")));
    PointingHandCursor::apply(m_sortButton);
    connect(m_sortButton, &QToolButton::clicked, this,
            [this] { m_store.sessionTabs.toggleTabSort(); });
    outer->addWidget(m_sortButton);
    outer->addSpacing(8);

    m_scheduleButton = new QToolButton(this);
    m_scheduleButton->setAutoRaise(true);
    m_scheduleButton->setFixedHeight(24);
    m_scheduleButton->setMinimumWidth(24);
    m_scheduleButton->setPopupMode(QToolButton::InstantPopup);
    m_scheduleButton->setText(SymbolGlyph::text(QStringLiteral("chevron.down")));
    m_scheduleButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    PointingHandCursor::apply(m_scheduleButton);
    m_scheduleMenu = new QMenu(m_scheduleButton);
    m_scheduleButton->setMenu(m_scheduleMenu);
    connect(m_scheduleMenu, &QMenu::aboutToShow, this, &PaneTabStrip::rebuildScheduleMenu);
    outer->addWidget(m_scheduleButton);
    outer->addSpacing(8);

    // Both signals can change which session tabs exist or what they show, and neither concerns
    // files or editor tabs, so only the session group is redrawn.
    for (auto changed : {&SessionTabsState::activeSessionsChanged, &SessionTabsState::chatManagersChanged})
        connect(&m_store.sessionTabs, changed, this, &PaneTabStrip::refreshSessionTabs);
    connect(&m_store.sessionProcesses, &SessionProcesses::processesChanged, this,
            &PaneTabStrip::refreshSessionTabs);
    // A status change redraws that tab's icon alone.
    connect(&m_store.sessionProcesses, &SessionProcesses::statusChanged, this, [this](const QUuid& sessionId) {
        // The signal covers sessions of either pane. A session shown in the other pane has no tab
        // here, and one that is no longer active has no session to read, so both are checked.
        StripTab* tab = m_sessionTabs.value(sessionId);
        const std::optional<AgentSession> session = activeSession(sessionId);
        if (tab && session)
            showStateIcon(tab, *session);
    });
    connect(&m_store.fileTabs, &FileTabsState::openFilesChanged, this, &PaneTabStrip::refreshFileTabs);
    // A pane's state decides which tab is selected in every group and which editor tabs exist, so
    // a change to either pane runs the full refresh.
    for (auto changed : {&PanesState::primaryPaneChanged, &PanesState::secondaryPaneChanged})
        connect(&m_store.panes, changed, this, &PaneTabStrip::refresh);
    connect(&m_store.sessionTabs, &SessionTabsState::isTabSortEnabledChanged, this, &PaneTabStrip::refresh);
    refresh();
}

// Passes the active sessions of both panes, not just this pane's, so the name is worked out
// against the whole list.
QString PaneTabStrip::sessionDisplayName(const AgentSession& session) const
{
    return PaneTabOrder::sessionDisplayName(m_store.sessionTabs.activeSessions(), session);
}

// An active session is judged by the session actions, which see the whole session. An id that is
// no longer active has only its process status left to report.
AgentProcessStatus PaneTabStrip::sessionStatus(const QUuid& sessionId) const
{
    if (const std::optional<AgentSession> session = activeSession(sessionId))
        return m_store.sessionActions.sessionStatus(*session);
    return m_store.sessionProcesses.status(sessionId);
}

// Returns a copy, so the result stays valid if the store's list changes afterwards. An unknown or
// closed id gives nullopt, which callers must handle because ids held by tabs and menus can
// outlast their session.
std::optional<AgentSession> PaneTabStrip::activeSession(const QUuid& sessionId) const
{
    for (const AgentSession& session : m_store.sessionTabs.activeSessions()) {
        if (session.id == sessionId)
            return session;
    }
    return std::nullopt;
}

QList<AgentSession> PaneTabStrip::paneSessions() const
{
    // Grouping keeps the order within each group, so filtering the store's order gives the pane's.
    QList<AgentSession> mine;
    for (const AgentSession& session : m_store.sessionTabs.sortedActiveSessions()) {
        if (session.paneId == m_paneId)
            mine << session;
    }
    return mine;
}

// The first match wins, so the order matters: a creation session in chat mode gets the sparkles,
// and a shell session never shows an agent status. Only a session that matches none of the first
// three cases shows its running state.
void PaneTabStrip::showStateIcon(StripTab* tab, const AgentSession& session)
{
    if (session.isCreationSession)
        tab->setSymbol(SymbolGlyph::text(QStringLiteral("sparkles")), kPurple, 8);
    else if (session.shellType)
        tab->setSymbol(SymbolGlyph::text(QStringLiteral("apple.terminal")), kGreen, 10);
    else if (session.displayMode == SessionDisplayMode::Chat)
        tab->setSymbol(SymbolGlyph::text(QStringLiteral("bubble.left.and.bubble.right")),
                       palette().color(QPalette::Highlight), 9);
    else
        tab->setStatus(m_store.sessionActions.sessionStatus(session));
}

// Empty when the session has no shortcut position, which leaves the tab without a badge.
QString PaneTabStrip::badgeText(const QUuid& sessionId) const
{
    // The badge names the key that selects the tab, which counts the tabs of both panes.
    const std::optional<int> position = TabShortcutKeys::position(sessionId, m_store.sessionTabs.activeSessions());
    return position ? TabShortcutKeys::text(*position) : QString();
}

void PaneTabStrip::activatePane()
{
    m_store.panes.setActivePaneId(m_paneId);
}

// Redraws everything from the store. It may be called at any time, as it keeps no result between
// calls, but the scroll position and the overflow button follow only once the queued
// followOverflow() has run.
void PaneTabStrip::refresh()
{
    refreshSessionTabs();
    refreshFileTabs();
    refreshEditorTabs();
    refreshControls();
    // The tabs' new sizes are laid out on the next turn of the event loop.
    QMetaObject::invokeMethod(this, &PaneTabStrip::followOverflow, Qt::QueuedConnection);
}

// Lists the tabs from left to right as the user sees them. The order of the last two groups is
// read from the layout itself, so it agrees with whatever refreshControls() last set.
QList<StripTab*> PaneTabStrip::shownTabs() const
{
    QList<StripTab*> tabs = m_sessionTabs.shown();
    const bool filesFirst = m_row->indexOf(m_fileGroup) < m_row->indexOf(m_editorGroup);
    tabs << (filesFirst ? m_fileTabs.shown() : m_editorTabs.shown());
    tabs << (filesFirst ? m_editorTabs.shown() : m_fileTabs.shown());
    return tabs;
}

// Brings the layout up to date, then decides on the overflow button, scrolls to the selected tab
// and masks the cut ones. Each step reads sizes or positions that the one before it may have
// changed, so the order must stay.
void PaneTabStrip::followOverflow()
{
    // The groups' own layouts first: a tab made this turn has no place yet, and the scroll range
    // follows the row only once the scroll area has measured it again.
    QWidget* row = m_scroll->widget();
    for (QWidget* group : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (group->layout())
            group->layout()->activate();
    }
    row->layout()->activate();
    // Sent, not posted, so the scroll area updates its range before the next line. With a posted
    // event the width check and the scrolling below would still work with the old range.
    QEvent measure(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &measure);
    // Compares the least width the tabs need with the width on view. With tabs needing 500 and a
    // viewport of 420 the button shows; at exactly 420 it stays hidden.
    m_overflowButton->setVisible(row->minimumSizeHint().width() > m_scroll->viewport()->width());
    m_overflowButton->setToolTip(
        L10nEnvironment::of(this).text(QStringLiteral("All Tabs"), QStringLiteral("すべてのタブ")));
    for (StripTab* tab : shownTabs()) {
        if (tab->isSelected())
            scrollIntoView(tab);
    }
    // Needed even when nothing scrolled: tabs may have been added, removed or resized while the
    // scroll value stayed the same.
    showWholeTabsOnly();
}

// Measured in the row's coordinates, which do not move with scrolling. The result can therefore be
// compared with the scroll bar's value and used as one.
int PaneTabStrip::tabLeft(const StripTab* tab) const
{
    return tab->mapTo(m_scroll->widget(), QPoint()).x();
}

// Scrolls by the least amount that shows the tab and leaves the bar alone if it is already in
// view. With a viewport of 300, a value of 100 and a tab from 380 to 460, the right edge passes
// 400, so the value becomes 160.
void PaneTabStrip::scrollIntoView(const StripTab* tab)
{
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    const int left = tabLeft(tab);
    const int right = left + tab->width();
    if (left < bar->value())
        bar->setValue(left);
    else if (right > bar->value() + m_scroll->viewport()->width())
        bar->setValue(right - m_scroll->viewport()->width());
}

// Moves to the left edge of a later tab for positive steps and of an earlier one for negative
// steps. With edges at 0, 100 and 220 and a value of 150, one step forward gives 220 and one step
// back gives 100.
void PaneTabStrip::scrollByTabs(int steps)
{
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    // Zero is a stop of its own, because the row's left margin puts the first tab a little to the
    // right of it. It also keeps the list from being empty when no tab is shown.
    QList<int> lefts {0};
    for (const StripTab* tab : shownTabs())
        lefts << tabLeft(tab);
    std::sort(lefts.begin(), lefts.end());
    int value = bar->value();
    for (int step = 0; step < std::abs(steps); ++step) {
        if (steps > 0) {
            // upper_bound() skips an edge equal to the current value, so a step forward always
            // leaves the present position. Past the last edge the step goes to the end of the
            // range.
            const auto next = std::upper_bound(lefts.cbegin(), lefts.cend(), value);
            value = next != lefts.cend() ? *next : bar->maximum();
        } else {
            // lower_bound() finds the first edge at or after the value, so the one before it lies
            // strictly to the left. From 100 with edges 0, 100 and 220 it finds 100 and steps to
            // 0.
            const auto next = std::lower_bound(lefts.cbegin(), lefts.cend(), value);
            value = next != lefts.cbegin() ? *(next - 1) : 0;
        }
        // A tab near the end can start beyond the furthest scroll position. More steps would
        // change nothing, and setValue() limits the final value to the range.
        if (value >= bar->maximum())
            break;
    }
    bar->setValue(value);
}

void PaneTabStrip::showWholeTabsOnly()
{
    // A tab the strip's edge cuts is neither drawn nor clickable: a lone close button at the edge would
    // close a tab the user cannot see.
    QWidget* viewport = m_scroll->viewport();
    const QRect visible = viewport->rect();
    QRegion shown(visible);
    for (const StripTab* tab : shownTabs()) {
        // Mapped to the viewport, unlike tabLeft(), so the position already includes the scrolling
        // and can be compared with the visible rectangle.
        const QRect at(tab->mapTo(viewport, QPoint()), tab->size());
        if (at.intersects(visible) && !visible.contains(at))
            shown -= at;
    }
    // Without a cut tab the mask is removed, since one left from an earlier scroll would go on
    // hiding part of the strip.
    if (shown == QRegion(visible))
        viewport->clearMask();
    else
        viewport->setMask(shown);
}

void PaneTabStrip::rebuildOverflowMenu(QMenu* menu)
{
    // Also deletes the actions made for the last opening, as the menu owns them, and their
    // connections go with them.
    menu->clear();
    for (StripTab* tab : shownTabs()) {
        // The current tab is marked as the scope menu marks the current scope: a check mark and bold.
        const QString name = MenuText::literal(tab->name());
        QAction* item = menu->addAction(tab->isSelected() ? SymbolGlyph::text(QStringLiteral("checkmark")) + QLatin1Char(' ') + name
                                                          : name);
        if (tab->isSelected()) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        // The tab can be removed while the menu is open. The guarded pointer then turns null and
        // the choice does nothing. Running the tab's own click handler makes the menu act just as
        // a click on the tab would.
        connect(item, &QAction::triggered, this, [tab = QPointer<StripTab>(tab)] {
            if (tab && tab->onClick)
                tab->onClick();
        });
    }
}

// Runs at once and not queued, as no tabs have been made here. A new width can show or hide the
// overflow button and changes which tabs are cut.
void PaneTabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followOverflow();
}

bool PaneTabStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        // A notch moves by a whole tab, so the strip always starts with one.
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        // Sideways movement is preferred and vertical movement is used only without it, so an
        // ordinary wheel also scrolls this horizontal row.
        const int turn = delta.x() != 0 ? delta.x() : delta.y();
        m_wheelTurn += turn;
        // Qt reports 120 for a standard wheel notch, while finer devices send smaller parts. The
        // parts add up in m_wheelTurn and the rest is kept: two turns of 60 make one step, and a
        // total of 180 makes one step and leaves 60.
        const int notches = m_wheelTurn / 120;
        if (notches != 0) {
            m_wheelTurn -= notches * 120;
            // A positive turn is away from the user and moves towards the first tab, hence the
            // changed sign.
            scrollByTabs(-notches);
        }
        // Consumed even when no full notch has been reached, or the scroll area would scroll by
        // its own distance and stop in the middle of a tab.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the list of ids, syncs the tabs to it and then sets every visible property again. The
// loop pairs sessions and tabs by index, so ids must be filled in the order of sessions with none
// left out.
void PaneTabStrip::refreshSessionTabs()
{
    const PaneState pane = m_store.panes.pane(m_paneId);
    const QList<AgentSession> sessions = paneSessions();
    QList<QUuid> ids;
    for (const AgentSession& session : sessions)
        ids << session.id;
    const QList<StripTab*> tabs = m_sessionTabs.sync(
        ids, [this](const QUuid& id) { return makeSessionTab(id); },
        [this](const QUuid& id, StripTab*) {
            // Only the state: cancelRename() would refresh mid-sync. The field goes with its tab.
            if (m_renamingSessionId == id)
                m_renamingSessionId.reset();
        });
    for (int index = 0; index < sessions.size(); ++index) {
        const AgentSession& session = sessions.at(index);
        StripTab* tab = tabs.at(index);
        showStateIcon(tab, session);
        tab->setName(sessionDisplayName(session));
        // No badge beside the rename field. When no rename is running the optional is empty and
        // differs from every id, so each tab gets its badge text back.
        tab->setBadge(m_renamingSessionId != session.id ? badgeText(session.id) : QString());
        // The pane can keep its selected session while something else is in front, so the tab
        // counts as selected only when the terminal is showing.
        tab->setSelected(pane.centerPane == CenterPane::Terminal && pane.selectedSessionId == session.id);
        tab->setDimmed(m_draggingSessionId == session.id);
    }
}

// Sets up the behaviour of one session tab; the look is left to refreshSessionTabs(). The handlers
// capture the id and not the session, so they look up its current state when they run.
StripTab* PaneTabStrip::makeSessionTab(const QUuid& sessionId)
{
    auto* tab = new StripTab(sessionId, this);
    tab->onClick = [this, sessionId] { m_store.navigation.selectSessionTab(sessionId); };
    tab->onDoubleClick = [this, sessionId] { startRename(sessionId); };
    tab->onClose = [this, sessionId] {
        RunningSessionPrompt::closeTab(window(), m_store.sessionProcesses, m_store.sessionTabs,
                                       m_store.sessionActions, sessionId);
    };
    tab->onContextMenu = [this, sessionId](const QPoint& at) {
        if (const std::optional<AgentSession> session = activeSession(sessionId)) {
            // popup() returns at once and the menu stays open after this handler ends. It is
            // parented to the strip, so without the delete flag each right click would leave
            // another menu behind.
            QMenu* menu = sessionMenu(*session, this);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(at);
        }
    };
    tab->onDragStart = [this, tab] { beginDrag(tab); };
    // A drag is accepted only if it began on a session tab of this strip, because beginDrag() sets
    // the id on its own strip. File drags leave it empty.
    tab->acceptsDrag = [this] { return m_draggingSessionId.has_value(); };
    // Reorders while the drag is still passing over the tabs, so the row already has its new order
    // when the tab is dropped. The dragged tab itself is skipped.
    tab->onDragEnter = [this, sessionId] {
        if (m_draggingSessionId && *m_draggingSessionId != sessionId && !m_store.sessionTabs.isTabSortEnabled())
            reorderSessions(*m_draggingSessionId, sessionId);
    };
    tab->onDrop = [this] {
        m_draggingSessionId.reset();
        refreshSessionTabs();
    };
    return tab;
}

void PaneTabStrip::refreshFileTabs()
{
    const PaneState pane = m_store.panes.pane(m_paneId);
    QList<OpenFile> files;
    QList<QUuid> ids;
    // Files and ids are filled together, so that an index means the same file in both lists and in
    // the tabs returned by the sync.
    for (const OpenFile& file : m_store.fileTabs.openFiles()) {
        if (file.paneId == m_paneId) {
            files << file;
            ids << file.id;
        }
    }
    const QList<StripTab*> tabs = m_fileTabs.sync(ids, [this](const QUuid& id) { return makeFileTab(id); });
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    for (int index = 0; index < files.size(); ++index) {
        const OpenFile& file = files.at(index);
        StripTab* tab = tabs.at(index);
        tab->setSymbol(SymbolGlyph::text(fileSymbol(file.kind)), PaneTabOrder::fileTabColor(file, secondary), 8);
        tab->setName(QFileInfo(file.url.path()).fileName());
        tab->setHasChanges(file.hasChanges);
        tab->setSelected(pane.centerPane == CenterPane::FileEditor && pane.selectedFileId == file.id);
        tab->setDimmed(m_draggingFileId == file.id);
    }
}

// Unlike a session tab, a click or close here makes this pane active first, before the store acts
// on the file.
StripTab* PaneTabStrip::makeFileTab(const QUuid& fileId)
{
    auto* tab = new StripTab(fileId, this);
    tab->onClick = [this, fileId] {
        activatePane();
        m_store.navigation.selectFileTab(fileId);
    };
    tab->onClose = [this, fileId] {
        activatePane();
        UnsavedFilePrompt::closeTab(window(), m_store.fileTabs, m_store.files, fileId);
    };
    tab->onDragStart = [this, tab] { beginDrag(tab); };
    tab->acceptsDrag = [this] { return m_draggingFileId.has_value(); };
    // There is no check for sorting, unlike on session tabs: sorting locks only the sessions, and
    // files can still be reordered.
    tab->onDragEnter = [this, fileId] {
        if (m_draggingFileId && *m_draggingFileId != fileId)
            reorderFiles(*m_draggingFileId, fileId);
    };
    tab->onDrop = [this] {
        m_draggingFileId.reset();
        refreshFileTabs();
    };
    return tab;
}

// Builds the list of editor tabs the pane's state calls for, in display order, then syncs the tabs
// to it by key. A new kind of tab needs its own key and a place in this list.
void PaneTabStrip::refreshEditorTabs()
{
    // Describes one tab before its widget is updated. click may be left empty for a tab that
    // exists only while it is in front; close is called without a check, so each entry must supply
    // one.
    struct EditorTab {
        QString key;
        QString symbol;
        QColor color;
        QString name;
        bool selected;
        std::function<void()> click;
        std::function<void()> close;
    };
    const L10n l10n = L10nEnvironment::of(this);
    const PaneState pane = m_store.panes.pane(m_paneId);
    const QColor secondary = AppColors::color(AppColors::AppSecondary, this);
    const PaneID id = m_paneId;
    QList<EditorTab> shown;
    if (pane.orgChartTabOpen) {
        shown << EditorTab {QStringLiteral("orgChart"), QStringLiteral("rectangle.3.group"), kGreen,
                            l10n.text(QStringLiteral("Team"), QStringLiteral("チーム")),
                            pane.centerPane == CenterPane::OrgChart, [this, id] { m_store.navigation.showOrgChartTab(id); },
                            [this, id] { m_store.navigation.closeOrgChartTab(id); }};
    }
    // Both the flag and the name are required, since the name is read from its optional just
    // below.
    if (pane.agentEditorTabOpen && pane.agentEditorTabName) {
        shown << EditorTab {QStringLiteral("agentEditor"), QStringLiteral("pencil.line"), kOrange,
                            *pane.agentEditorTabName, pane.centerPane == CenterPane::AgentEditor,
                            [this, id] { m_store.navigation.showAgentEditorTab(id); },
                            [this] { emit closeAgentEditorRequested(); }};
    }
    const bool skillTab = pane.skillEditorTabOpen && pane.skillEditorTabName;
    if (skillTab) {
        // While a bundled file of the skill is being viewed, the file's own tab takes the
        // selection, so the two are never marked together.
        shown << EditorTab {QStringLiteral("skillEditor"), QStringLiteral("book.closed.fill"), kPurple,
                            *pane.skillEditorTabName,
                            pane.centerPane == CenterPane::SkillEditor && !pane.viewingBundledFileURL,
                            [this, id] { m_store.navigation.showSkillEditorTab(id); },
                            [this] { emit closeSkillEditorRequested(); }};
    }
    // Exists only while the file is in view, so it is always selected and has nothing to do on
    // click. Closing it clears the file and leaves the skill editor tab in place.
    if (skillTab && pane.centerPane == CenterPane::SkillEditor && pane.viewingBundledFileURL) {
        shown << EditorTab {QStringLiteral("skillFile"), QStringLiteral("doc.text"), secondary,
                            QFileInfo(pane.viewingBundledFileURL->path()).fileName(), true, {},
                            [this] { m_store.panes.setViewingBundledFileURL(std::nullopt); }};
    }
    // Appears only while the schedule editor is in front. At other times an open one is reached
    // through the schedule button's menu.
    if (pane.centerPane == CenterPane::ScheduleEditor && pane.scheduleEditorTabName) {
        shown << EditorTab {QStringLiteral("scheduleEditor"), QStringLiteral("clock"), kCyan,
                            *pane.scheduleEditorTabName, true, {}, [this] { emit closeScheduleEditorRequested(); }};
    }
    if (pane.settingsTabOpen) {
        shown << EditorTab {QStringLiteral("settings"), QStringLiteral("gearshape"), secondary,
                            l10n.text(QStringLiteral("Settings"), QStringLiteral("設定")),
                            pane.centerPane == CenterPane::Settings, [this, id] { m_store.navigation.showSettingsTab(id); },
                            [this, id] { m_store.navigation.closeSettingsTab(id); }};
    }

    QList<QString> keys;
    for (const EditorTab& shownTab : shown)
        keys << shownTab.key;
    const QList<StripTab*> tabs =
        m_editorTabs.sync(keys, [this](const QString& key) { return new StripTab(editorKeyId(key), this); });
    for (int index = 0; index < shown.size(); ++index) {
        const EditorTab& shownTab = shown.at(index);
        StripTab* tab = tabs.at(index);
        tab->setSymbol(SymbolGlyph::text(shownTab.symbol), shownTab.color, 8);
        tab->setName(shownTab.name);
        tab->setSelected(shownTab.selected);
        // A click or close first makes this pane the active one, so store operations on the
        // active pane act on the pane that was clicked.
        tab->onClick = [this, click = shownTab.click] {
            activatePane();
            if (click)
                click();
        };
        tab->onClose = [this, close = shownTab.close] {
            activatePane();
            close();
        };
    }
}

// Sets the parts that depend on sorting and on the schedule editor: group order, sort button
// colour and whether the schedule button is shown.
void PaneTabStrip::refreshControls()
{
    const bool sorted = m_store.sessionTabs.isTabSortEnabled();
    // Sorting puts the files before the editor tabs.
    QWidget* last = sorted ? m_editorGroup : m_fileGroup;
    // Moves a group only if it is out of place. When sorting is switched on, the editors are at 1
    // and the files at 2; taking the editors out shifts the files to 1, and the editors go back in
    // at 2, before the stretch.
    if (m_row->indexOf(last) != 2) {
        m_row->removeWidget(last);
        m_row->insertWidget(2, last);
    }
    QPalette sortColours = m_sortButton->palette();
    sortColours.setColor(QPalette::ButtonText, sorted ? palette().color(QPalette::Highlight)
                                                      : AppColors::color(AppColors::AppSecondary, this));
    // The palette is set on the button alone, so the strip gets no palette change from it and
    // changeEvent() does not start another refresh.
    m_sortButton->setPalette(sortColours);
    m_scheduleButton->setVisible(m_store.panes.pane(m_paneId).scheduleEditorTabOpen);
}

// Puts a line edit into the tab. Nothing happens for a session without a tab here or for a
// creation session, which cannot be renamed. One rename runs at a time: starting another discards
// the text of the one still open.
void PaneTabStrip::startRename(const QUuid& sessionId)
{
    StripTab* tab = m_sessionTabs.value(sessionId);
    if (!tab)
        return;
    const std::optional<AgentSession> session = activeSession(sessionId);
    if (!session || session->isCreationSession)
        return;
    if (m_renamingSessionId)
        cancelRename();
    auto* field = new QLineEdit(tab);
    // renameField() finds the field by this name, so the two strings must stay the same.
    field->setObjectName(QStringLiteral("renameField"));
    field->setPlaceholderText(L10nEnvironment::of(this).text(QStringLiteral("Tab name"), QStringLiteral("タブ名")));
    field->setFrame(false);
    field->setMinimumWidth(60);
    field->setMaximumWidth(150);
    // Starts from the custom name if there is one, otherwise from the name on display, so the user
    // edits a name and not an empty field.
    field->setText(session->customName.value_or(sessionDisplayName(*session)));
    new RenameFieldKeys(this, field);
    // Set before the field gets the focus, as commitRename() and cancelRename() do nothing while
    // it is empty.
    m_renamingSessionId = sessionId;
    tab->setRenameField(field);
    tab->setBadge(QString());
    field->setFocus();
    field->selectAll();
}

// Looks the field up through its tab each time instead of keeping a pointer, so it gives null when
// no rename is running or the tab has gone.
QLineEdit* PaneTabStrip::renameField() const
{
    if (!m_renamingSessionId)
        return nullptr;
    StripTab* tab = m_sessionTabs.value(*m_renamingSessionId);
    return tab ? tab->findChild<QLineEdit*>(QStringLiteral("renameField")) : nullptr;
}

// The id and text are read first because cancelRename() clears the id and gives up the field. The
// signal comes last, so whoever receives it finds the rename already finished. The text is passed
// on as typed, even when empty.
void PaneTabStrip::commitRename()
{
    if (!m_renamingSessionId)
        return;
    const QUuid id = *m_renamingSessionId;
    QLineEdit* field = renameField();
    const QString text = field ? field->text() : QString();
    cancelRename();
    emit renameSessionRequested(id, text);
}

// Ends the rename without storing anything; commitRename() uses it for the same clean-up.
void PaneTabStrip::cancelRename()
{
    if (!m_renamingSessionId)
        return;
    QLineEdit* field = renameField();
    StripTab* tab = m_sessionTabs.value(*m_renamingSessionId);
    // Cleared before the field is taken out of the tab. If that makes the field lose focus,
    // commitRename() then sees no rename and stops, where it would otherwise store a name the user
    // discarded.
    m_renamingSessionId.reset();
    if (tab)
        tab->setRenameField(nullptr);
    if (field) {
        // The field may be the one reporting this; it goes once its event is done.
        field->deleteLater();
    }
    // Brings back the badge that was hidden during the rename.
    refreshSessionTabs();
}

// Builds the menu afresh for the session's present state; the caller shows it, and the parent owns
// it. Actions capture ids by value, since the session passed in may be gone when one is chosen.
QMenu* PaneTabStrip::sessionMenu(const AgentSession& session, QWidget* parent)
{
    const L10n l10n = L10nEnvironment::of(this);
    auto* menu = new QMenu(parent);
    const QUuid id = session.id;
    if (!session.isCreationSession) {
        connect(menu->addAction(l10n.text(QStringLiteral("Rename"), QStringLiteral("名前を変更"))), &QAction::triggered,
                this, [this, id] { startRename(id); });
    }
    // Offered only when there is a second pane. The target is whichever pane this strip does not
    // belong to.
    if (m_store.panes.secondaryPane()) {
        const PaneID other = m_paneId == PaneID::Primary ? PaneID::Secondary : PaneID::Primary;
        connect(menu->addAction(QStringLiteral("Move to Other Pane")), &QAction::triggered, this,
                [this, id, other] { m_store.navigation.moveSession(id, other); });
    }
    const bool agentTool = !session.shellType;
    // For an agent session that is not running and that the launcher can resume. Shell sessions
    // are left out of this and of the other agent entries below.
    if (agentTool && !m_store.sessionProcesses.isRunning(id) && m_store.launcher.canResumeSession(id)) {
        connect(menu->addAction(l10n.text(QStringLiteral("Resume"), QStringLiteral("再開"))), &QAction::triggered, this,
                [this, id] {
                    activatePane();
                    emit resumeSessionRequested(id);
                });
    }
    const QList<AgentSession> targets = m_store.sessionTabs.otherActiveSessions(id);
    if (agentTool && !targets.isEmpty()) {
        QMenu* share = menu->addMenu(l10n.text(QStringLiteral("Share Context"), QStringLiteral("コンテキストを共有")));
        for (const AgentSession& target : targets) {
            connect(share->addAction(MenuText::literal(target.agentName)), &QAction::triggered, this,
                    [this, id, to = target.id] { m_store.sessionActions.shareContext(id, to); });
        }
    }
    if (agentTool && !session.isCreationSession) {
        connect(menu->addAction(l10n.text(QStringLiteral("Duplicate"), QStringLiteral("複製"))), &QAction::triggered,
                this, [this, id] {
                    activatePane();
                    // Passes no provider, unlike the entries of the submenu below, which emit the
                    // same signal with the one chosen.
                    emit duplicateSessionRequested(id, std::nullopt);
                });
    }
    // The submenu appears only if the launcher finds an agent for this session that can switch
    // provider. The session's present provider is listed too, marked as current, and can be
    // chosen.
    if (agentTool && m_store.launcher.providerSwitchableAgent(id)) {
        QMenu* providers =
            menu->addMenu(l10n.text(QStringLiteral("New Session With"), QStringLiteral("新しいセッションを起動")));
        for (const CLIProviderType provider : m_store.launcher.availableCLIProviders()) {
            QString label = CLIProviderLabel::text(provider);
            if (provider == session.cliProviderType)
                label += QStringLiteral(" (") + l10n.text(QStringLiteral("current"), QStringLiteral("現在")) + QLatin1Char(')');
            connect(providers->addAction(label), &QAction::triggered, this, [this, id, provider] {
                activatePane();
                emit duplicateSessionRequested(id, provider);
            });
        }
    }
    menu->addSeparator();
    connect(menu->addAction(l10n.text(QStringLiteral("Close"), QStringLiteral("閉じる"))), &QAction::triggered, this,
            [this, id] {
                RunningSessionPrompt::closeTab(window(), m_store.sessionProcesses, m_store.sessionTabs,
                                               m_store.sessionActions, id);
            });
    return menu;
}

// Runs each time the menu is about to open, so the name and check mark match the pane's state at
// that moment, whatever an earlier click did to the check mark.
void PaneTabStrip::rebuildScheduleMenu()
{
    const L10n l10n = L10nEnvironment::of(this);
    const PaneState pane = m_store.panes.pane(m_paneId);
    m_scheduleMenu->clear();
    if (pane.scheduleEditorTabName) {
        const bool inFront = pane.centerPane == CenterPane::ScheduleEditor;
        QAction* item = m_scheduleMenu->addAction(SymbolGlyph::text(QStringLiteral("clock")) + QLatin1Char(' ')
                                                  + MenuText::literal(*pane.scheduleEditorTabName));
        item->setCheckable(true);
        item->setChecked(inFront);
        connect(item, &QAction::triggered, this, [this] { m_store.navigation.showScheduleEditorTab(m_paneId); });
    }
    m_scheduleMenu->addSeparator();
    QAction* closeAll = m_scheduleMenu->addAction(SymbolGlyph::text(QStringLiteral("xmark.circle")) + QLatin1Char(' ')
                                                  + l10n.text(QStringLiteral("Close All"), QStringLiteral("すべて閉じる")));
    // The close acts on the active pane, so this pane becomes the active one first.
    connect(closeAll, &QAction::triggered, this, [this] {
        // Checked again when chosen, as the editor may have been closed since the menu was built.
        if (!m_store.panes.pane(m_paneId).scheduleEditorTabOpen)
            return;
        activatePane();
        emit closeScheduleEditorRequested();
    });
}

void PaneTabStrip::reorderSessions(const QUuid& draggedId, const QUuid& targetId)
{
    m_store.sessionTabs.reorderSessionTabs(draggedId, targetId);
}

void PaneTabStrip::reorderFiles(const QUuid& draggedId, const QUuid& targetId)
{
    m_store.fileTabs.reorderFileTabs(draggedId, targetId);
}

// Runs a whole drag from start to end. exec() returns only when the drag is over, and until then
// the tabs' drag handlers read the ids set here.
void PaneTabStrip::beginDrag(StripTab* tab)
{
    // The tab is a session tab if the session group holds this very widget under its id. Otherwise
    // it is taken to be a file, because editor tabs are given no drag handler.
    const bool isSession = m_sessionTabs.value(tab->id()) == tab;
    QMimeData* data = nullptr;
    if (isSession && m_store.sessionTabs.isTabSortEnabled()) {
        // Sorted tabs can be neither reordered nor moved: the drag carries nothing.
        data = new QMimeData;
    } else {
        if (isSession)
            m_draggingSessionId = tab->id();
        else
            m_draggingFileId = tab->id();
        // Set before exec(), so the pane the tab came from is known in the store while the drag is
        // under way.
        m_store.panes.setDraggingTabSourcePane(m_paneId);
        data = PaneTabDrag::mimeData(tab->id());
        tab->setDimmed(true);
    }
    // Owned by the strip: a drop on the other pane moves the tab away and deletes its button
    // before exec() returns.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The tab may be deleted while this call runs, so it must not be used afterwards. The lines
    // below touch only the strip's own state.
    drag->exec(Qt::MoveAction);
    // A drag that ended elsewhere (cancelled, or taken by the other pane) leaves no tab half drawn.
    m_draggingSessionId.reset();
    m_draggingFileId.reset();
    // A full refresh, because the drag may have changed the tab order or moved a tab to the other
    // pane.
    refresh();
}

// Texts are also resolved when the tabs and controls are refreshed, so a change of language needs
// the same full refresh as a change of palette.
void PaneTabStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The tabs' symbol colours and the sort switch were resolved for the old palette.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        refresh();
}

QList<QUuid> PaneTabStrip::shownTabIds() const
{
    QList<QUuid> ids;
    for (const StripTab* tab : shownTabs())
        ids << tab->id();
    return ids;
}

// Null when the session has no tab in this strip, for example because it belongs to the other
// pane.
QWidget* PaneTabStrip::sessionTab(const QUuid& sessionId) const
{
    return m_sessionTabs.value(sessionId);
}

QWidget* PaneTabStrip::fileTab(const QUuid& fileId) const
{
    return m_fileTabs.value(fileId);
}
