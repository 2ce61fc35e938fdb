/*
 * Exercises the row of tabs above a pane: naming, order, badges, renaming, menus, closing,
 * painting and scrolling. A test puts sessions, files or editor tabs into the store, builds a
 * strip on one pane and then changes the store or acts on the strip; the strip follows the store,
 * and its own actions go back through it or out as signals. Updates may arrive as posted events,
 * so tests that look at layout, painting or deletion run those events first. Several tests compare
 * widget pointers, because tabs have to be updated in place and not rebuilt.
 */
#include "AgentProcess.h"
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "FileTabsState.h"
#include "IdsOf.h"
#include "language/L10nEnvironment.h"
#include "panes/PaneTabOrder.h"
#include "panes/PaneTabStrip.h"
#include "panes/StripTab.h"
#include "controls/SessionStatusIcon.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "ShownTextContrast.h"
#include "sessions/SessionRowModel.h"
#include "commands/TabShortcutKeys.h"
#include "theme/AppColors.h"
#include "alerts/UnsavedFilePrompt.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "SessionLauncher.h"

#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace {

// Without an agent id each call invents one, so two sessions of the same name count as siblings
// only when a test passes them the same id.
AgentSession sessionOf(const QString& agentName, const QUuid& agentId = QUuid::createUuid(), PaneID pane = PaneID::Primary)
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = agentId;
    session.agentName = agentName;
    session.paneId = pane;
    return session;
}

// Only describes an open file and writes nothing to disk. The kind is given separately and not
// taken from the extension.
OpenFile fileAt(const QString& path, FileKind kind = FileKind::Text, PaneID pane = PaneID::Primary)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(path);
    file.kind = kind;
    file.paneId = pane;
    return file;
}

// The store's objects a pane's strip shows and calls.
PaneTabStrip::Store stripStore(AppState& state)
{
    return {state.sessionTabs(), state.sessionProcesses(), state.fileTabs(), state.panes(), state.navigation(),
            state.sessionActions(), state.launcher(), state.files()};
}

}  // namespace

TEST(PaneTabOrderTest, DisplayNameNumbersSiblingsOfOneAgentAcrossBothPanes)
{
    const QUuid reviewer = QUuid::createUuid();
    AgentSession left = sessionOf(QStringLiteral("Reviewer"), reviewer, PaneID::Secondary);
    AgentSession right = sessionOf(QStringLiteral("Reviewer"), reviewer, PaneID::Primary);
    AgentSession creation = sessionOf(QStringLiteral("Reviewer"), reviewer);
    creation.isCreationSession = true;
    AgentSession named = sessionOf(QStringLiteral("Reviewer"), reviewer);
    named.customName = QStringLiteral("mine");
    AgentSession other = sessionOf(QStringLiteral("Writer"));
    const QList<AgentSession> all {left, creation, right, other};

    // Siblings are counted by agent in list order with creation sessions passed over: in {left,
    // creation, right, other} left is 1 and right is 2, although creation stands between them.
    EXPECT_EQ(PaneTabOrder::sessionDisplayName(all, left), QStringLiteral("Reviewer #1"));
    EXPECT_EQ(PaneTabOrder::sessionDisplayName(all, right), QStringLiteral("Reviewer #2")) << "the store's order, not the pane";
    EXPECT_EQ(PaneTabOrder::sessionDisplayName(all, creation), QStringLiteral("Reviewer")) << "creation sessions are never numbered";
    EXPECT_EQ(PaneTabOrder::sessionDisplayName(all, other), QStringLiteral("Writer"));
    // A custom name wins over the numbering, however many siblings there are.
    EXPECT_EQ(PaneTabOrder::sessionDisplayName(all + QList<AgentSession>{named}, named), QStringLiteral("mine"));
    EXPECT_EQ(PaneTabOrder::sessionDisplayName({left, creation}, left), QStringLiteral("Reviewer"))
        << "with its sibling closed the tab loses its number";
}

TEST(PaneTabOrderTest, FileTabColourByKindThenLowerCasedExtension)
{
    const QColor fallback(Qt::gray);
    const QColor blue = PaneTabOrder::fileTabColor(fileAt(QStringLiteral("/a.ts")), fallback);
    // The expected colour is not spelled out; .ts serves as the reference, which .mts shares while
    // .cts falls back.
    EXPECT_EQ(PaneTabOrder::fileTabColor(fileAt(QStringLiteral("/a.mts")), fallback), blue);
    EXPECT_EQ(PaneTabOrder::fileTabColor(fileAt(QStringLiteral("/a.cts")), fallback), fallback);
    EXPECT_EQ(PaneTabOrder::fileTabColor(fileAt(QStringLiteral("/Makefile")), fallback), fallback);
    EXPECT_EQ(PaneTabOrder::fileTabColor(fileAt(QStringLiteral("/README.MD")), fallback),
              PaneTabOrder::fileTabColor(fileAt(QStringLiteral("/notes.md")), fallback));
    // The comparison above would also hold if both names fell back, so this makes sure that
    // Markdown has a colour of its own.
    EXPECT_NE(PaneTabOrder::fileTabColor(fileAt(QStringLiteral("/README.MD")), fallback), fallback);
    EXPECT_EQ(PaneTabOrder::fileTabColor(fileAt(QStringLiteral("/a.ts"), FileKind::Image), fallback),
              PaneTabOrder::fileTabColor(fileAt(QStringLiteral("/a.png"), FileKind::Image), fallback))
        << "images take their colour from the kind alone";
}

class PaneTabStripTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the store started after it, so each test finds
        // m_state ready.
        AppStateFixture::SetUp();
        startStore();
    }
    void TearDown() override
    {
        // The asker is shared by the whole process and a test's lambda refers to that test's local
        // variables, so it must be gone before the next test.
        UnsavedFilePrompt::setAsker({});
        AppStateFixture::TearDown();
    }
};

TEST_F(PaneTabStripTest, ShowsThePanesSessionsWithStateSymbolsThenEditorAndFileTabs)
{
    AgentSession first = sessionOf(QStringLiteral("Reviewer"));
    AgentSession shell = sessionOf(QStringLiteral("bash"));
    shell.shellType = ShellType::Bash;
    AgentSession elsewhere = sessionOf(QStringLiteral("Other"), QUuid::createUuid(), PaneID::Secondary);
    // The pane has to exist before a session is placed in it.
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    m_state->sessionTabs().setActiveSessions({shell, elsewhere, first});
    OpenFile file = fileAt(home() + QStringLiteral("/main.py"));
    m_state->fileTabs().setOpenFiles({file});
    updatePane(*m_state, PaneID::Primary, [](PaneState& p) { p.settingsTabOpen = true; });

    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    // Editor tabs have no stored id. Theirs is derived from a fixed name, and a version 5 UUID
    // gives the same value for the same name, so the test can work it out again.
    const QUuid settings = QUuid::createUuidV5(QUuid(), QStringLiteral("settings"));
    // Sessions come first in the store's order, without the one in the other pane, then editor
    // tabs and then files.
    EXPECT_EQ(strip.shownTabIds(), (QList<QUuid>{shell.id, first.id, settings, file.id}));
    auto* shellTab = static_cast<StripTab*>(strip.sessionTab(shell.id));
    auto* agentTab = static_cast<StripTab*>(strip.sessionTab(first.id));
    EXPECT_EQ(shellTab->symbol(), QStringLiteral(">_"));
    ASSERT_NE(agentTab->statusIcon(), nullptr);
    EXPECT_EQ(agentTab->statusIcon()->status(), AgentProcessStatus::stopped())
        << "a session the manager does not know is stopped";
    EXPECT_EQ(shellTab->statusIcon(), nullptr);
    EXPECT_EQ(agentTab->name(), QStringLiteral("Reviewer"));
    // The store holds shell, elsewhere and first, so first is the third session although it is
    // only the second tab of this strip.
    EXPECT_EQ(agentTab->badge(), QStringLiteral("Alt+3")) << "the tab in the other pane counts too";

    // Sorting puts agent tools before shells and files before editor tabs.
    m_state->sessionTabs().setIsTabSortEnabled(true);
    // Turning sorting on changes the strip already there; the store is not given a new list.
    EXPECT_EQ(strip.shownTabIds(), (QList<QUuid>{first.id, shell.id, file.id, settings}));
}

