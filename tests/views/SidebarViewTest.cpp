/*
 * Checks the sidebar's tabs, rows, sheets and bottom bar against the state beneath them. Tests
 * change sessions, processes, presets, history or settings and read the models and widgets that
 * follow, or click a widget and read the state back. Sessions are mostly plain values made by
 * openSession() and put into the state by append(), so rows can be tested without a terminal;
 * registerProcess() adds a status where one matters. Queued updates reach the rows during
 * settle(), so a test that reads a row without it is checking an immediate reaction. Delays and
 * the order of prompts run on the fixture's clock, which the tests advance by hand.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "PresetState.h"
#include "SessionHistoryService.h"
#include "SessionPresetService.h"
#include "controls/SessionStatusIcon.h"
#include "controls/StatusPulse.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "ShownTextContrast.h"
#include "lists/AddIconButton.h"
#include "agents/AgentsTabView.h"
#include "sessions/NewSessionPopover.h"
#include "sessions/NewSessionSheet.h"
#include "sessions/SessionHistoryRowView.h"
#include "sessions/SessionPresetRowView.h"
#include "sessions/SessionRowView.h"
#include "sessions/SessionsTabView.h"
#include "shells/ShellPresetRowView.h"
#include "shells/ShellRowView.h"
#include "sidebar/SidebarBottomBar.h"
#include "lists/SidebarState.h"
#include "lists/SidebarTabPicker.h"
#include "sidebar/SidebarView.h"
#include "skills/SkillsTabView.h"
#include "theme/AppColors.h"
#include "StoreServices.h"
#include "ViewSettingKeys.h"
#include "Catalogues.h"
#include "SessionActions.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHoverEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Repeated because an update handled in one round can post more work for the next, as when a
// popover closes and its sheet is raised afterwards.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Builds a session value only; nothing is launched or recorded. Without an agent, the session's
// own identifier fills agentId, the same form a quick start leaves behind. Such a session matches
// no loaded agent, so its row gets no agent colour. Passing an agent's identifier ties the session
// to it, and two sessions with the same one get numbered names.
AgentSession openSession(const QString& name, const QUuid& agentId = QUuid())
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = agentId.isNull() ? session.id : agentId;
    session.agentName = name;
    session.startedAt = QDateTime::currentDateTime();
    return session;
}

// The shell type is what makes this a shell. Such sessions get no row in the Sessions tab, yet
// they still take up places in the tab order that shortcut numbers count.
AgentSession shellSession()
{
    AgentSession shell = openSession(QStringLiteral("bash"));
    shell.shellType = ShellType::Bash;
    return shell;
}

// Copies the list, extends it and sets it as a whole, so the change passes through the state's
// setter and the sidebar hears of it. Changing the copy alone would reach nobody.
void append(AppState& state, const AgentSession& session)
{
    QList<AgentSession> sessions = state.sessionTabs().activeSessions();
    sessions.append(session);
    state.sessionTabs().setActiveSessions(sessions);
}

// The process is created with the agent's identifier but registered under the session's, so two
// sessions of one agent can have different statuses. The status is set before registration, and
// the pointer is returned so that a test can change it later.
AgentProcess* registerProcess(AppState& state, const AgentSession& session, const AgentProcessStatus& status)
{
    auto* process = new AgentProcess(session.agentId);
    process->setStatus(status);
    state.services().processManager().registerProcess(session.id, process);
    return process;
}

// Null means that the tab shows no row for this session, as with a shell. Rows are looked up again
// by identifier where a test has changed the list, since their positions move.
SessionRowView* rowFor(const SessionsTabView& tab, const QUuid& sessionId)
{
    for (SessionRowView* row : tab.sessionRows()) {
        if (row->model().session.id == sessionId)
            return row;
    }
    return nullptr;
}

// Returns the display names from top to bottom, so one comparison covers the order, the numbering
// and which sessions are shown.
QStringList shownNames(const SessionsTabView& tab)
{
    QStringList names;
    for (SessionRowView* row : tab.sessionRows())
        names.append(row->model().displayName);
    return names;
}

// Names the widgets destroyed while it lives. A widget deleted while a change of palette is being
// delivered is still sent the change afterwards, from the list of widgets taken before it.
class WidgetDeletionWatch : public QObject {
public:
    // Watches the widgets alive at this moment and none created later. The class name is read now
    // because destroyed() is emitted from the QObject destructor, when the derived class can no
    // longer be asked for it. Names are stored and not pointers, which would be dangling by the
    // time they are read.
    WidgetDeletionWatch()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            const QString name = QString::fromLatin1(widget->metaObject()->className());
            // With the watch as context object, the connections end when it does, so widgets that
            // die later do not write to a list that is gone.
            connect(widget, &QObject::destroyed, this, [this, name] { m_destroyed << name; });
        }
    }
    QStringList destroyed() const { return m_destroyed; }

private:
    QStringList m_destroyed;
};

}  // namespace

// Puts a visible sidebar over a freshly started store for each test, and adds helpers that decide
// which agents, tools and project that test sees.
class SidebarViewTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        sidebar = std::make_unique<SidebarView>(startStore());
        sidebar->resize(260, 700);
        sidebar->show();
        settle();
    }
    void TearDown() override
    {
        // Destroyed before the base takes down the state that the view was built on.
        sidebar.reset();
        AppStateFixture::TearDown();
    }

    SessionsTabView& tab() { return *sidebar->sessionsTab(); }

    // Writes a real agent file and reloads the catalogue. The identifier of the returned agent is
    // what openSession() needs to tie a session to it, and the colour ends up in the model of that
    // session's row.
    Agent loadAgent(const QString& name, const QString& color)
    {
        writeHomeFile(QStringLiteral(".claude/agents/%1.md").arg(name),
                      QStringLiteral("---\nname: %1\ndescription: test\ncolor: %2\n---\nPrompt.\n").arg(name, color).toUtf8());
        m_state->catalogues().reloadAgents();
        return listedAgent(*m_state, name);
    }

    // Only the given tools can be found: nothing on the PATH, each one named in the settings and the
    // others' paths (which the fixture sets) cleared.
    void installOnly(const QList<CLIProviderType>& providers)
    {
        // Only the system's folders remain on the path, so a tool installed elsewhere on the
        // machine running the tests does not turn up by itself.
        setEnvironment("PATH", "/usr/bin:/bin");
        // A provider that is not in the list gets an empty path. For example,
        // installOnly({CLIProviderType::Codex}) stores the fixtures folder followed by "/codex"
        // for Codex and clears the setting for Claude.
        const auto pathOf = [&](CLIProviderType provider, const char* tool) {
            return providers.contains(provider) ? fixturesBinDirectory() + tool : QString();
        };
        Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, pathOf(CLIProviderType::Claude, "/claude"));
        Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, pathOf(CLIProviderType::Codex, "/codex"));
    }

    // Creates a real folder under the test's home and selects a project made on the spot for it.
    // The folder is returned, so a test can compare it with the directory a sheet offers or a
    // session starts in.
    QString openProject(const QString& name)
    {
        const QString folder = makeHomeFolder(QStringLiteral("work/") + name);
        m_state->scope().setProjectSelection(ProjectSelection::forProject(
            Project {QUuid::createUuid(), name, Project::directoryUrl(folder), QDateTime::currentDateTime()}));
        return folder;
    }

    std::unique_ptr<SidebarView> sidebar;
};

// Adds one thing at a time and checks the placeholder after each: a shell and an unfinished record
// leave the tab empty, while a record with a resume identifier fills it.
TEST_F(SidebarViewTest, TheSessionsTabIsEmptyUntilThereIsASessionPresetOrResumableRecord)
{
    EXPECT_TRUE(tab().isShowingEmptyState());

    append(*m_state, shellSession());
    settle();
    EXPECT_TRUE(tab().isShowingEmptyState()) << "shells belong to their own tab";

    // A record without a resume identifier cannot be listed either.
    AgentSession ended = openSession(QStringLiteral("writer"));
    m_state->sessionHistoryService().recordSessionStart(ended);
    settle();
    EXPECT_TRUE(tab().isShowingEmptyState());

    // The same record is now finished and given a resume identifier, which is the only difference
    // from the check just before.
    m_state->sessionHistoryService().finalizeSession(ended.id, 0, QStringLiteral("resume-1"), std::nullopt, m_clock.now());
    settle();
    EXPECT_FALSE(tab().isShowingEmptyState());
    ASSERT_EQ(tab().historyGroups().size(), 1);
    EXPECT_EQ(tab().historyGroups().first().first, "Today");
    EXPECT_EQ(tab().historyGroups().first().second, QList<QUuid> {ended.id});
    // No open agent session: the placeholder offers the plus button and the "New Session" button.
    EXPECT_TRUE(tab().sessionRows().isEmpty());
    EXPECT_NE(tab().visibleNewSessionButton(), nullptr);
    EXPECT_NE(tab().visibleAddButton(), nullptr);

    // An open agent session removes the "New Session" button together with the placeholder, but
    // the plus button stays, since it must be reachable in both states.
    const AgentSession running = openSession(QStringLiteral("reviewer"));
    append(*m_state, running);
    settle();
    EXPECT_EQ(shownNames(tab()), QStringList {"reviewer"});
    EXPECT_EQ(tab().visibleNewSessionButton(), nullptr);
    EXPECT_NE(tab().visibleAddButton(), nullptr);

    // A record of a session that is still open stays out of the history.
    m_state->sessionHistoryService().recordSessionStart(running);
    m_state->sessionHistoryService().finalizeSession(running.id, std::nullopt, QStringLiteral("resume-2"), std::nullopt, m_clock.now());
    // This record has a resume identifier and would be listed on its own merit. Its open tab keeps
    // it out, so the group still holds only the ended session.
    settle();
    EXPECT_EQ(tab().historyGroups().first().second, QList<QUuid> {ended.id});
}

// Sets up one session for each kind of row and reads the row models: names, status text, folder,
// colour, shortcut number, selection and unread dot.
TEST_F(SidebarViewTest, RowsFollowTheProcessStatesAndTheActivePanesSelection)
{
    const Agent reviewer = loadAgent(QStringLiteral("reviewer"), QStringLiteral("magenta"));
    const AgentSession first = openSession(QStringLiteral("reviewer"), reviewer.id);
    AgentSession second = openSession(QStringLiteral("reviewer"), reviewer.id);
    second.workingDirectory = QStringLiteral("/srv/app/");
    AgentSession creation = openSession(QStringLiteral("reviewer"), reviewer.id);
    creation.isCreationSession = true;
    AgentSession chat = openSession(QStringLiteral("chatty"));
    chat.displayMode = SessionDisplayMode::Chat;
    const AgentSession unknown = openSession(QStringLiteral("gone"));
    // The order of appending decides the shortcut numbers. These five sessions take places 1 to 5
    // and the shells take 6 to 10, so the session appended last lies at place 11, past the
    // numbered ones.
    for (const AgentSession& session : {first, second, creation, chat, unknown})
        append(*m_state, session);
    for (int index = 0; index < 5; ++index)
        append(*m_state, shellSession());
    const AgentSession tenth = openSession(QStringLiteral("tenth"));
    append(*m_state, tenth);

    // Both processes have unread output, so the only thing that can make their dots differ is that
    // the second session is the selected one.
    AgentProcess* running = registerProcess(*m_state, first, AgentProcessStatus::running());
    running->setHasUnreadOutput(true);
    AgentProcess* background = registerProcess(*m_state, second, AgentProcessStatus::background());
    background->setBackgroundTasks({QStringLiteral("npm test"), QStringLiteral("build")});
    background->setHasUnreadOutput(true);
    m_state->panes().setSelectedSessionId(second.id);
    settle();

    SessionRowView* firstRow = rowFor(tab(), first.id);
    SessionRowView* secondRow = rowFor(tab(), second.id);
    ASSERT_TRUE(firstRow && secondRow);
    // The two ordinary sessions of the agent are numbered. The creation session belongs to the
    // same agent but is left out of the count and keeps the bare name.
    EXPECT_EQ(firstRow->model().displayName, "reviewer #1");
    EXPECT_EQ(secondRow->model().displayName, "reviewer #2");
    EXPECT_EQ(rowFor(tab(), creation.id)->model().displayName, "reviewer");

    // The selected row never shows the unread dot; the other one does.
    EXPECT_TRUE(secondRow->model().isSelected);
    EXPECT_FALSE(secondRow->model().showsUnreadDot);
    EXPECT_TRUE(firstRow->model().showsUnreadDot);

    EXPECT_EQ(firstRow->model().status, AgentProcessStatus::running());
    EXPECT_TRUE(firstRow->isStatusPulsing());
    // The number after the dot is the count of background tasks, here "npm test" and "build". With
    // an empty list the dot and the number go and only the word is left.
    EXPECT_EQ(secondRow->model().statusLineText(L10n()), QStringLiteral("Background \u00B7 2"));
    EXPECT_EQ(secondRow->model().statusLineText(L10n {AppLanguage::Ja}), QStringLiteral("BG実行中 \u00B7 2"));
    background->setBackgroundTasks({});
    settle();
    EXPECT_EQ(secondRow->model().statusLineText(L10n()), "Background");
    // A creation session shows "Creating..." even when Japanese is asked for.
    EXPECT_EQ(rowFor(tab(), creation.id)->model().statusLineText(L10n {AppLanguage::Ja}), "Creating...");
    // Neither this session nor the next has a registered process. The chat session then counts as
    // waiting for input, while the ordinary one reads as stopped.
    EXPECT_EQ(rowFor(tab(), chat.id)->model().status, AgentProcessStatus::waitingForInput());
    EXPECT_EQ(rowFor(tab(), unknown.id)->model().statusLineText(L10n()), "Stopped");
    EXPECT_FALSE(rowFor(tab(), unknown.id)->isStatusPulsing());

    // A folder of the session's own, else its agent's.
    EXPECT_EQ(secondRow->model().folderLabel(), "/app");
    // The label is the last part of the path with a slash in front, so "/srv/app/" gives "/app"
    // even with its trailing slash. With no folder of its own and no loaded agent, a session gets
    // an empty label.
    EXPECT_EQ(firstRow->model().folderLabel(), QLatin1Char('/') + QDir(reviewer.effectiveDirectory()).dirName());
    EXPECT_EQ(rowFor(tab(), unknown.id)->model().folderLabel(), "");
    EXPECT_FALSE(rowFor(tab(), unknown.id)->model().agentColor.has_value());
    EXPECT_EQ(firstRow->model().agentColor, AgentColor::Magenta);

    // Numbers count every open tab, shells included; the tenth has none.
    EXPECT_EQ(firstRow->model().shortcutNumber, 1);
    // The session is fifth in the list of open tabs, directly before the shells, so it gets 5.
    EXPECT_EQ(rowFor(tab(), unknown.id)->model().shortcutNumber, 5);
    EXPECT_EQ(rowFor(tab(), tenth.id)->model().shortcutNumber, std::nullopt);

    // A selection in the other pane does not highlight the row.
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    // The first session is now selected in the secondary pane while the primary one stays active.
    // Highlighting follows the active pane alone, so its row must not count as selected and may
    // show its dot again.
    updatePane(*m_state, PaneID::Secondary, [&](PaneState& pane) { pane.selectedSessionId = first.id; });
    settle();
    // Coming on screen there read the output; a turn that ends later marks it again.
    running->setHasUnreadOutput(true);
    settle();
    EXPECT_FALSE(firstRow->model().isSelected);
    EXPECT_TRUE(firstRow->model().showsUnreadDot);
}

// The animation should cost nothing when nobody can see it. The row joins the beat while it is
// running and on screen, and the pulse stops once no such row is left.
TEST_F(SidebarViewTest, ARunningRowFollowsItsWindowsPulseOnlyWhileItIsSeen)
{
    // As a child of the sidebar, which is the rows' window here, this pulse is the one the rows
    // use, so the test can ask it whether it beats. The sidebar also owns it.
    auto* pulse = new StatusPulse(m_clock, sidebar.get());
    const AgentSession session = openSession(QStringLiteral("reviewer"));
    append(*m_state, session);
    AgentProcess* process = registerProcess(*m_state, session, AgentProcessStatus::running());
    settle();
    SessionRowView* row = rowFor(tab(), session.id);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isStatusPulsing());
    EXPECT_TRUE(pulse->isBeating());

    // Another sidebar tab in front: the row is out of sight and the window does no work for it.
    tab().hide();
    // Checked without settle(): hiding and showing the tab has to stop and start the pulse at
    // once.
    EXPECT_FALSE(pulse->isBeating());
    tab().show();
    EXPECT_TRUE(pulse->isBeating());

    process->setStatus(AgentProcessStatus::waitingForInput());
    settle();
    EXPECT_FALSE(row->isStatusPulsing());
    EXPECT_FALSE(pulse->isBeating());
}

// A row's height depends on its text, so sizes asked for earlier must not be reused after the
// model changes. The test compares values taken before and after setModel().
TEST_F(SidebarViewTest, ARowsSizeFollowsWhatItShows)
{
    const AgentSession session = openSession(QStringLiteral("reviewer"));
    append(*m_state, session);
    registerProcess(*m_state, session, AgentProcessStatus::waitingForInput());
    settle();
    SessionRowView* row = rowFor(tab(), session.id);
    ASSERT_NE(row, nullptr);
    // Narrow enough for the long prompt to wrap onto further lines, which is what makes the height
    // grow.
    const int narrow = 180;
    const int bareHeight = row->heightForWidth(narrow);
    const QSize bareHint = row->sizeHint();

    // A copy of the row's model is changed and set directly on the row, past the state, so the
    // row's own reaction is tested alone.
    SessionRowModel shown = row->model();
    shown.displayName = QStringLiteral("a reviewer with a much longer name than before");
    shown.lastPrompt = QStringLiteral("Read the failing tests, find what broke them and mend it without touching the tests");
    row->setModel(shown);
    EXPECT_GT(row->heightForWidth(narrow), bareHeight) << "the prompt's lines add to the height asked before";
    EXPECT_GT(row->sizeHint().width(), bareHint.width()) << "the longer name widens the row it would like";
    EXPECT_GT(row->sizeHint().height(), bareHint.height());
    // The height the row really has must agree with the height it asks for at its width. No
    // settle() comes in between, so the row has to be resized within setModel().
    EXPECT_EQ(row->height(), row->heightForWidth(row->width()));

    // Only the prompt is taken away; the longer name stays. The old height comes back because the
    // name never takes a second line.
    shown.lastPrompt.reset();
    row->setModel(shown);
    EXPECT_EQ(row->heightForWidth(narrow), bareHeight);
    EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
}

// A session lives in one pane, and a click on its row has to activate that pane, select the
// session there and bring the terminal to the front.
TEST_F(SidebarViewTest, AClickSelectsTheSessionInItsOwnPane)
{
    const AgentSession left = openSession(QStringLiteral("left"));
    AgentSession right = openSession(QStringLiteral("right"));
    right.paneId = PaneID::Secondary;
    m_state->panes().setSecondaryPane(PaneState(PaneID::Secondary));
    // The org chart is put in front beforehand, so the check for the terminal after the click can
    // pass only if the click changed the pane.
    updatePane(*m_state, PaneID::Secondary, [](PaneState& pane) { pane.centerPane = CenterPane::OrgChart; });
    append(*m_state, left);
    append(*m_state, right);
    settle();

    QTest::mouseClick(rowFor(tab(), right.id), Qt::LeftButton);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Secondary);
    EXPECT_EQ(m_state->panes().pane(PaneID::Secondary).selectedSessionId, right.id);
    EXPECT_EQ(m_state->panes().pane(PaneID::Secondary).centerPane, CenterPane::Terminal);

    QTest::mouseClick(rowFor(tab(), left.id), Qt::LeftButton);
    EXPECT_EQ(m_state->panes().activePaneId(), PaneID::Primary);
    EXPECT_EQ(m_state->panes().selectedSessionId(), left.id);

    // A session of a loaded agent selects that agent in its pane as well.
    const Agent reviewer = loadAgent(QStringLiteral("reviewer"), QStringLiteral("blue"));
    const AgentSession agentSession = openSession(QStringLiteral("reviewer"), reviewer.id);
    append(*m_state, agentSession);
    settle();
    QTest::mouseClick(rowFor(tab(), agentSession.id), Qt::LeftButton);
    EXPECT_EQ(m_state->panes().selectedSessionId(), agentSession.id);
    EXPECT_EQ(m_state->panes().selectedAgentId(), reviewer.id);
    // This session's agentId is its own identifier and matches no loaded agent, so selecting it
    // has to clear the agent that the previous click selected.
    QTest::mouseClick(rowFor(tab(), left.id), Qt::LeftButton);
    EXPECT_FALSE(m_state->panes().selectedAgentId().has_value());
}

// Goes through each way an edit can end: Return with a name, Escape, Return with nothing, and a
// click elsewhere. Two sessions of one agent are used so that the number can be seen to leave and
// come back.
TEST_F(SidebarViewTest, ADoubleClickRenamesTheSessionInPlace)
{
    const QUuid agentId = QUuid::createUuid();
    const AgentSession first = openSession(QStringLiteral("reviewer"), agentId);
    const AgentSession second = openSession(QStringLiteral("reviewer"), agentId);
    AgentSession creation = openSession(QStringLiteral("maker"));
    creation.isCreationSession = true;
    for (const AgentSession& session : {first, second, creation})
        append(*m_state, session);
    settle();
    SidebarState& sidebarState = sidebar->sidebarState();
    // Reads the name from the state and not from the row. The result is also empty for a session
    // that is not open, so it tells "no custom name" only for tabs that still exist, as they do
    // here.
    const auto activeName = [&](const QUuid& id) -> std::optional<QString> {
        for (const AgentSession& session : m_state->sessionTabs().activeSessions()) {
            if (session.id == id)
                return session.customName;
        }
        return std::nullopt;
    };

    // The field starts from the name without its number and takes the keyboard a moment later.
    QTest::mouseDClick(rowFor(tab(), first.id), Qt::LeftButton);
    EXPECT_EQ(sidebarState.renamingSessionId(), first.id);
    QLineEdit* field = rowFor(tab(), first.id)->renameField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "reviewer");
    // The focus arrives after a delay measured on the test's clock, which stands still until
    // advanced. Typing before that would not reach the field, so the focus is awaited as well.
    m_clock.advance(SidebarState::renameFocusDelay);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClicks(field, "Lead");
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(activeName(first.id), QStringLiteral("Lead"));
    EXPECT_FALSE(sidebarState.renamingSessionId().has_value());
    EXPECT_EQ(rowFor(tab(), first.id)->renameField(), nullptr);
    // The custom name replaces the whole display name of the first session, yet the second keeps
    // its number and does not become "reviewer" or "#1".
    EXPECT_EQ(rowFor(tab(), second.id)->model().displayName, "reviewer #2");

    // Escape leaves the name as it was.
    QTest::mouseDClick(rowFor(tab(), first.id), Qt::LeftButton);
    field = rowFor(tab(), first.id)->renameField();
    m_clock.advance(SidebarState::renameFocusDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, "X");
    QTest::keyClick(field, Qt::Key_Escape);
    settle();
    EXPECT_EQ(activeName(first.id), QStringLiteral("Lead"));
    EXPECT_FALSE(sidebarState.renamingSessionId().has_value());

    // An empty name gives the session its own name back.
    QTest::mouseDClick(rowFor(tab(), first.id), Qt::LeftButton);
    field = rowFor(tab(), first.id)->renameField();
    m_clock.advance(SidebarState::renameFocusDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    // An empty name is stored as no custom name at all, so the automatic one returns together with
    // its number.
    EXPECT_EQ(activeName(first.id), std::nullopt);
    EXPECT_EQ(rowFor(tab(), first.id)->model().displayName, "reviewer #1");

    // Clicking elsewhere keeps what was typed.
    QTest::mouseDClick(rowFor(tab(), second.id), Qt::LeftButton);
    field = rowFor(tab(), second.id)->renameField();
    m_clock.advance(SidebarState::renameFocusDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClicks(field, "Second");
    QTest::mouseClick(rowFor(tab(), first.id), Qt::LeftButton);
    settle();
    EXPECT_EQ(activeName(second.id), QStringLiteral("Second"));
    EXPECT_EQ(activeName(first.id), std::nullopt);

    // A creation session keeps its name.
    QTest::mouseDClick(rowFor(tab(), creation.id), Qt::LeftButton);
    // The double click starts no edit for a creation session, so there is no field to look for.
    EXPECT_FALSE(sidebarState.renamingSessionId().has_value());
}

// With no agent loaded, the button skips the popover and starts a session directly. No tool can be
// found, so the start fails, and the error message must be its only trace: no tab, no record and
// no selection.
TEST_F(SidebarViewTest, WithoutAgentsTheNewSessionButtonStartsAtOnceAndAFailureLeavesNoTab)
{
    installOnly({});
    ASSERT_TRUE(tab().isShowingEmptyState());
    QTest::mouseClick(tab().visibleNewSessionButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(m_state->window().errorMessage().has_value());
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
    EXPECT_TRUE(m_state->sessionHistoryService().records().isEmpty());
    EXPECT_FALSE(m_state->panes().selectedSessionId().has_value());
    EXPECT_FALSE(sidebar->sidebarState().showingNewSessionInlinePopover());
}

// The same button behaves differently once an agent exists: it opens the popover and starts
// nothing by itself.
TEST_F(SidebarViewTest, WithAgentsTheNewSessionButtonOffersThePopoverWhichRaisesTheSheet)
{
    loadAgent(QStringLiteral("reviewer"), QStringLiteral("blue"));
    // The tab has to take in the new agent before the click, because whether there are agents
    // decides what the button does.
    settle();
    QTest::mouseClick(tab().visibleNewSessionButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(sidebar->sidebarState().showingNewSessionInlinePopover());
    auto* popover = tab().findChild<NewSessionPopover*>();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(popover->isVisible());

    // "Configure & Start…" closes the popover, then raises the sheet.
    QWidget* configure = nullptr;
    // A row carries no name of its own, so it is found through its label, whose parent is the
    // widget that takes the click. The label uses the single ellipsis character and not three full
    // stops.
    for (ElidedLabel* label : popover->findChildren<ElidedLabel*>()) {
        if (label->text() == QStringLiteral("Configure & Start\u2026"))
            configure = label->parentWidget();
    }
    ASSERT_NE(configure, nullptr);
    QTest::mouseClick(configure, Qt::LeftButton);
    // The popover's field is reset during the click itself, while the one for the sheet is read
    // only after settle(), since the sheet is raised when the popover has gone.
    EXPECT_FALSE(sidebar->sidebarState().showingNewSessionInlinePopover());
    settle();
    EXPECT_TRUE(sidebar->sidebarState().showingNewSession());
    auto* sheet = sidebar->findChild<NewSessionSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());

    // Escape cancels: nothing starts and the field closes.
    QTest::keyClick(sheet, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(sidebar->sidebarState().showingNewSession());
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
    EXPECT_FALSE(m_state->window().errorMessage().has_value());
}

// The sheet looks at the selected project and the installed tools when it is built, so each set of
// tools gets its own sheet, made after installOnly().
TEST_F(SidebarViewTest, TheSheetOffersTheInstalledToolsAndTheProjectsFolder)
{
    const QString folder = openProject(QStringLiteral("shop"));

    installOnly({CLIProviderType::Codex});
    {
        NewSessionSheet sheet(m_state->scope(), m_state->launcher(), sidebar.get());
        EXPECT_EQ(sheet.directoryLabel()->text(), folder);
        // With a single tool there is nothing to choose: the picker is not created at all, and the
        // form is already set to that tool.
        EXPECT_EQ(sheet.providerPicker(), nullptr);
        EXPECT_EQ(sheet.form().selectedProvider, CLIProviderType::Codex);
        QStringList models;
        for (int index = 0; index < sheet.modelPicker()->count(); ++index)
            models.append(sheet.modelPicker()->itemText(index));
        EXPECT_EQ(models, (QStringList {"Default", "GPT-5.4 Mini", "GPT-5.4"}));
        EXPECT_EQ(sheet.nameField()->text(), "Terminal");
    }

    installOnly({CLIProviderType::Claude, CLIProviderType::Codex});
    NewSessionSheet sheet(m_state->scope(), m_state->launcher(), sidebar.get());
    ASSERT_NE(sheet.providerPicker(), nullptr);
    // Entry 2 is Sonnet in the first provider's list. Entry 1 of the provider picker is Codex,
    // which has no such model, so the form returns to AgentModel::inherit() and the picker to
    // "Default".
    sheet.modelPicker()->setCurrentIndex(2);
    EXPECT_EQ(sheet.form().selectedModel, AgentModel::sonnet());
    sheet.providerPicker()->setCurrentIndex(1);
    EXPECT_EQ(sheet.form().selectedModel, AgentModel::inherit());
    EXPECT_EQ(sheet.modelPicker()->currentText(), "Default");

    // Manual mode hides the tool fields but keeps them.
    sheet.show();
    // The flags are typed before manual mode is switched on, and must be found again in both the
    // editor and the form after it is switched off.
    QTest::keyClicks(sheet.flagsEditor(), "--verbose");
    sheet.manualSwitch()->setChecked(true);
    EXPECT_FALSE(sheet.flagsEditor()->isVisible());
    EXPECT_TRUE(sheet.commandEditor()->isVisible());
    sheet.manualSwitch()->setChecked(false);
    EXPECT_EQ(sheet.flagsEditor()->toPlainText(), "--verbose");
    EXPECT_EQ(sheet.form().customFlags, "--verbose");
}

// The sheet reports success to its caller even though nothing was started, and the error goes to
// the window. A user therefore sees the message in the main window and not a sheet that stays
// open.
TEST_F(SidebarViewTest, AFailedStartStillClosesTheSheet)
{
    installOnly({});
    // Lives on the stack with the sidebar as parent. It is destroyed at the end of the test,
    // before TearDown() deletes the sidebar, so the sidebar never tries to delete it.
    NewSessionSheet sheet(m_state->scope(), m_state->launcher(), sidebar.get());
    sheet.show();
    QTest::mouseClick(sheet.startButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(m_state->window().errorMessage().has_value());
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
    EXPECT_TRUE(m_state->sessionHistoryService().records().isEmpty());
}

// Six tabs share four places, and the two left over go into the menu. A tab chosen there must be
// moved into view, and the new order must survive in the settings.
TEST_F(SidebarViewTest, TheTabStripShowsFourTabsAndTheRestInItsMenu)
{
    SidebarTabPicker* picker = sidebar->tabPicker();
    EXPECT_EQ(picker->displayedTabs(),
              (QList<SidebarTab> {SidebarTab::Sessions, SidebarTab::Agents, SidebarTab::Skills, SidebarTab::Schedules}));
    QMenu* overflow = picker->overflowButton()->menu();
    ASSERT_NE(overflow, nullptr);
    ASSERT_EQ(overflow->actions().size(), 2);
    EXPECT_EQ(overflow->actions().at(0)->text(), "Files");
    // The second entry is Shells. It is moved into the fourth place and pushes Schedules out, so
    // the stored order becomes Sessions, Agents, Skills, Shells, Schedules, Files.
    overflow->actions().at(1)->trigger();
    EXPECT_EQ(m_state->window().sidebarTab(), SidebarTab::Shells);
    EXPECT_EQ(sidebar->findChild<QStackedWidget*>()->currentWidget(), sidebar->tabContent(SidebarTab::Shells));
    // Chosen from the menu, the tab takes the fourth slot and the order is stored.
    EXPECT_EQ(Settings::shared().value(ViewSettingKeys::sidebarTabOrder),
              "Sessions,Agents,Skills,Shells,Schedules,Files");
    EXPECT_EQ(picker->displayedTabs(),
              (QList<SidebarTab> {SidebarTab::Sessions, SidebarTab::Agents, SidebarTab::Skills, SidebarTab::Shells}));
    // Asked for again, because the entries have changed with the new order: Schedules now comes
    // before Files.
    overflow = picker->overflowButton()->menu();
    ASSERT_EQ(overflow->actions().size(), 2);
    EXPECT_EQ(overflow->actions().at(0)->text(), "Schedules");
    EXPECT_EQ(overflow->actions().at(1)->text(), "Files");

    // An order that names only some tabs is completed with the others in their usual sequence.
    // "Shells,Files" becomes Shells, Files, Sessions, Agents, which fill the four places, and
    // leaves Skills and Schedules for the menu.
    Settings::shared().setValue(ViewSettingKeys::sidebarTabOrder, QStringLiteral("Shells,Files"));
    settle();
    EXPECT_EQ(picker->overflowTabs(), (QList<SidebarTab> {SidebarTab::Skills, SidebarTab::Schedules}));

    // Each tab's content stays alive while another one is shown.
    QWidget* sessions = sidebar->tabContent(SidebarTab::Sessions);
    m_state->window().setSidebarTab(SidebarTab::Sessions);
    EXPECT_EQ(sidebar->findChild<QStackedWidget*>()->currentWidget(), sessions);
}

// A number only helps to tell sessions apart, so it has to disappear when one session of the agent
// is left.
TEST_F(SidebarViewTest, RowsNumberSessionsOfOneAgentUntilOnlyOneIsLeft)
{
    const Agent reviewer = loadAgent(QStringLiteral("reviewer"), QStringLiteral("blue"));
    AgentSession first = openSession(QStringLiteral("reviewer"), reviewer.id);
    // The first session is both older and listed first, so number 1 is its due whichever of the
    // two decides.
    first.startedAt = QDateTime::currentDateTime().addSecs(-60);
    const AgentSession second = openSession(QStringLiteral("reviewer"), reviewer.id);
    append(*m_state, first);
    append(*m_state, second);
    settle();
    EXPECT_EQ(rowFor(tab(), first.id)->model().displayName, "reviewer #1");
    EXPECT_EQ(rowFor(tab(), second.id)->model().displayName, "reviewer #2");

    // The session left over was "#2". It is not renumbered to "#1" but shown under the plain name.
    m_state->sessionActions().closeTab(first.id);
    settle();
    EXPECT_EQ(shownNames(tab()), QStringList {"reviewer"});
}

// Model and mode are short and must be readable in full, so a folder too long for the row is the
// part that gives way.
TEST_F(SidebarViewTest, APresetsModelAndPermissionModeShowWholeBesideItsFolder)
{
    SessionPreset preset;
    preset.name = QStringLiteral("Sonnet plan");
    preset.model = AgentModel::sonnet();
    preset.permissionMode = PermissionMode::Plan;
    preset.directory = QStringLiteral("/srv/a/very/long/folder/name/that/cannot/fit/in/the/sidebar");
    m_state->presets().saveSessionPreset(preset);
    settle();
    ASSERT_EQ(tab().presetRows().size(), 1);
    QStringList shown;
    for (ElidedLabel* label : tab().presetRows().first()->findChildren<ElidedLabel*>()) {
        // The name is skipped, which leaves three labels in the order model, mode, folder.
        // shownText() is what is drawn after shortening, whereas text() is always the full string.
        if (label->text() == preset.name)
            continue;
        shown << label->shownText();
        EXPECT_GT(label->width(), 0) << label->text().toStdString();
    }
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(0), "Sonnet");
    EXPECT_EQ(shown.at(1), "Plan");
    EXPECT_TRUE(shown.at(2).endsWith(QChar(0x2026))) << "the folder is cut to the space left";
}

// The names are hidden by making their text colour fully transparent, so the labels remain in the
// layout and the tests read the alpha value: 255 for shown and 0 for hidden.
TEST_F(SidebarViewTest, ATabsNameShowsOnlyWhileItIsHoveredOrSelected)
{
    const auto labelAlpha = [this](const QString& name) {
        for (QLabel* label : sidebar->tabPicker()->findChildren<QLabel*>()) {
            if (label->text() == name && label->isVisibleTo(sidebar.get()))
                return label->palette().color(QPalette::WindowText).alpha();
        }
        // Returns -1 as well as recording a failure. No alpha has that value, so the caller's
        // comparison cannot pass by chance.
        ADD_FAILURE() << "no label " << name.toStdString();
        return -1;
    };
    EXPECT_EQ(labelAlpha(QStringLiteral("Sessions")), 255) << "selected";
    EXPECT_EQ(labelAlpha(QStringLiteral("Agents")), 0);

    QWidget* agentsButton = nullptr;
    for (QLabel* label : sidebar->tabPicker()->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Agents"))
            agentsButton = label->parentWidget();
    }
    ASSERT_NE(agentsButton, nullptr);
    // The hover is sent as an event, so the result does not depend on where the real pointer is.
    // Its two positions are the new and the old one, and (-1, -1) lies outside the button.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(agentsButton, &enter);
    EXPECT_EQ(labelAlpha(QStringLiteral("Agents")), 255);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(5, 5));
    QApplication::sendEvent(agentsButton, &leave);
    EXPECT_EQ(labelAlpha(QStringLiteral("Agents")), 0);
}

// The button belongs to the Agents tab and shows there only while an agent is loaded. What a click
// does depends on whether the chart is in front, and not merely on whether it is open.
TEST_F(SidebarViewTest, TheTeamButtonTogglesTheOrgChartOfTheActivePane)
{
    QPushButton* team = sidebar->bottomBar()->teamButton();
    m_state->window().setSidebarTab(SidebarTab::Agents);
    EXPECT_FALSE(team->isVisibleTo(sidebar.get())) << "no agent loaded";
    loadAgent(QStringLiteral("reviewer"), QStringLiteral("red"));
    EXPECT_TRUE(team->isVisibleTo(sidebar.get()));

    // Open behind another tab: brought to the front, still open.
    m_state->panes().setOrgChartTabOpen(true);
    m_state->panes().setCenterPane(CenterPane::FileEditor);
    team->click();
    EXPECT_EQ(m_state->panes().centerPane(), CenterPane::OrgChart);
    EXPECT_TRUE(m_state->panes().orgChartTabOpen());
    // The chart is in front now, so this second click closes it, and the pane falls back to the
    // terminal.
    team->click();
    EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);
    EXPECT_FALSE(m_state->panes().orgChartTabOpen());

    m_state->window().setSidebarTab(SidebarTab::Sessions);
    EXPECT_FALSE(team->isVisibleTo(sidebar.get()));
}

// Rows are sorted by their latest activity, and a prompt counts as activity. A session started
// earlier can therefore move above one started later.
TEST_F(SidebarViewTest, ANewPromptMovesItsSessionToTheTopAndShowsOnItsRow)
{
    AgentSession older = openSession(QStringLiteral("older"));
    older.startedAt = m_clock.now().addSecs(-600);
    AgentSession newer = openSession(QStringLiteral("newer"));
    newer.startedAt = m_clock.now();
    append(*m_state, older);
    append(*m_state, newer);
    registerProcess(*m_state, older, AgentProcessStatus::waitingForInput());
    settle();
    EXPECT_EQ(shownNames(tab()), (QStringList {"newer", "older"}));

    // Without this step the prompt would carry the same time as the start of the newer session,
    // and the order would be undecided.
    m_clock.advance(60000);
    m_state->services().processManager().handlePromptSubmitted(older.id, QStringLiteral("Explain the failing test"));
    settle();
    EXPECT_EQ(shownNames(tab()), (QStringList {"older", "newer"}));
    EXPECT_EQ(rowFor(tab(), older.id)->model().lastPrompt, QStringLiteral("Explain the failing test"));
    // The prompt is kept per session, so the other row must not show it.
    EXPECT_FALSE(rowFor(tab(), newer.id)->model().lastPrompt.has_value());
}

// Follows a start with no sheet or popover through all its effects: the tab, the selected session
// and pane, the history record, the command launched and the row.
TEST_F(SidebarViewTest, TheQuickStartRunsTheOnlyInstalledToolInTheProjectFolder)
{
    installOnly({CLIProviderType::Codex});
    const QString folder = openProject(QStringLiteral("shop"));
    QTest::mouseClick(tab().visibleNewSessionButton(), Qt::LeftButton);
    settle();
    // Comes first so that a failed launch shows its message. The optional is read only when the
    // assertion fails, and in that case it holds a value.
    ASSERT_FALSE(m_state->window().errorMessage().has_value()) << m_state->window().errorMessage()->toStdString();
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
    const AgentSession session = m_state->sessionTabs().activeSessions().first();
    EXPECT_EQ(session.agentName, "Terminal");
    // A plain terminal belongs to no agent and carries its own identifier in place of one.
    EXPECT_EQ(session.agentId, session.id);
    EXPECT_EQ(session.cliProviderType, CLIProviderType::Codex);
    EXPECT_EQ(session.workingDirectory, folder);
    EXPECT_EQ(m_state->panes().selectedSessionId(), session.id);
    EXPECT_EQ(m_state->panes().centerPane(), CenterPane::Terminal);
    ASSERT_EQ(m_state->sessionHistoryService().records().size(), 1);
    EXPECT_EQ(m_state->sessionHistoryService().records().first().id, session.id);
    ASSERT_NE(terminalOf(session.id), nullptr);
    // The arguments are joined before searching, so the check does not depend on which of them
    // carries the tool's name.
    EXPECT_TRUE(childOf(session.id)->launches.front().arguments.join(' ').contains("codex"));
    EXPECT_EQ(shownNames(tab()), QStringList {"Terminal"});
}

// Fills in every part of the sheet and checks the session and the command line that result,
// including the removal of spaces around the name.
TEST_F(SidebarViewTest, TheSheetStartsTheConfiguredSessionAndCloses)
{
    installOnly({CLIProviderType::Claude, CLIProviderType::Codex});
    NewSessionSheet sheet(m_state->scope(), m_state->launcher(), sidebar.get());
    sheet.show();
    sheet.nameField()->setText(QStringLiteral("  Review  "));
    sheet.setWorkingDirectory(home());
    // The provider has to be chosen before the model, because changing it sets the model back to
    // the default. Entry 2 of the Codex list is then "GPT-5.4", which appears as "gpt-5.4" on the
    // command line.
    sheet.providerPicker()->setCurrentIndex(1);
    sheet.modelPicker()->setCurrentIndex(2);
    QTest::keyClicks(sheet.flagsEditor(), " --search ");
    QTest::mouseClick(sheet.startButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_FALSE(m_state->window().errorMessage().has_value()) << m_state->window().errorMessage()->toStdString();
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
    const AgentSession session = m_state->sessionTabs().activeSessions().first();
    EXPECT_EQ(session.agentName, "Review");
    EXPECT_EQ(session.cliProviderType, CLIProviderType::Codex);
    EXPECT_EQ(session.workingDirectory, home());
    EXPECT_EQ(m_state->panes().selectedSessionId(), session.id);
    const QString commandLine = childOf(session.id)->launches.front().arguments.join(' ');
    EXPECT_TRUE(commandLine.contains("--search")) << commandLine.toStdString();
    EXPECT_TRUE(commandLine.contains("gpt-5.4")) << commandLine.toStdString();
}

// Checks a click on a preset's row and the deletion of a preset. The click starts a session named
// after the preset, and the deletion has to reach the row and the stored file alike.
TEST_F(SidebarViewTest, PresetRowsReachTheStoresPresetOperations)
{
    installOnly({CLIProviderType::Claude});
    SessionPreset nightly;
    nightly.name = QStringLiteral("nightly");
    SessionPreset other;
    other.name = QStringLiteral("other");
    m_state->presets().setSessionPresets({nightly, other});
    settle();
    ASSERT_EQ(tab().presetRows().size(), 2);

    QTest::mouseClick(tab().presetRows().first(), Qt::LeftButton);
    // The tab is expected directly after the click, without settle(). The message may be unset
    // when this fails, so value_or() supplies an empty one.
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1) << m_state->window().errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(m_state->sessionTabs().activeSessions().first().agentName, QStringLiteral("nightly"));

    m_state->presets().deleteSessionPreset(nightly);
    settle();
    ASSERT_EQ(tab().presetRows().size(), 1);
    EXPECT_EQ(tab().presetRows().first()->preset(), other);
    // Loads the presets with a service of its own, so the deletion is confirmed in storage and not
    // only in the state.
    EXPECT_EQ(SessionPresetService().loadPresets().value().presets, QList<SessionPreset> {other});
}

TEST_F(SidebarViewTest, EveryTextStaysReadableAsTheAppearanceChanges)
{
    // Changing the palette affects the whole application, so it is put back when this object goes
    // out of scope, even if an assertion ends the test early.
    const ApplicationPaletteRestorer restorer;
    const AgentSession ended = openSession(QStringLiteral("writer"));
    m_state->sessionHistoryService().recordSessionStart(ended);
    m_state->sessionHistoryService().finalizeSession(ended.id, 0, QStringLiteral("resume-1"), std::nullopt, m_clock.now());
    // The sessions, the folder and the history record put different coloured texts on screen:
    // names, status, folder label and history row are then all part of the search.
    AgentSession creation = openSession(QStringLiteral("maker"));
    creation.isCreationSession = true;
    creation.workingDirectory = QStringLiteral("/srv/app");
    append(*m_state, openSession(QStringLiteral("reviewer")));
    append(*m_state, creation);
    settle();

    // Texts coloured for the palette they were made under are coloured again for each new one.
    for (const Appearance& appearance : kAppearanceChanges) {
        appearance.apply();
        settle();
        // The function returns the texts it finds hard to read against the tab's surface.
        // Comparing with an empty list makes a failure name them.
        EXPECT_EQ(unreadableTexts(tab(), AppColors::themedSurface(tab().palette())), QStringList())
            << appearance.mode;
    }
}

// Qt goes on delivering a palette change to widgets from a list it took beforehand, so a row must
// not be deleted while the change is under way. Every kind of row is created first, and each tab
// is then brought to the front and put through every appearance.
TEST_F(SidebarViewTest, EveryKindOfRowOutlivesEveryChangeOfAppearance)
{
    const ApplicationPaletteRestorer restorer;
    loadAgent(QStringLiteral("reviewer"), QStringLiteral("blue"));
    writeHomeFile(QStringLiteral(".claude/skills/tidy/SKILL.md"), "---\nname: tidy\ndescription: Tidies\n---\nTidy.\n");
    m_state->catalogues().reloadSkills();
    // The two presets differ on purpose: one has a model, a mode and a folder, the other only a
    // raw command, so both forms of the row are covered.
    SessionPreset detailed;
    detailed.name = QStringLiteral("detailed");
    detailed.model = AgentModel::sonnet();
    detailed.permissionMode = PermissionMode::Plan;
    detailed.directory = QStringLiteral("/tmp");
    m_state->presets().saveSessionPreset(detailed);
    SessionPreset command;
    command.name = QStringLiteral("command");
    command.rawCommand = QStringLiteral("make watch");
    m_state->presets().saveSessionPreset(command);
    ShellPreset shellPreset;
    shellPreset.name = QStringLiteral("logs");
    shellPreset.shell = ShellType::Bash;
    shellPreset.directory = QStringLiteral("/tmp");
    shellPreset.command = QStringLiteral("tail -f log");
    m_state->presets().saveShellPreset(shellPreset);
    const AgentSession ended = openSession(QStringLiteral("writer"));
    m_state->sessionHistoryService().recordSessionStart(ended);
    m_state->sessionHistoryService().finalizeSession(ended.id, 0, QStringLiteral("resume-1"), std::nullopt, m_clock.now());
    append(*m_state, openSession(QStringLiteral("reviewer")));
    append(*m_state, shellSession());
    // Each tab is built when first shown; the rows of all of them are looked at here.
    for (const SidebarTab tab : {SidebarTab::Shells, SidebarTab::Agents, SidebarTab::Skills})
        sidebar->tabContent(tab);
    settle();
    // These checks guard the loop below. If a kind of row were missing, nothing of it could be
    // deleted and the test would pass without having looked at it.
    EXPECT_FALSE(sidebar->findChildren<SessionRowView*>().isEmpty());
    EXPECT_EQ(sidebar->findChildren<SessionPresetRowView*>().size(), 2);
    EXPECT_FALSE(sidebar->findChildren<SessionHistoryRowView*>().isEmpty());
    EXPECT_FALSE(sidebar->findChildren<ShellRowView*>().isEmpty());
    EXPECT_FALSE(sidebar->findChildren<ShellPresetRowView*>().isEmpty());
    ASSERT_FALSE(sidebar->agentsTab()->groups().isEmpty());
    EXPECT_FALSE(sidebar->agentsTab()->groups().last().rows.isEmpty());
    ASSERT_FALSE(sidebar->skillsTab()->groups().isEmpty());
    EXPECT_FALSE(sidebar->skillsTab()->groups().last().rows.isEmpty());

    for (const SidebarTab shown : {SidebarTab::Sessions, SidebarTab::Agents, SidebarTab::Skills, SidebarTab::Shells}) {
        m_state->window().setSidebarTab(shown);
        settle();
        for (const Appearance& appearance : kAppearanceChanges) {
            // Created just before the change and read before settle(), so only deletions during
            // delivery count. Rows rebuilt later from the event queue are allowed, and each round
            // watches the widgets then alive.
            const WidgetDeletionWatch watch;
            appearance.apply();
            EXPECT_EQ(watch.destroyed(), QStringList())
                << "deleted while " << appearance.mode << " was delivered, tab " << static_cast<int>(shown);
            settle();
        }
    }
    // After all the changes, the detailed row must still have each of its four labels and not have
    // lost or doubled one.
    for (SessionPresetRowView* row : tab().presetRows()) {
        if (row->preset().name == detailed.name) {
            EXPECT_EQ(row->findChildren<ElidedLabel*>().size(), 4) << "name, model, mode, folder";
        }
    }
}

// The prompt's label must be exactly as tall as the lines it shows. It is checked at three widths
// because wrapping, and with it the height, changes with each.
TEST_F(SidebarViewTest, AHistoryRowShowsALongFirstPromptInThreeWholeLinesAndFitsThemAtEveryWidth)
{
    const AgentSession ended = openSession(QStringLiteral("writer"));
    m_state->sessionHistoryService().recordSessionStart(ended);
    // The three line breaks in the middle have to collapse into one space, giving "Read the
    // failing test then". Kept as they are, they would use up the three lines with blanks.
    m_state->sessionHistoryService().setInitialPrompt(
        ended.id, QStringLiteral("Read the failing test\n\n\nthen mend the parser so that every nested list keeps "
                                 "its items in order and the reader never drops the last one"));
    m_state->sessionHistoryService().finalizeSession(ended.id, 0, QStringLiteral("resume-1"), std::nullopt,
                                                      ended.startedAt.addSecs(60));
    settle();
    ASSERT_EQ(sidebar->findChildren<SessionHistoryRowView*>().size(), 1);
    // Starts at the usual width, then goes wider and then narrower than both, so the height has to
    // follow the text in either direction.
    for (const int width : {260, 420, 200}) {
        sidebar->resize(width, 700);
        settle();
        // Looked up again at each width, in case the list has built its rows anew after the
        // resize.
        SessionHistoryRowView* row = sidebar->findChildren<SessionHistoryRowView*>().first();
        ElidedLabel* prompt = nullptr;
        for (ElidedLabel* label : row->findChildren<ElidedLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Read")))
                prompt = label;
        }
        ASSERT_NE(prompt, nullptr);
        const QStringList lines = prompt->shownText().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), 3) << width;
        EXPECT_TRUE(prompt->shownText().startsWith(QStringLiteral("Read the failing test then"))) << "no gap";
        for (const QString& line : lines)
            EXPECT_FALSE(line.trimmed().isEmpty()) << width << ": " << prompt->shownText().toStdString();
        // Three lines, for example, must give exactly three times the line spacing. Anything more
        // would be a gap under the text, anything less would cut the last line.
        EXPECT_EQ(prompt->height(), lines.size() * prompt->fontMetrics().lineSpacing())
            << width << ": neither a gap under the text nor a line cut";
        EXPECT_LE(prompt->geometry().bottom(), row->height()) << width;
        ElidedLabel* name = nullptr;
        for (ElidedLabel* label : row->findChildren<ElidedLabel*>()) {
            if (label->text() == QStringLiteral("writer"))
                name = label;
        }
        ASSERT_NE(name, nullptr);
        // The prompt may be shortened but the name may not, so the text drawn is compared with the
        // full one even at the narrowest width of 200.
        EXPECT_EQ(name->shownText(), QStringLiteral("writer")) << width << ": the agent's name shows whole";
    }
}

// Measures each tab's name in both languages against the button that highlights it. The pickers
// are built separately from the sidebar, one for each language and order.
TEST_F(SidebarViewTest, EveryTabsNameFitsItsHighlightInBothLanguages)
{
    AppState& state = startStore();
    for (const char* language : {"en", "ja"}) {
        Settings::shared().setValue(SharedSettingKeys::appLanguage, QString::fromLatin1(language));
        // Each tab in turn among the shown ones.
        const QList<SidebarTab> all = SidebarTabPicker::allOrderedTabs(QString());
        // Steps through the tabs by the number shown at once and turns the order so that the next
        // ones come first. With six tabs and four places, the first round shows tabs 0 to 3 and
        // the second shows 4, 5, 0 and 1.
        for (int first = 0; first < all.size(); first += SidebarTabPicker::shownTabCount) {
            QList<SidebarTab> order = all.mid(first) + all.mid(0, first);
            Settings::shared().setValue(ViewSettingKeys::sidebarTabOrder, SidebarTabPicker::storedForm(order));
            // Built after the language and the order are stored, so that it starts out with both.
            SidebarTabPicker picker(state.window());
            picker.resize(picker.sizeHint());
            int names = 0;
            for (const QLabel* label : picker.findChildren<QLabel*>()) {
                if (label->text().isEmpty())
                    continue;
                ++names;
                // The width is worked out from the label's own font and must leave 4 pixels of the
                // button free.
                const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text());
                EXPECT_LE(needed, label->parentWidget()->width() - 4) << language << " " << label->text().toStdString();
            }
            // Makes sure that a full set of names was measured, since the loop would pass without
            // a complaint if it found no labels.
            EXPECT_EQ(names, SidebarTabPicker::shownTabCount) << language;
        }
    }
}
