/*
 * Makes sure that a name containing "&" appears as typed on buttons, menus and tab lists, where Qt
 * reads a single "&" as a shortcut mark. drawnText imitates what Qt draws, so the tests compare
 * visible text and not the escaped string. One test checks the escaping function alone; the other
 * puts names such as "R&D" on several real surfaces and asks each whether it shows them.
 */
#include "AppStateFixture.h"
#include "EditorPreferences.h"
#include "GitState.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "lists/SidebarState.h"
#include "WorkspaceScope.h"
#include "editor/ExternalEditorGroup.h"
#include "git/BranchSelectorView.h"
#include "L10n.h"
#include "language/MenuText.h"
#include "panes/PaneTabStrip.h"
#include "agents/AgentContextMenu.h"
#include "skills/SkillContextMenu.h"
#include "window/TopBarView.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace {

// What a button, menu item or tab draws of its text: "&&" as one "&", a lone "&" only underlines
// the letter after it.
QString drawnText(const QString& text)
{
    QString drawn;
    for (int index = 0; index < text.size(); ++index) {
        // Skips the mark and keeps the character after it: "R&&D" gives "R&D", while "R&D" gives
        // "RD", the loss these tests look for. A "&" at the very end has nothing after it and is
        // kept.
        if (text.at(index) == QLatin1Char('&') && index + 1 < text.size())
            ++index;
        drawn.append(text.at(index));
    }
    return drawn;
}

// Covers the menu's own entries only; a submenu has to be passed in separately.
QStringList drawnTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << drawnText(action->text());
    return texts;
}

}  // namespace

TEST(MenuTextTest, LiteralKeepsEveryAmpersandAsTyped)
{
    // Includes names that begin or end with the mark or consist of nothing else, where escaping is
    // easiest to get wrong.
    for (const QString& name : {QStringLiteral("R&D"), QStringLiteral("&&"), QStringLiteral("a & b &"),
                                QStringLiteral("&Design"), QStringLiteral("plain")})
        EXPECT_EQ(drawnText(MenuText::literal(name)), name) << name.toStdString();
}

class MenuTextSurfacesTest : public AppStateFixture {};

TEST_F(MenuTextSurfacesTest, ANameWithAnAmpersandIsDrawnAsTypedWhereverItLandsOnAButtonOrMenu)
{
    // The project is registered before the store starts and then loaded into the scope, from which
    // the bar and the Duplicate menus take its name.
    const Project project = registerProject(QStringLiteral("R&D"));
    AppState& state = startStore();
    state.scope().loadProject(project);
    SidebarState sidebar(state.clock(), state.sessionActions());
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = QUuid::createUuid();
    session.agentName = QStringLiteral("R&D");
    session.paneId = PaneID::Primary;
    state.sessionTabs().setActiveSessions({session});
    // Installs an application entry in the test's home, so the editor group can find an editor
    // whose name has the mark.
    writeHomeFile(QStringLiteral(".local/share/applications/rd.desktop"),
                  "[Desktop Entry]\nType=Application\nName=R&D Editor\nExec=rd %f\n");

    // Pairs a check with the description printed when it fails, so one run reports each surface
    // that is wrong.
    struct Surface {
        const char* where;
        std::function<bool()> showsName;
    };
    // The checks capture the local state by reference and run in the loop at the end of this test,
    // so they must not outlive it. Each builds the widget or menu it needs.
    const std::vector<Surface> surfaces {
        {"the top bar's project chip",
         [&] {
             TopBarView bar(state.scope(), state.git(), state.panes(), state.navigation(), state.clock());
             return drawnText(bar.projectMenuButton()->text()).contains(QStringLiteral(" R&D "));
         }},
        {"the top bar's project menu",
         [&] {
             TopBarView bar(state.scope(), state.git(), state.panes(), state.navigation(), state.clock());
             // The menu's entries are prepared when it is about to open, so the signal is sent
             // without showing it.
             emit bar.projectMenu()->aboutToShow();
             return drawnTexts(bar.projectMenu()).join('|').contains(QStringLiteral("R&D"));
         }},
        {"a skill's Duplicate submenu",
         [&] {
             QMenu menu;
             SkillContextMenu::populate(menu, Skill(), state.scope(), state.catalogues(), sidebar, L10n(), nullptr,
                                        [] { return QString(); });
             return drawnTexts(menu.actions().first()->menu()).contains(QStringLiteral("Project (R&D)"));
         }},
        {"an agent's Duplicate submenu",
         [&] {
             QMenu menu;
             AgentContextMenu::populate(menu, Agent(), state.scope(), state.catalogues(), state.launcher(),
                                        state.sessionActions(), sidebar, L10n(), nullptr, [] { return QString(); });
             // The position of the submenu is not assumed; entries without one are passed over.
             for (const QAction* action : menu.actions()) {
                 if (action->menu() && drawnTexts(action->menu()).contains(QStringLiteral("Project (R&D)")))
                     return true;
             }
             return false;
         }},
        {"the tab strip's list of all tabs",
         [&] {
             PaneTabStrip strip({state.sessionTabs(), state.sessionProcesses(), state.fileTabs(), state.panes(),
                                 state.navigation(), state.sessionActions(), state.launcher(), state.files()},
                                PaneID::Primary);
             QMenu* menu = strip.overflowButton()->menu();
             emit menu->aboutToShow();
             return drawnTexts(menu).contains(QStringLiteral("R&D"));
         }},
        {"the branch button",
         [&] {
             GitState git(m_clock);
             BranchSelectorView selector(git, m_clock);
             // The status is set after the view is built, so this also needs the button to follow
             // a change.
             git.setStatus(GitStatus {QStringLiteral("R&D"), false, 0, 0, false});
             return drawnText(selector.branchButton()->text()).contains(QStringLiteral(" R&D "));
         }},
        {"the external editor's button and menu",
         [&] {
             EditorPreferences preferences;
             // The identifier is the file name of the entry written above.
             preferences.setPreferredEditorBundleId(QStringLiteral("rd.desktop"));
             ExternalEditorGroup group(preferences, [] { return QString(); });
             return drawnText(group.openButton()->text()) == QStringLiteral("Open in R&D Editor");
         }},
    };
    for (const Surface& surface : surfaces)
        EXPECT_TRUE(surface.showsName()) << surface.where;
}