TEST_F(PaneTabStripTest, BadgesNameTheKeysThatSelectTheTabsAfterSplitMoveAndDuplicate)
{
    const AgentSession first = makeSessionTab(PaneID::Primary, QStringLiteral("first"));
    const AgentSession second = makeSessionTab(PaneID::Primary, QStringLiteral("second"));
    m_state->sessionTabs().setActiveSessions({first, second});
    // One strip is built before the split and the other after it, so both ways of learning about a
    // second pane are covered.
    PaneTabStrip left(stripStore(*m_state), PaneID::Primary);
    m_state->navigation().openSecondaryPane();
    PaneTabStrip right(stripStore(*m_state), PaneID::Secondary);

    // Each tab's badge, with the key that selects it and the number its sidebar row shows.
    const auto badges = [&](const PaneTabStrip& strip) {
        QStringList texts;
        for (const QUuid& id : strip.shownTabIds()) {
            // A strip may also show tabs that are not sessions; sessionTab() gives null for those
            // and they are passed over.
            if (auto* tab = static_cast<StripTab*>(strip.sessionTab(id)))
                texts << tab->badge();
        }
        return texts;
    };
    // Ties three things together for each session: the badge on its tab, the number in its sidebar
    // row and the session that this number selects. It changes the selection as it goes and ends
    // on the last session.
    const auto checkAgainstKeysAndSidebar = [&](const char* step) {
        for (const AgentSession& session : m_state->sessionTabs().activeSessions()) {
            const PaneTabStrip& strip = session.paneId == PaneID::Primary ? left : right;
            const QString badge = static_cast<StripTab*>(strip.sessionTab(session.id))->badge();
            const std::optional<int> row =
                SessionRowModel::make(session, m_state->sessionTabs(), m_state->sessionProcesses(), m_state->panes(),
                                      m_state->catalogues(), m_state->sessionActions())
                    .shortcutNumber;
            // Returns from the lambda only, but keeps an empty number from being read below.
            ASSERT_TRUE(row) << step;
            EXPECT_EQ(badge, TabShortcutKeys::text(*row)) << step;
            // Numbers start at 1 and indexes at 0, so Alt+3 stands for index 2.
            m_state->navigation().selectSessionByIndex(*row - 1);
            EXPECT_EQ(m_state->panes().selectedSessionId(), session.id) << step << ": " << badge.toStdString();
        }
    };

    EXPECT_EQ(badges(left), (QStringList{QStringLiteral("Alt+1"), QStringLiteral("Alt+2")}));
    EXPECT_TRUE(badges(right).isEmpty());

    m_state->navigation().moveSession(second.id, PaneID::Secondary);
    // Moving a tab changes its pane but not its place in the store, so `second` keeps number 2 on
    // the other strip.
    EXPECT_EQ(badges(left), QStringList{QStringLiteral("Alt+1")});
    EXPECT_EQ(badges(right), QStringList{QStringLiteral("Alt+2")});
    checkAgainstKeysAndSidebar("after the move");

    // The check above ended on `second` in the other pane, so the left pane is made active again
    // before the copy is made.
    m_state->panes().setActivePaneId(PaneID::Primary);
    m_state->launcher().duplicateSession(first.id);
    // The copy is started by a launch that has to finish before the new session can be counted.
    finishLaunches();
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 3);
    // The copy comes last in the store and gets number 3, although it is the second tab on the
    // left; the 2 between them belongs to the other pane.
    EXPECT_EQ(badges(left), (QStringList{QStringLiteral("Alt+1"), QStringLiteral("Alt+3")}));
    EXPECT_EQ(badges(right), QStringList{QStringLiteral("Alt+2")});
    checkAgainstKeysAndSidebar("after the duplicate");
}

TEST_F(PaneTabStripTest, ANewSessionAddsItsOwnTabAndLeavesTheOthersAsTheyAre)
{
    AgentSession agent = sessionOf(QStringLiteral("Reviewer"));
    AgentSession shell = sessionOf(QStringLiteral("bash"));
    shell.shellType = ShellType::Bash;
    m_state->sessionTabs().setActiveSessions({agent, shell});
    m_state->fileTabs().setOpenFiles({fileAt(home() + QStringLiteral("/main.py"))});
    m_state->panes().setSettingsTabOpen(true);
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    strip.resize(900, strip.height());
    strip.show();
    // Delivers the layout requests from building and showing the strip now, so they are not
    // counted later as caused by the new session.
    QCoreApplication::sendPostedEvents();

    // Counts the layout requests of each tab there was: a tab restyled or given another size asks for one.
    struct LayoutRequests : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The comparison adds 1 or 0, and returning false lets the event go on to the tab.
            count += event->type() == QEvent::LayoutRequest;
            return false;
        }
    };
    QList<QUuid> expected = strip.shownTabIds();
    const QList<StripTab*> tabs = strip.findChildren<StripTab*>();
    // Two sessions, the settings tab and one file.
    ASSERT_EQ(tabs.size(), 4);
    // Held by pointer because a QObject can be neither copied nor moved when the vector grows.
    std::vector<std::unique_ptr<LayoutRequests>> requests;
    // A QPointer turns null when its tab is deleted, while a plain pointer would dangle unnoticed.
    QList<QPointer<StripTab>> kept;
    for (StripTab* tab : tabs) {
        kept << tab;
        requests.push_back(std::make_unique<LayoutRequests>());
        tab->installEventFilter(requests.back().get());
    }

    const AgentSession added = sessionOf(QStringLiteral("Writer"));
    // The store receives a complete new list, so the strip itself has to find out that two of the
    // three sessions are known already.
    m_state->sessionTabs().setActiveSessions({agent, shell, added});
    m_state->services().processManager().registerProcess(added.id, new AgentProcess(added.agentId));
    m_state->panes().setSelectedSessionId(added.id);
    QCoreApplication::sendPostedEvents();

    // The new tab belongs after the two sessions and before the settings tab, hence index 2.
    expected.insert(2, added.id);
    EXPECT_EQ(strip.shownTabIds(), expected);
    EXPECT_EQ(strip.findChildren<StripTab*>().size(), 5);
    // Outside an event loop, objects given to deleteLater() stay alive until this event type is
    // sent by name. Without it a replaced tab would still look kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int index = 0; index < tabs.size(); ++index) {
        ASSERT_FALSE(kept.at(index).isNull()) << "the tab there was is kept";
        EXPECT_EQ(requests.at(std::size_t(index))->count, 0) << tabs.at(index)->name().toStdString();
    }
}

