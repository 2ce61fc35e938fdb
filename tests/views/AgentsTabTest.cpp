/*
 * Checks the agents tab from its grouping rules up to the built view, its context menu and the
 * sidebar requests they raise. Most tests write agent files below a temporary home, let the
 * catalogues read them and then compare what the view, the menus or the window state report. The
 * fixture holds one store, a sidebar bound to it and a view built on demand, so a test prepares
 * files and sessions first and shows the tab afterwards. Menu tests trigger the actions directly
 * and never open a popup.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "ChatSessionManager.h"
#include "SessionTabsState.h"
#include "controls/ElidedLabel.h"
#include "language/L10nEnvironment.h"
#include "controls/SessionStatusIcon.h"
#include "Settings.h"
#include "theme/SymbolIcon.h"
#include "SharedSettingKeys.h"
#include "agents/AgentContextMenu.h"
#include "lists/CatalogueListView.h"
#include "creation/CreationMenu.h"
#include "agents/AgentsTabGroups.h"
#include "agents/AgentsTabView.h"
#include "lists/RelationWarningStyle.h"
#include "lists/SidebarState.h"
#include "theme/SystemColors.h"
#include "StoreServices.h"
#include "Catalogues.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Handling one event may post another, such as a layout request after a show, so the queue is
// emptied three times. The fixed count keeps an animation that posts events without end from
// hanging the test.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

Agent agentNamed(const QString& name, AgentScope scope)
{
    Agent agent;
    agent.name = name;
    agent.scope = scope;
    return agent;
}

// Each call makes a fresh id, so two projects of the same name are still different ones. The
// folder is just a path and is not created.
Project projectNamed(const QString& name)
{
    return {QUuid::createUuid(), name, Project::directoryUrl(QStringLiteral("/work/") + name), QDateTime()};
}

// Separators become "---", which lets a test compare the entries, their order and their grouping
// as one list.
QStringList titlesOf(const QList<QAction*>& actions)
{
    QStringList titles;
    for (const QAction* action : actions)
        titles.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    return titles;
}

// Gives the first action whose text matches exactly, or null. The tests use the result at once, so
// the title has to be in the menu, in the language the menu was filled with.
QAction* actionTitled(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

}  // namespace

// The last value of each expected group tells whether its header carries the buttons. In every
// case exactly one group has them: the first one listed, whether that is a project's group or the
// user's.
TEST(AgentsTabGroupsTest, GroupsFollowTheWorkspaceScope)
{
    const Agent planner = agentNamed("planner", AgentScope::Project);
    const Agent builder = agentNamed("builder", AgentScope::Project);
    const Agent mine = agentNamed("mine", AgentScope::User);
    const QList<ProjectAgentGroup> twoProjects {{"shop", {planner}}, {"blog", {builder}}};
    using Groups = QList<AgentsTabGroup>;
    struct Case {
        const char* what;
        ProjectSelection workspace;
        QList<Agent> projectAgents;
        QList<ProjectAgentGroup> byProject;
        Groups expected;
    };
    // A lone project keeps its group even when it is empty, so the buttons have a place. With all
    // projects shown, a project without agents gets no group: "empty" vanishes and the user group
    // takes the buttons.
    const QList<Case> cases {
        {"one project with only user agents", ProjectSelection::forProject(projectNamed("shop")), {}, {},
         Groups {{"Project Agents", {}, true}, {"User (Global)", {mine}, false}}},
        {"one project", ProjectSelection::forProject(projectNamed("shop")), {planner}, {{"shop", {planner}}},
         Groups {{"Project Agents", {planner}, true}, {"User (Global)", {mine}, false}}},
        {"home", ProjectSelection::home(), {}, {}, Groups {{"User (Global)", {mine}, true}}},
        {"all projects: the first project group has the buttons", ProjectSelection::all(), {planner, builder},
         twoProjects,
         Groups {{"shop", {planner}, true}, {"blog", {builder}, false}, {"User (Global)", {mine}, false}}},
        {"all projects without project agents: the user group has them", ProjectSelection::all(), {},
         {{"empty", {}}}, Groups {{"User (Global)", {mine}, true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentsTabGroups::make(c.workspace, c.projectAgents, {mine}, c.byProject, L10n()), c.expected) << c.what;

    // Only the user group's title changes with the language here; "Project Agents" stays as it is
    // in Japanese too.
    const Groups japanese =
        AgentsTabGroups::make(ProjectSelection::forProject(projectNamed("shop")), {}, {}, {}, L10n {AppLanguage::Ja});
    EXPECT_EQ(japanese.first().title, QStringLiteral("Project Agents"));
    EXPECT_EQ(japanese.last().title, QString::fromUtf8("ユーザー（グローバル）"));
}

TEST(RelationWarningStyleTest, EachKindHasItsSymbolAndColour)
{
    struct Case {
        RelationWarningKind kind;
        QString symbol;
        SystemColors::Name colour;
    };
    const QList<Case> cases {
        {RelationWarningKind::brokenReference("lead", "ghost"), "link.badge.plus", SystemColors::Red},
        {RelationWarningKind::crossScopeUserToProject(), "exclamationmark.triangle.fill", SystemColors::Orange},
        {RelationWarningKind::crossProjectReference(), "folder.badge.questionmark", SystemColors::Red},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelationWarningStyle::symbol(c.kind), c.symbol);
        EXPECT_EQ(RelationWarningStyle::colour(c.kind), c.colour);
        // Comparing names alone would pass for a symbol that has no image, so the bundle is asked
        // as well.
        EXPECT_TRUE(SymbolIcon::isBundled(c.symbol)) << c.symbol.toStdString();
    }
}

// Fixture for the tests that need a running store. Tests that only look at menus or catalogues
// leave the view unbuilt; the others call showTab() once their files and sessions are in place.
class AgentsTabTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        startStore();
        // The sidebar takes the clock and the session actions from the store, so the store has to
        // be started before it.
        sidebar = std::make_unique<SidebarState>(m_state->clock(), m_state->sessionActions());
    }
    void TearDown() override
    {
        // Goes in the reverse order of building: the view was given the sidebar, and both were
        // given parts of the store, so neither may outlive what it refers to.
        tab.reset();
        sidebar.reset();
        AppStateFixture::TearDown();
    }

    // Builds the view from the store as it is at this moment and lets its events run, so the
    // groups can be read straight after the call. The fixture owns the view; the reference is good
    // until the next call or TearDown().
    AgentsTabView& showTab()
    {
        tab = std::make_unique<AgentsTabView>(
            AgentsTabView::Store {m_state->catalogues(), m_state->scope(), m_state->panes(), m_state->sessionTabs(),
                                  m_state->sessionProcesses(), m_state->sessionActions(), m_state->navigation(),
                                  m_state->launcher(), m_state->window()},
            *sidebar);
        tab->resize(280, 700);
        tab->show();
        settle();
        return *tab;
    }

    // Writes a user agent's file and returns the path. The extra text goes in just before the
    // closing "---", so it has to be whole front matter lines ending in a newline; without that
    // newline the closing mark would join the last line. The catalogues are not told: a test
    // reloads them or opens a project.
    QString writeUserAgent(const QString& name, const QString& extra = {})
    {
        return writeHomeFile(QStringLiteral(".claude/agents/%1.md").arg(name),
                             QStringLiteral("---\nname: %1\ndescription: Does %1\n%2---\nPrompt.\n").arg(name, extra).toUtf8());
    }

    // Fills the given menu and returns its titles. The folder dialog is replaced by a function
    // that answers with chosenFolder at once, so "Other Project..." can be triggered without a
    // user; an empty string plays the part of a cancelled dialog. The menu belongs to the caller,
    // whose later triggers act on this fixture's store and sidebar.
    QStringList menuOf(const Agent& agent, QMenu& menu, const QString& chosenFolder = {})
    {
        AgentContextMenu::populate(menu, agent, m_state->scope(), m_state->catalogues(), m_state->launcher(),
                                   m_state->sessionActions(), *sidebar, L10n(), nullptr,
                                   [chosenFolder] { return chosenFolder; });
        return titlesOf(menu.actions());
    }

    std::unique_ptr<SidebarState> sidebar;
    std::unique_ptr<AgentsTabView> tab;
};

TEST_F(AgentsTabTest, NoAgentsShowsTheEmptyStateWhateverElseThereIs)
{
    // A file without front matter gives a parse error and no agent. The assertion below makes sure
    // the error exists, so the empty state is shown in spite of it and not for want of it.
    writeHomeFile(QStringLiteral(".claude/agents/broken.md"), "no front matter here\n");
    m_state->catalogues().reloadAgents();
    ASSERT_FALSE(m_state->catalogues().agentParseErrors().isEmpty());
    AgentsTabView& view = showTab();
    EXPECT_TRUE(view.isShowingEmptyState());
    EXPECT_EQ(view.emptyStateButton()->text(), QStringLiteral("New Agent"));
}

TEST_F(AgentsTabTest, ProjectAndUserGroupsWithParseErrorsAndRelationWarnings)
{
    const Project shop = registerProject(QStringLiteral("work/shop"));
    writeHomeFile(QStringLiteral("work/shop/.claude/agents/builder.md"),
                  "---\nname: builder\ndescription: Builds\ncolor: magenta\n---\nBuild.\n");
    // The two references go wrong in different ways: "builder" exists but only in the project,
    // while "lead" is a user agent, and "ghost" exists nowhere. That gives one scope warning and
    // one broken reference.
    writeUserAgent(QStringLiteral("lead"), QStringLiteral("tools: Read, Agent(builder, ghost)\n"));
    writeHomeFile(QStringLiteral(".claude/agents/broken.md"), "no front matter here\n");
    // Opening the project also makes the catalogues read the agent files, so no separate reload is
    // needed after writing them.
    m_state->scope().loadProject(shop);

    AgentsTabView& view = showTab();
    ASSERT_FALSE(view.isShowingEmptyState());
    const QList<CatalogueListModel::Group> groups = view.groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].header.title, QStringLiteral("Project Agents"));
    EXPECT_FALSE(groups[0].header.buttons.isEmpty());
    ASSERT_EQ(groups[0].rows.size(), 1);
    const CatalogueListRow builder = groups[0].rows.first();
    EXPECT_EQ(builder.agent->name, QStringLiteral("builder"));
    EXPECT_EQ(builder.barColour, SystemColors::color(SystemColors::Pink)) << "magenta shows pink";
    EXPECT_EQ(builder.detail, QStringLiteral("Builds"));
    EXPECT_EQ(builder.tabCount, 0) << "no badge";
    EXPECT_EQ(builder.folderTag, QStringLiteral("/shop"));
    const CatalogueListModel& model = view.list()->listModel();
    // The tooltip is not part of the row, so it is asked of the model, through the index that
    // belongs to the row's id.
    EXPECT_EQ(model.data(model.index(model.indexOfItem(builder.id)), Qt::ToolTipRole).toString(), shop.folderPath());
    EXPECT_EQ(groups[1].header.title, QStringLiteral("User (Global)"));
    EXPECT_TRUE(groups[1].header.buttons.isEmpty());

    const QList<CatalogueListModel::Group> warnings = view.warningGroups();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0].header.shownTitle(), QStringLiteral("PARSE ERRORS"));
    ASSERT_EQ(view.parseErrorRows().size(), 1);
    EXPECT_TRUE(view.parseErrorRows().first().text().startsWith(QStringLiteral("broken.md\n")));
    const QStringList parseLines = view.parseErrorRows().first().text().split(QLatin1Char('\n'));
    ASSERT_EQ(parseLines.size(), 3) << "the file, the error and what is wrong";
    EXPECT_EQ(parseLines[1], QStringLiteral("Failed to parse YAML frontmatter"));
    EXPECT_TRUE(parseLines[2].startsWith(QStringLiteral("No front matter"))) << parseLines[2].toStdString();

    EXPECT_EQ(warnings[1].header.shownTitle(), QStringLiteral("RELATION WARNINGS"));
    QStringList messages;
    for (const CatalogueListRow& row : view.relationWarningRows())
        messages.append(row.text());
    ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
    // Only the end is compared here, as the beginning names the agents involved; the text of the
    // broken reference below is fixed and compared whole.
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("(project): only works in the current project.")));
    EXPECT_EQ(messages[1], QStringLiteral("\"lead\" references sub-agent \"ghost\" which doesn't exist."));
    EXPECT_FALSE(view.relationWarningRows()[0].hasMenu()) << "only a broken reference has a menu";
    EXPECT_TRUE(view.relationWarningRows()[1].hasMenu());
}

TEST_F(AgentsTabTest, RemovingABrokenReferenceKeepsTheOtherSubAgentsAndSaysSo)
{
    const QString lead = writeUserAgent(QStringLiteral("lead"), QStringLiteral("tools: Read, Agent(helper, ghost)\n"));
    writeUserAgent(QStringLiteral("helper"));
    m_state->catalogues().reloadAgents();
    // "helper" exists with the same scope as "lead", so "ghost" is the only reference that raises
    // a warning.
    ASSERT_EQ(m_state->catalogues().relationWarnings().size(), 1);
    const RelationWarning warning = m_state->catalogues().relationWarnings().first();

    // Neither a missing parent nor an id that no agent has may touch a file or announce a success,
    // even though the name "ghost" does match a warning.
    m_state->catalogues().removeBrokenReference(std::nullopt, QStringLiteral("ghost"));
    m_state->catalogues().removeBrokenReference(QUuid::createUuid(), QStringLiteral("ghost"));
    EXPECT_EQ(m_state->catalogues().relationWarnings().size(), 1) << "an unknown parent changes nothing";
    EXPECT_FALSE(m_state->window().toastMessage().has_value());

    m_state->catalogues().removeBrokenReference(warning.parentAgentId, QStringLiteral("ghost"));
    EXPECT_TRUE(m_state->catalogues().relationWarnings().isEmpty());
    EXPECT_EQ(m_state->window().toastMessage(), std::optional<QString>(QStringLiteral("Removed broken reference \"ghost\"")));
    // The agent is read again from the catalogues, so this shows the list after the removal:
    // Agent(helper, ghost) has become helper alone.
    EXPECT_EQ(listedAgent(*m_state, QStringLiteral("lead")).subAgentNames(), QStringList {QStringLiteral("helper")});
    EXPECT_TRUE(QFileInfo::exists(lead));
}

TEST_F(AgentsTabTest, AFailedRemovalIsShownAndTheWarningStays)
{
    const QString lead = writeUserAgent(QStringLiteral("lead"), QStringLiteral("tools: Agent(ghost)\n"));
    m_state->catalogues().reloadAgents();
    const RelationWarning warning = m_state->catalogues().relationWarnings().first();
    // The warning was taken while the file still existed, so the removal starts with a known
    // parent and fails only when it writes.
    QFile::remove(lead);
    QDir().mkpath(lead);  // a folder where the file was: the save cannot replace it
    m_state->catalogues().removeBrokenReference(warning.parentAgentId, QStringLiteral("ghost"));
    EXPECT_TRUE(m_state->window().errorMessage().value_or(QString()).startsWith(QStringLiteral("Failed to remove reference: ")));
    EXPECT_EQ(m_state->catalogues().relationWarnings().size(), 1);
}

TEST_F(AgentsTabTest, TheMenuOffersWhatAppliesToTheAgent)
{
    writeUserAgent(QStringLiteral("coder"));
    writeUserAgent(QStringLiteral("typist"), QStringLiteral("rawCommand: my-tool --fast\n"));
    m_state->catalogues().reloadAgents();
    const Agent coder = listedAgent(*m_state, QStringLiteral("coder"));
    // "Start with Codex CLI" is offered for a second tool besides the default one, so the menu
    // expected below needs at least two providers.
    ASSERT_GE(m_state->launcher().availableCLIProviders().size(), 2);

    QMenu plain;
    EXPECT_EQ(menuOf(coder, plain),
              (QStringList {"Start", "Start with Codex CLI", "Open as Chat", "---", "Duplicate", "---", "Delete"}));
    // Counting the separator, the entries are Start 0, Start with Codex CLI 1, Open as Chat 2,
    // separator 3 and Duplicate 4.
    const QMenu* duplicate = plain.actions()[4]->menu();
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(titlesOf(duplicate->actions()), (QStringList {"User (Global)", "Other Project..."}));

    QMenu manual;
    EXPECT_EQ(menuOf(listedAgent(*m_state, QStringLiteral("typist")), manual),
              (QStringList {"Start", "---", "Duplicate", "---", "Delete"}))
        << "a manual agent runs its own command, whichever tool";

    // The tabs follow the agent's file across the reload the project's opening makes.
    AgentSession tab = makeSessionTab(PaneID::Primary, coder.name);
    tab.agentId = coder.id;
    tab.agentFilePath = coder.filePath;
    AgentSession second = tab;
    second.id = QUuid::createUuid();
    m_state->sessionTabs().setActiveSessions({tab, second});
    // The "&" is there on purpose: Qt reads a single one in a menu text as the mark of a shortcut
    // letter, so the title has to carry "&&" to show one.
    const Project shop = registerProject(QStringLiteral("work/shop & co"));
    m_state->scope().loadProject(shop);
    const Agent reloaded = listedAgent(*m_state, QStringLiteral("coder"));
    QMenu withTabs;
    EXPECT_EQ(menuOf(reloaded, withTabs),
              (QStringList {"Start", "Start with Codex CLI", "Open as Chat", "Close All (2)", "Restart", "---", "Duplicate", "---",
                            "Delete"}));
    // "Close All (2)" and "Restart" come in before the first separator, which moves Duplicate from
    // place 4 to place 6.
    EXPECT_EQ(titlesOf(withTabs.actions()[6]->menu()->actions()),
              (QStringList {"User (Global)", "Project (shop && co)", "Other Project..."}));
}

TEST_F(AgentsTabTest, DuplicatingIntoAnotherFolderNeverOverwritesAFileThere)
{
    writeUserAgent(QStringLiteral("coder"));
    m_state->catalogues().reloadAgents();
    const QString other = makeHomeFolder(QStringLiteral("elsewhere"));
    // Takes the name the copy would get first, so the duplicate has to go on to coder-copy-2.md.
    const QString taken = writeHomeFile(QStringLiteral("elsewhere/.claude/agents/coder-copy.md"), "someone else's\n");

    QMenu menu;
    menuOf(listedAgent(*m_state, QStringLiteral("coder")), menu, other);
    actionTitled(*actionTitled(menu, QStringLiteral("Duplicate"))->menu(), QStringLiteral("Other Project..."))->trigger();
    EXPECT_EQ(readBytes(taken), QByteArray("someone else's\n"));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/.claude/agents/coder-copy-2.md")));

    // An empty folder is the cancelled dialog. No further copy may appear in the other folder, and
    // none may land in the user's own agents folder as a fallback.
    QMenu cancelled;
    menuOf(listedAgent(*m_state, QStringLiteral("coder")), cancelled, QString());
    actionTitled(*actionTitled(cancelled, QStringLiteral("Duplicate"))->menu(), QStringLiteral("Other Project..."))
        ->trigger();
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/.claude/agents/coder-copy-3.md")));
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/.claude/agents/coder-copy.md")));
}

TEST_F(AgentsTabTest, TheCreationMenuAsksTheSidebarForTheAIOrTheManualSheet)
{
    QMenu menu;
    CreationMenu::populate(menu, *sidebar, CreationType::Agent, L10n());
    EXPECT_EQ(titlesOf(menu.actions()), (QStringList {"Create with AI", "Create Manually"}));
    // The entries only set state on the sidebar, which other code turns into a sheet, so the test
    // reads that state and needs no window. The manual choice must raise the agent's flag and
    // leave the skill's alone.
    actionTitled(menu, QStringLiteral("Create with AI"))->trigger();
    EXPECT_EQ(sidebar->aiCreationKind(), CreationType::Agent);
    EXPECT_FALSE(sidebar->showingNewAgent());
    actionTitled(menu, QStringLiteral("Create Manually"))->trigger();
    EXPECT_TRUE(sidebar->showingNewAgent());
    EXPECT_FALSE(sidebar->showingNewSkill());
}

TEST_F(AgentsTabTest, ARowShowsItsSessionsAndTheMenuAsksToDeleteThroughTheSidebar)
{
    writeUserAgent(QStringLiteral("coder"));
    m_state->catalogues().reloadAgents();
    const Agent coder = listedAgent(*m_state, QStringLiteral("coder"));
    AgentSession running = makeSessionTab(PaneID::Primary, coder.name);
    running.agentId = coder.id;
    AgentSession waiting = makeSessionTab(PaneID::Primary, coder.name);
    waiting.agentId = coder.id;
    // Both sessions belong to the same agent, and each gets its own process registered under the
    // session's id. The row has to sum up the two.
    m_state->sessionTabs().setActiveSessions({running, waiting});
    auto* runningProcess = new AgentProcess(coder.id);
    runningProcess->setStatus(AgentProcessStatus::running());
    m_state->services().processManager().registerProcess(running.id, runningProcess);
    auto* waitingProcess = new AgentProcess(coder.id);
    waitingProcess->setStatus(AgentProcessStatus::waitingForInput());
    m_state->services().processManager().registerProcess(waiting.id, waitingProcess);

    AgentsTabView& view = showTab();
    const CatalogueListRow row = view.groups().last().rows.first();
    // Of one running and one waiting session the running one decides: the row is shown as running,
    // and "Thinking..." replaces the description "Does coder".
    EXPECT_EQ(row.status, AgentProcessStatus::running());
    EXPECT_EQ(row.detail, QStringLiteral("Thinking..."));
    EXPECT_EQ(row.tabCount, 2) << "the badge shows 2";
    EXPECT_TRUE(view.list()->isPulsing()) << "a running agent's symbol pulses";

    QMenu menu;
    menuOf(coder, menu);
    // Delete only leaves the agent with the sidebar as a question to be answered; the file check
    // below proves that the action itself removes nothing.
    actionTitled(menu, QStringLiteral("Delete"))->trigger();
    ASSERT_TRUE(sidebar->agentToDelete().has_value());
    EXPECT_EQ(sidebar->agentToDelete()->name, QStringLiteral("coder"));
    EXPECT_TRUE(QFileInfo::exists(coder.filePath)) << "nothing is deleted before the answer";
}

TEST_F(AgentsTabTest, AChatTabShowsItsAgentRunningWhileTheChatAnswers)
{
    writeUserAgent(QStringLiteral("coder"));
    m_state->catalogues().reloadAgents();
    const Agent coder = listedAgent(*m_state, QStringLiteral("coder"));
    AgentSession tab = makeSessionTab(PaneID::Primary, coder.name);
    tab.agentId = coder.id;
    tab.displayMode = SessionDisplayMode::Chat;
    m_state->sessionTabs().setActiveSessions({tab});
    // No process is registered for this tab, so the status can come only from the chat manager.
    // The manager is a child of the store's state, which deletes it.
    auto* chat = new ChatSessionManager(m_state->clock(), m_state.get());
    m_state->sessionTabs().setChatManagers({{tab.id, chat}});

    AgentsTabView& view = showTab();
    EXPECT_EQ(view.groups().last().rows.first().status, AgentProcessStatus::waitingForInput());
    // The view is already built, so it has to notice the change by itself. Events are handled
    // after each switch so that a queued refresh is done before the row is read again.
    chat->setIsProcessing(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.groups().last().rows.first().status, AgentProcessStatus::running());
    chat->setIsProcessing(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.groups().last().rows.first().status, AgentProcessStatus::waitingForInput());
}