TEST_F(PaneTabStripTest, ReorderMovesTheExistingTabWidgets)
{
    AgentSession a = sessionOf(QStringLiteral("a")), b = sessionOf(QStringLiteral("b")), c = sessionOf(QStringLiteral("c"));
    m_state->sessionTabs().setActiveSessions({a, b, c});
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    // Kept for its address only, to compare with the tab found after the move.
    QWidget* dragged = strip.sessionTab(a.id);
    strip.reorderSessions(a.id, c.id);
    // Dropping a on c while moving right puts it behind c, so a, b, c becomes b, c, a. The strip
    // changes the store and then shows the store's order.
    EXPECT_EQ(idsOf(m_state->sessionTabs().activeSessions()), (QList<QUuid>{b.id, c.id, a.id}));
    EXPECT_EQ(strip.shownTabIds(), (QList<QUuid>{b.id, c.id, a.id}));
    EXPECT_EQ(strip.sessionTab(a.id), dragged) << "the tab a drag runs from is never rebuilt";
}

TEST_F(PaneTabStripTest, RenameStoresOnReturnAndFocusLossAndDiscardsOnEscape)
{
    AgentSession session = sessionOf(QStringLiteral("Reviewer"));
    AgentSession creation = sessionOf(QStringLiteral("Maker"));
    creation.isCreationSession = true;
    m_state->sessionTabs().setActiveSessions({session, creation});
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    strip.show();
    QSignalSpy renamed(&strip, &PaneTabStrip::renameSessionRequested);

    strip.startRename(creation.id);
    EXPECT_FALSE(strip.isRenaming()) << "creation sessions keep their name";

    strip.startRename(session.id);
    ASSERT_NE(strip.renameField(), nullptr);
    EXPECT_EQ(strip.renameField()->text(), QStringLiteral("Reviewer"));
    // The badge makes way for the field while the name is being edited.
    EXPECT_TRUE(static_cast<StripTab*>(strip.sessionTab(session.id))->badge().isEmpty());
    // The text really differs from the old name here, so Escape has something to throw away.
    QTest::keyClicks(strip.renameField(), QStringLiteral(" two"));
    QTest::keyClick(strip.renameField(), Qt::Key_Escape);
    EXPECT_FALSE(strip.isRenaming());
    EXPECT_EQ(renamed.count(), 0);

    strip.startRename(session.id);
    strip.renameField()->setText(QStringLiteral("Lead"));
    QTest::keyClick(strip.renameField(), Qt::Key_Return);
    ASSERT_EQ(renamed.count(), 1);
    // The signal carries the session's id first and the new name second.
    EXPECT_EQ(renamed.last().at(1).toString(), QStringLiteral("Lead"));

    strip.startRename(session.id);
    strip.renameField()->setText(QString());
    strip.commitRename();
    // The first call ends the rename, so the second finds none open and must stay silent. The
    // count of 2 is one signal for Lead and one for the empty name.
    strip.commitRename();
    ASSERT_EQ(renamed.count(), 2) << "a second commit does nothing";
    EXPECT_EQ(renamed.last().at(1).toString(), QString()) << "an empty name is passed on untrimmed";
}

TEST_F(PaneTabStripTest, ContextMenuFollowsTheSessionKindAndTheSplit)
{
    AgentSession shell = sessionOf(QStringLiteral("bash"));
    shell.shellType = ShellType::Bash;
    AgentSession agent = sessionOf(QStringLiteral("Reviewer"));
    m_state->sessionTabs().setActiveSessions({shell, agent});
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    // Builds a fresh menu at each call, so it reflects the store at that moment, and frees it
    // again. Separators are written as a dash.
    auto titles = [&](const AgentSession& session) {
        std::unique_ptr<QMenu> menu(strip.sessionMenu(session, nullptr));
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    // A shell has no agent to start again, so Duplicate is missing; without a second pane there is
    // nowhere to move the tab.
    EXPECT_EQ(titles(shell), (QStringList{QStringLiteral("Rename"), QStringLiteral("-"), QStringLiteral("Close")}));
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    EXPECT_EQ(titles(shell), (QStringList{QStringLiteral("Rename"), QStringLiteral("Move to Other Pane"),
                                          QStringLiteral("-"), QStringLiteral("Close")}));
    EXPECT_TRUE(titles(agent).contains(QStringLiteral("Duplicate")));
}

TEST_F(PaneTabStripTest, ClosingAFileTabWithUnsavedEditsAsksFirst)
{
    OpenFile edited = fileAt(home() + QStringLiteral("/draft.txt"));
    edited.hasChanges = true;
    m_state->fileTabs().setOpenFiles({edited});
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    int asked = 0;
    bool discard = false;
    // Takes the place of the dialog. `discard` is captured by reference, so changing it later
    // changes the answer to the next question.
    UnsavedFilePrompt::setAsker([&](QWidget*, const OpenFile&) {
        ++asked;
        return discard;
    });
    auto* tab = static_cast<StripTab*>(strip.fileTab(edited.id));
    // Calls what the close button would call, without needing a shown strip or a mouse position.
    tab->onClose();
    EXPECT_EQ(asked, 1);
    // Refusing to discard leaves the file open, and its tab with it, so the same `tab` can be
    // closed again below.
    EXPECT_EQ(m_state->fileTabs().openFiles().size(), 1);
    discard = true;
    tab->onClose();
    EXPECT_TRUE(m_state->fileTabs().openFiles().isEmpty());
    EXPECT_EQ(strip.fileTab(edited.id), nullptr);
}

TEST_F(PaneTabStripTest, EditorTabsActOnTheirOwnPane)
{
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    // The tab is both open and shown in the centre, so closing it must also choose something else
    // to show.
    updatePane(*m_state, PaneID::Secondary, [](PaneState& p) {
        p.orgChartTabOpen = true;
        p.centerPane = CenterPane::OrgChart;
    });
    // The strip's pane is deliberately not the active one, otherwise the change of active pane
    // below would prove nothing.
    m_state->panes().setActivePaneId(PaneID::Primary);
    PaneTabStrip strip(stripStore(*m_state), PaneID::Secondary);
    const QUuid orgChart = QUuid::createUuidV5(QUuid(), QStringLiteral("orgChart"));
    ASSERT_EQ(strip.shownTabIds(), QList<QUuid>{orgChart});
    // first() is enough, since the assertion above found exactly one tab.
    auto* tab = strip.findChildren<StripTab*>().first();
    EXPECT_TRUE(tab->isSelected());
    tab->onClose();
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Secondary) << "the clicked pane becomes active first";
    EXPECT_FALSE(m_state->panes().pane(PaneID::Secondary).orgChartTabOpen);
    EXPECT_EQ(m_state->panes().pane(PaneID::Secondary).centerPane, CenterPane::Terminal);
    // The closed tab may still be waiting for deletion; it is removed now so that the strip is
    // checked in its final form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(strip.shownTabIds().isEmpty());
}

TEST_F(PaneTabStripTest, AStateIconFollowsItsProcessWithoutRebuildingTheStrip)
{
    AgentSession agent = sessionOf(QStringLiteral("Reviewer"));
    AgentSession other = sessionOf(QStringLiteral("Writer"));
    m_state->sessionTabs().setActiveSessions({agent, other});
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    // Registered only after the strip was built, so the tab has to find a process that did not
    // exist when it was made.
    auto* process = new AgentProcess(agent.agentId);
    m_state->services().processManager().registerProcess(agent.id, process);
    auto* tab = static_cast<StripTab*>(strip.sessionTab(agent.id));
    SessionStatusIcon* icon = tab->statusIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sizeHint(), QSize(10, 10)) << "the tab draws the sidebar's state icon at its own size";

    // Ends with an exit code of 1, so a failed stop is compared as well. Only the running state
    // pulses, and leaving it has to end the pulse.
    for (const AgentProcessStatus& status : {AgentProcessStatus::running(), AgentProcessStatus::waitingForInput(),
                                             AgentProcessStatus::background(), AgentProcessStatus::stopped(1)}) {
        process->setStatus(status);
        // Same tab and same icon by address: a status change may alter what the icon shows but
        // must not replace widgets.
        EXPECT_EQ(strip.sessionTab(agent.id), tab);
        EXPECT_EQ(tab->statusIcon(), icon);
        EXPECT_EQ(icon->status(), status);
        EXPECT_EQ(icon->isPulsing(), status == AgentProcessStatus::running());
    }
    // The neighbour has no process and stays stopped, so the changes reached only the tab they
    // belong to.
    EXPECT_EQ(static_cast<StripTab*>(strip.sessionTab(other.id))->statusIcon()->status(), AgentProcessStatus::stopped());

    // A tab in the chat display keeps its own symbol whatever its process does.
    m_state->sessionTabs().updateSession(agent.id, [](AgentSession& s) { s.displayMode = SessionDisplayMode::Chat; });
    // The status changes after the switch to chat, since that update is the one that could wrongly
    // bring the icon back.
    process->setStatus(AgentProcessStatus::running());
    EXPECT_EQ(tab->statusIcon(), nullptr);
    EXPECT_FALSE(tab->symbol().isEmpty());
}

TEST_F(PaneTabStripTest, APartOfATabRepaintedAloneLooksAsTheWholeTabDrawsIt)
{
    AgentSession agent = sessionOf(QStringLiteral("Reviewer"));
    m_state->sessionTabs().setActiveSessions({agent});
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    auto* process = new AgentProcess(agent.agentId);
    m_state->services().processManager().registerProcess(agent.id, process);
    process->setStatus(AgentProcessStatus::running());
    // A height is left to the strip; only the width is chosen, with room for the one tab.
    strip.resize(600, strip.height());
    strip.show();
    auto* tab = static_cast<StripTab*>(strip.sessionTab(agent.id));
    ASSERT_NE(tab->statusIcon(), nullptr);
    ASSERT_FALSE(tab->badge().isEmpty());
    const QRect icon = tab->statusIcon()->geometry();
    const QRect close = tab->closeButton()->geometry();

    // The running icon's own corner (what each frame of its pulse repaints), a band from the icon into
    // the name, and the part from the name's end to the close button.
    const QRect parts[] = {icon, QRect(icon.left(), 0, icon.width() + 24, tab->height()),
                           QRect(close.left() - 30, 0, close.width() + 30, tab->height())};
    // Both looks are tried, because the tab paints a different state beneath the same icon and
    // texts.
    for (const bool selected : {false, true}) {
        tab->setSelected(selected);
        // Both images get one format, as QImage does not treat images of different formats as
        // equal.
        const QImage whole = tab->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        for (const QRect& part : parts) {
            QImage repainted(whole.size(), QImage::Format_ARGB32);
            // A colour unlike the tab's own, so a pixel that the partial painting leaves out shows
            // up as a difference.
            repainted.fill(Qt::magenta);
            // Paints only the region `part` and puts its corner at the same point as in the whole
            // tab, so both images share coordinates and can be cut alike.
            tab->render(&repainted, part.topLeft(), QRegion(part));
            EXPECT_TRUE(repainted.copy(part) == whole.copy(part)) << "selected " << selected << ", x " << part.x()
                                                                << " to " << part.right();
        }
    }
}

TEST_F(PaneTabStripTest, NewSessionWithOffersTheInstalledToolsAndMarksTheCurrentOne)
{
    writeHomeFile(QStringLiteral(".claude/agents/writer.md"), "---\nname: writer\ndescription: Writes\n---\nWrite.\n");
    // The store from SetUp() was started before this agent file existed, so a new one is started
    // to pick it up.
    startStore();
    ASSERT_EQ(m_state->catalogues().agents().size(), 1);
    const Agent writer = m_state->catalogues().agents().first();
    AgentSession onClaude = sessionOf(writer.name, writer.id);
    AgentSession onCodex = sessionOf(writer.name, writer.id, PaneID::Secondary);
    onCodex.cliProviderType = CLIProviderType::Codex;
    AgentSession unlinked = sessionOf(QStringLiteral("Terminal"));
    // Linked to its own id instead of an agent's, which is how this test forms a tab without an
    // agent.
    unlinked.agentId = unlinked.id;
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    m_state->sessionTabs().setActiveSessions({onClaude, onCodex, unlinked});

    QWidget window;
    // A child of the window, which owns it, so that the language set on the window below reaches
    // the strip.
    auto* strip = new PaneTabStrip(stripStore(*m_state), PaneID::Primary, &window);
    // The entry is looked up by its title in either language, since the cases switch between them.
    const QStringList titles {QStringLiteral("New Session With"), QStringLiteral("新しいセッションを起動")};
    const auto providerMenu = [&titles](QMenu* menu) -> QMenu* {
        for (QAction* action : menu->actions()) {
            if (action->menu() && titles.contains(action->text()))
                return action->menu();
        }
        return nullptr;
    };
    // Gives the submenu's title followed by its entries, or an empty list when the menu has no
    // such submenu.
    const auto submenu = [strip, &providerMenu](const AgentSession& session) -> QStringList {
        std::unique_ptr<QMenu> menu(strip->sessionMenu(session, nullptr));
        QMenu* providers = providerMenu(menu.get());
        if (!providers)
            return {};
        QStringList items {providers->title()};
        for (QAction* item : providers->actions())
            items << item->text();
        return items;
    };
    const QString claude = fixturesBinDirectory() + QStringLiteral("/claude");
    const QString codex = fixturesBinDirectory() + QStringLiteral("/codex");
    const struct {
        const char* label;
        QString claudePath, codexPath;
        AppLanguage language;
        AgentSession session;
        QStringList expected;
    } cases[] = {
        {"both tools, on claude", claude, codex, AppLanguage::En, onClaude,
         {"New Session With", "Claude Code (current)", "Codex CLI"}},
        {"both tools, on codex, in Japanese", claude, codex, AppLanguage::Ja, onCodex,
         {QStringLiteral("新しいセッションを起動"), "Claude Code", QStringLiteral("Codex CLI (現在)")}},
        {"only codex installed", {}, codex, AppLanguage::En, onClaude, {"New Session With", "Codex CLI"}},
        {"a tab without an agent offers none", claude, codex, AppLanguage::En, unlinked, {}},
    };
    // Keeps a tool installed for the user from being found through the search path, so the two
    // settings decide which tools exist.
    setEnvironment("PATH", "/usr/bin:/bin");
    for (const auto& c : cases) {
        // An empty path stands for a tool that is not installed.
        Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, c.claudePath);
        Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, c.codexPath);
        L10nEnvironment::set(&window, L10n {c.language});
        EXPECT_EQ(submenu(c.session), c.expected) << c.label;
    }

    // Choosing a tool makes the strip's pane active, then duplicates the tab on that tool.
    m_state->panes().setActivePaneId(PaneID::Secondary);
    QList<std::pair<QUuid, std::optional<CLIProviderType>>> duplicated;
    std::optional<PaneID> activeWhenAsked;
    QObject::connect(strip, &PaneTabStrip::duplicateSessionRequested,
                     [&](const QUuid& id, std::optional<CLIProviderType> provider) {
                         duplicated.append({id, provider});
                         // Noted inside the handler, because the pane must already be active when
                         // the signal goes out; a check after trigger() could not tell the order.
                         activeWhenAsked = m_state->panes().activePaneId();
                     });
    // The last case left both paths set and the language in English, so this menu offers both
    // tools and Codex is its last entry.
    std::unique_ptr<QMenu> menu(strip->sessionMenu(onClaude, nullptr));
    ASSERT_NE(providerMenu(menu.get()), nullptr);
    providerMenu(menu.get())->actions().last()->trigger();
    ASSERT_EQ(duplicated.size(), 1);
    EXPECT_EQ(duplicated.first().first, onClaude.id);
    EXPECT_EQ(duplicated.first().second, CLIProviderType::Codex);
    EXPECT_EQ(activeWhenAsked, PaneID::Primary);
}

TEST_F(PaneTabStripTest, EveryTextStaysReadableAsTheAppearanceChanges)
{
    // The palette belongs to the whole application. Declared first, this object is destroyed last
    // and puts the palette back after the strip has gone.
    const ApplicationPaletteRestorer restorer;
    // Starting from a known palette makes the first appearance in the list a real change for the
    // tabs built here.
    QApplication::setPalette(ThemePalettes::palette(ThemePalettes::Dark));
    AgentSession agent = sessionOf(QStringLiteral("Reviewer"));
    AgentSession other = sessionOf(QStringLiteral("Writer"));
    m_state->sessionTabs().setActiveSessions({agent, other});
    updatePane(*m_state, PaneID::Primary, [](PaneState& p) { p.settingsTabOpen = true; });
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    strip.resize(900, strip.height());
    strip.show();

    // Badges, close buttons, names and the sort switch made under the dark palette follow each new one.
    for (const Appearance& appearance : kAppearanceChanges) {
        appearance.apply();
        // Lets the strip and its children handle the palette change before their colours are read.
        QCoreApplication::processEvents();
        // Each text is held against the surface of the current palette, and the result lists those
        // that cannot be read, so a failure names them.
        EXPECT_EQ(unreadableTexts(strip, AppColors::themedSurface(strip.palette())), QStringList())
            << appearance.mode;
    }
}

TEST_F(PaneTabStripTest, ATabTheEdgeCutsIsNeitherDrawnNorClickableAndANewCurrentTabIsScrolledIntoView)
{
    QList<AgentSession> sessions;
    for (int index = 1; index <= 12; ++index)
        sessions << sessionOf(QStringLiteral("Reviewer of part %1").arg(index));
    m_state->sessionTabs().setActiveSessions(sessions);
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    // Far too narrow for twelve tabs, so at most steps some tab lies across an edge.
    strip.resize(430, strip.height());
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    // Scrolling is posted for later, so the posted calls run first and then the events they cause.
    const auto settle = [] {
        runPostedCalls();
        QCoreApplication::processEvents();
    };
    settle();
    // What of each tab lies inside the strip's scrolled part.
    QWidget* viewport = strip.sessionTab(sessions.first().id)->parentWidget()->parentWidget()->parentWidget();
    // Cuts the tab's rectangle down to the viewport. A tab 100 wide that starts at -20 keeps 80,
    // and one wholly outside gives an empty rectangle.
    const auto visiblePart = [&](const QWidget* tab) {
        return QRect(tab->mapTo(viewport, QPoint()), tab->size()).intersected(viewport->rect());
    };
    const auto isWhole = [&](const QWidget* tab) { return visiblePart(tab).size() == tab->size(); };

    for (int step = 0; step < 12; ++step) {
        m_state->navigation().selectSessionTab(sessions.at(step).id);
        settle();
        EXPECT_TRUE(isWhole(strip.sessionTab(sessions.at(step).id))) << step;
        const QImage painted = strip.grab().toImage();
        for (const AgentSession& session : sessions) {
            QWidget* tab = strip.sessionTab(session.id);
            const QRect part = visiblePart(tab);
            // Tabs fully out of sight or fully in view are not of interest; only those the edge
            // cuts are checked.
            if (part.isEmpty() || isWhole(tab))
                continue;
            // Only the strip's surface shows where the cut tab lies, and a click there reaches no tab.
            const QRect inStrip(viewport->mapTo(&strip, part.topLeft()), part.size());
            QSet<QRgb> colours;
            for (int y = inStrip.top(); y <= inStrip.bottom(); ++y) {
                for (int x = inStrip.left(); x <= inStrip.right(); ++x)
                    colours.insert(painted.pixel(x, y));
            }
            // A single colour over the whole area means that no name, icon or border of the tab
            // was painted there.
            EXPECT_EQ(colours.size(), 1) << "a cut tab is not drawn";
            // Sent to the window and not to a widget, so that Qt itself looks up what lies under
            // the point. A click sent straight to the tab would reach it even where it is covered.
            QTest::mouseClick(strip.windowHandle(), Qt::LeftButton, {}, inStrip.center());
            settle();
            EXPECT_EQ(m_state->panes().pane(PaneID::Primary).selectedSessionId.value_or(QUuid()), sessions.at(step).id)
                << "a click on a cut tab does nothing";
            // The click might also have hit a close button, so the number of sessions is checked
            // along with the selection.
            EXPECT_EQ(m_state->sessionTabs().activeSessions().size(), 12);
        }
    }

    // Tabs the store opens become current and are scrolled into view whole.
    m_state->navigation().selectSessionTab(sessions.first().id);
    settle();
    // Changes the pane directly, as a store action would, without a click on the strip that could
    // scroll by itself.
    updatePane(*m_state, PaneID::Primary, [](PaneState& pane) {
        pane.scheduleEditorTabOpen = true;
        pane.scheduleEditorTabName = QStringLiteral("Nightly run");
        pane.centerPane = CenterPane::ScheduleEditor;
    });
    settle();
    const auto currentTab = [&strip] {
        for (QWidget* candidate : strip.findChildren<StripTab*>()) {
            if (static_cast<StripTab*>(candidate)->isSelected() && candidate->isVisible())
                return candidate;
        }
        // The cast gives both returns one type, which a lambda without a stated return type needs.
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_NE(currentTab(), nullptr);
    EXPECT_TRUE(isWhole(currentTab())) << "the schedule tab a run opened";
    // Going back to the first tab scrolls to the start again, so the settings tab has to be
    // brought into view anew.
    m_state->navigation().selectSessionTab(sessions.first().id);
    settle();
    m_state->navigation().toggleSettings();
    settle();
    ASSERT_NE(currentTab(), nullptr);
    EXPECT_TRUE(isWhole(currentTab())) << "the settings tab";
}

TEST_F(PaneTabStripTest, TabsThatDoNotFitAreReachedByTheWheelTheOverflowMenuAndSelection)
{
    QList<AgentSession> sessions;
    for (int index = 1; index <= 12; ++index)
        sessions << sessionOf(QStringLiteral("Reviewer of part %1").arg(index));
    m_state->sessionTabs().setActiveSessions(sessions);
    PaneTabStrip strip(stripStore(*m_state), PaneID::Primary);
    strip.resize(400, strip.height());
    strip.show();
    runPostedCalls();
    QCoreApplication::processEvents();
    const auto inView = [&strip](const QUuid& id) {
        QWidget* tab = strip.sessionTab(id);
        // Compares the visible width with the full one, so a tab that is only partly shown does
        // not count as in view.
        return !tab->visibleRegion().isEmpty() && tab->visibleRegion().boundingRect().width() == tab->width();
    };
    ASSERT_TRUE(strip.overflowButton()->isVisible()) << "twelve tabs do not fit 400 px";
    // Without this the scrolling check below could pass on a tab that was visible from the start.
    ASSERT_FALSE(inView(sessions.last().id));

    m_state->navigation().selectSessionTab(sessions.last().id);
    runPostedCalls();
    QCoreApplication::processEvents();
    EXPECT_TRUE(inView(sessions.last().id)) << "a selected tab is scrolled into view";

    // Climbs from the tab through two containers to the scrolled viewport. Another layer between
    // them would make this land on the wrong widget.
    QWidget* viewport = strip.sessionTab(sessions.first().id)->parentWidget()->parentWidget()->parentWidget();
    // Forty notches of 120 make 4800 upwards, ample to reach the start from the far end in a
    // single event.
    QWheelEvent up(QPointF(10, 10), viewport->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120 * 40),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &up);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inView(sessions.first().id)) << "the vertical wheel scrolls the tabs back";

    QMenu* menu = strip.overflowButton()->menu();
    // Emitted by hand so that the entries are brought up to date without opening the menu, which
    // would wait for the user.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 12);
    for (const QAction* item : menu->actions()) {
        // The last session was selected above, and the wheel moved only the view, so the mark is
        // still on the last entry.
        const bool current = item == menu->actions().last();
        EXPECT_FALSE(item->isCheckable()) << "the current tab is marked, not offered as a check box";
        EXPECT_EQ(item->text().startsWith(QStringLiteral("\u2713 ")), current) << item->text().toStdString();
        EXPECT_EQ(item->font().bold(), current);
    }
    // Entries follow the order of the tabs, so index 5 is the sixth session in both lists.
    menu->actions().at(5)->trigger();
    EXPECT_EQ(m_state->panes().pane(PaneID::Primary).selectedSessionId.value_or(QUuid()), sessions.at(5).id);

    // With room for all twelve tabs the button has nothing left to offer and must go away again
    // after having been shown.
    strip.resize(4000, strip.height());
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip.overflowButton()->isVisible()) << "all fit";
}
