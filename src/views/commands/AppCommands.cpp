/*
 * Owns the window's menu actions and carries out what they ask for. The constructor creates and
 * connects them, but none can be triggered from the user interface until install() has put them
 * into the menus and the window. refresh() works out titles and enabled flags from the application
 * state, whenever one of the connected signals arrives or a menu is about to open. The handlers
 * look at the panes again when they run and pass the work on to the matching part of AppState, so
 * no selection is remembered here.
 */
#include "commands/AppCommands.h"

#include "AppState.h"
#include "PanesState.h"
#include "FileTabsState.h"
#include "alerts/RunningSessionPrompt.h"
#include "inspector/SelectedDefinitions.h"
#include "Settings.h"
#include "creation/DuplicateSheet.h"
#include "SharedSettingKeys.h"
#include "commands/TabShortcutKeys.h"
#include "alerts/UnsavedFilePrompt.h"
#include "WorkingCopies.h"
#include "DefinitionEditing.h"
#include "FileOperations.h"
#include "Navigation.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "Catalogues.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace {

// Used for the first title and again by refresh(), which switches between the two.
constexpr auto kSplitTitle = "Split Editor";
constexpr auto kCloseSplitTitle = "Close Split";

// Reuses a menu of that title if the bar has one, so that commands added elsewhere share it.
// Mnemonic marks are ignored: an existing "&File" matches "File". text() returns a copy, so
// removing the "&" leaves the menu's own title alone.
QMenu* menuTitled(QMenuBar* menuBar, const QString& title)
{
    for (QAction* action : menuBar->actions()) {
        if (action->menu() && action->text().remove(QLatin1Char('&')) == title)
            return action->menu();
    }
    return menuBar->addMenu(QLatin1Char('&') + title);
}

}  // namespace

AppCommands::AppCommands(AppState& appState, QObject* parent) : QObject(parent), m_appState(appState)
{
    m_save = makeAction(QStringLiteral("Save"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    m_revert = makeAction(QStringLiteral("Revert"), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)});
    m_newFile = makeAction(QStringLiteral("New File"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)});
    m_newFolder = makeAction(QStringLiteral("New Folder"), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_N)});
    buildAppearanceGroup();
    // Shift+\ arrives as "|" on most layouts, so the split takes both forms of the key.
    m_split = makeAction(QLatin1String(kSplitTitle), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backslash),
                                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Bar)});
    m_duplicate = makeAction(QStringLiteral("Duplicate"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)});
    // No keys, so it can be reached from the menu only.
    m_startAgent = makeAction(QStringLiteral("Start Agent"), {});
    m_closeTab = makeAction(QStringLiteral("Close Tab"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)});
    for (int number = 1; number <= 9; ++number) {
        QAction* tab = makeAction(QStringLiteral("Tab %1").arg(number), {TabShortcutKeys::sequence(number)});
        // The titles and keys count from 1, the sessions from 0: "Tab 3" asks for index 2.
        // refresh() leaves these actions enabled, so "Tab 9" passes index 8 however many sessions
        // are open.
        connect(tab, &QAction::triggered, this, [this, number] { m_appState.navigation().selectSessionByIndex(number - 1); });
        m_tabs << tab;
    }

    connect(m_save, &QAction::triggered, this, &AppCommands::save);
    connect(m_revert, &QAction::triggered, this, &AppCommands::revert);
    connect(m_newFile, &QAction::triggered, this, [this] { m_appState.files().promptCreateFile(); });
    connect(m_newFolder, &QAction::triggered, this, [this] { m_appState.files().promptCreateDirectory(); });
    connect(m_split, &QAction::triggered, this, &AppCommands::toggleSplit);
    connect(m_duplicate, &QAction::triggered, this, &AppCommands::duplicate);
    connect(m_startAgent, &QAction::triggered, this, &AppCommands::startAgent);
    connect(m_closeTab, &QAction::triggered, this, &AppCommands::closeTab);

    // Each of these loops covers signals of one class with the same signature, because the braced
    // list has to deduce a single pointer type. A signal that carries different arguments needs
    // its own connect.
    for (auto changed : {&Catalogues::agentsChanged, &Catalogues::skillsChanged})
        connect(&m_appState.catalogues(), changed, this, &AppCommands::refresh);
    for (auto changed : {&PanesState::activePaneChanged, &PanesState::secondaryPaneChanged})
        connect(&m_appState.panes(), changed, this, &AppCommands::refresh);
    connect(&m_appState.fileTabs(), &FileTabsState::openFilesChanged, this, &AppCommands::refresh);
    for (auto changed : {&WorkingCopies::editingAgentChanged, &WorkingCopies::editingSkillChanged,
                         &WorkingCopies::agentEditorHasChangesChanged})
        connect(&m_appState.copies(), changed, this, &AppCommands::refresh);
    // Sets the first titles and enabled flags; without it the actions would stay enabled until
    // some signal arrived.
    refresh();
}

QAction* AppCommands::makeAction(const QString& title, const QList<QKeySequence>& keys)
{
    // Owned by this object. Adding the action to menus and to the window later does not transfer
    // ownership, so it has to outlive their use of it.
    auto* action = new QAction(title, this);
    action->setShortcuts(keys);
    // The shortcuts work while any widget of the window has focus, menus open or not.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// The setting is the single source of the check mark: choosing an entry only writes the setting,
// and the observer then calls showAppearance(). A change made elsewhere takes the same path and
// shows up here too.
void AppCommands::buildAppearanceGroup()
{
    m_appearance = new QActionGroup(this);
    m_appearance->setExclusive(true);
    const QList<std::pair<QString, QString>> choices {
        {QStringLiteral("Dark"), QStringLiteral("dark")},
        {QStringLiteral("Light"), QStringLiteral("light")},
        {QStringLiteral("Claude"), QStringLiteral("claude")},
        {QStringLiteral("System"), QStringLiteral("system")},
    };
    for (const auto& [title, value] : choices) {
        QAction* choice = m_appearance->addAction(title);
        choice->setCheckable(true);
        choice->setData(value);
        connect(choice, &QAction::triggered, this,
                [value = value] { Settings::shared().setValue(SharedSettingKeys::appearanceMode, value); });
    }
    Settings::shared().observe(SharedSettingKeys::appearanceMode.name, this, [this] { showAppearance(); });
    showAppearance();
}

void AppCommands::showAppearance()
{
    const QString mode = Settings::shared().value(SharedSettingKeys::appearanceMode);
    // setChecked() emits toggled() but not triggered(), so showing the mode does not write the
    // setting again and cannot loop.
    for (QAction* choice : m_appearance->actions())
        choice->setChecked(choice->data().toString() == mode);
}

// Meant to run once per object: a second call would add another Appearance submenu and repeat the
// entries' separators. It also stores the window, which the duplicate sheet and the closing
// prompts use as their parent.
void AppCommands::install(QMenuBar* menuBar)
{
    QMenu* file = menuTitled(menuBar, QStringLiteral("File"));
    file->addActions({m_newFile, m_newFolder});
    file->addSeparator();
    file->addActions({m_save, m_revert});

    QMenu* view = menuTitled(menuBar, QStringLiteral("View"));
    QMenu* appearance = view->addMenu(QStringLiteral("Appearance"));
    appearance->addActions(m_appearance->actions());
    view->addSeparator();
    view->addAction(m_split);
    view->addSeparator();
    view->addActions({m_duplicate, m_startAgent, m_closeTab});
    view->addSeparator();
    view->addActions(m_tabs);

    // The window's own shortcuts: the actions must belong to it to fire while the menus are closed.
    m_window = menuBar->window();
    m_window->addActions(allActions());
    // Covers conditions that change without any of the signals connected in the constructor, so an
    // opened menu is up to date.
    connect(file, &QMenu::aboutToShow, this, &AppCommands::refresh);
    connect(view, &QMenu::aboutToShow, this, &AppCommands::refresh);
}

QAction* AppCommands::tabAction(int number) const
{
    // Counts from 1 as the titles do: 1 gives the first action, while 0 or 10 gives null, which
    // callers have to expect.
    return number >= 1 && number <= m_tabs.size() ? m_tabs.at(number - 1) : nullptr;
}

QList<QAction*> AppCommands::appearanceActions() const
{
    return m_appearance->actions();
}

// The actions that the window itself has to hold for their shortcuts. The appearance choices are
// left out: they have no keys and live in their submenu alone.
QList<QAction*> AppCommands::allActions() const
{
    QList<QAction*> actions {m_save, m_revert, m_newFile, m_newFolder, m_split, m_duplicate, m_startAgent, m_closeTab};
    return actions + m_tabs;
}

bool AppCommands::closeTabDisabled(const AppState& appState)
{
    // Has to stay in step with closeTab(), which acts on the same cases. Only a file editor or
    // terminal can be in front with nothing selected to close. Without a default label, compilers
    // can warn here when a pane kind is added.
    switch (appState.panes().centerPane()) {
    case CenterPane::AgentEditor:
    case CenterPane::SkillEditor:
    case CenterPane::ScheduleEditor:
        return false;
    case CenterPane::FileEditor:
        return !appState.panes().selectedFileId().has_value();
    case CenterPane::OrgChart:
    case CenterPane::Settings:
        return false;
    case CenterPane::Terminal:
        return !appState.panes().selectedSessionId().has_value();
    }
    return true;
}

bool AppCommands::duplicateDisabled(const AppState& appState)
{
    // One of the three is enough. They are the same lookups that duplicate() goes through, so an
    // enabled action finds something to copy.
    return !appState.panes().selectedSessionId() && !SelectedDefinitions::agent(appState.panes(), appState.catalogues())
        && !SelectedDefinitions::skill(appState.panes(), appState.catalogues());
}

void AppCommands::refresh()
{
    m_save->setEnabled(m_appState.editing().canSaveFromMenu());
    // Agent and skill changes in the inspector and changes in the agent editor count separately;
    // revert() likewise treats the two places on their own.
    m_revert->setEnabled(m_appState.editing().agentHasChanges() || m_appState.editing().skillHasChanges()
                         || m_appState.copies().agentEditorHasChanges());
    m_split->setText(QLatin1String(m_appState.panes().secondaryPane() ? kCloseSplitTitle : kSplitTitle));
    m_duplicate->setEnabled(!duplicateDisabled(m_appState));
    m_closeTab->setEnabled(!closeTabDisabled(m_appState));
}

void AppCommands::save()
{
    // Asked again because the enabled flag dates from the last refresh(), and the shortcut can be
    // pressed after the answer has changed.
    if (m_appState.editing().canSaveFromMenu())
        m_appState.editing().saveFromMenu();
}

void AppCommands::revert()
{
    // Two independent steps: first the inspector's target, then the agent editor if it is in
    // front. When both apply, one command reverts both.
    switch (m_appState.panes().inspectorTarget()) {
    case SidePanelTarget::Agent:
        m_appState.editing().revertEditingAgent();
        break;
    case SidePanelTarget::Skill:
        // A skill is reverted by putting the catalogue's definition back over the working copy.
        // With no skill selected, the lookup's empty result is passed on.
        m_appState.copies().setEditingSkill(SelectedDefinitions::skill(m_appState.panes(), m_appState.catalogues()));
        break;
    case SidePanelTarget::None:
        break;
    }
    if (m_appState.panes().centerPane() == CenterPane::AgentEditor)
        m_appState.editing().revertAgentEditor();
}

void AppCommands::duplicate()
{
    // The order decides when several are selected: a session comes before an agent, and an agent
    // before a skill. A session is duplicated at once, while the other two first open a sheet.
    if (const std::optional<QUuid> sessionId = m_appState.panes().selectedSessionId()) {
        m_appState.launcher().duplicateSession(*sessionId);
    } else if (const std::optional<Agent> agent = SelectedDefinitions::agent(m_appState.panes(), m_appState.catalogues())) {
        presentDuplicateSheet({*agent});
    } else if (const std::optional<Skill> skill = SelectedDefinitions::skill(m_appState.panes(), m_appState.catalogues())) {
        presentDuplicateSheet({*skill});
    }
}

void AppCommands::presentDuplicateSheet(DuplicateTarget target)
{
    // One sheet at a time: a newer request replaces the sheet still open.
    if (m_duplicateSheet)
        m_duplicateSheet->deleteLater();
    // The sheet deletes itself when closed, so the null test above relies on m_duplicateSheet
    // having been cleared by then. open() returns immediately, which is why the sheet is on the
    // heap and takes over the target.
    m_duplicateSheet = new DuplicateSheet(m_appState.scope(), m_appState.catalogues(), std::move(target), m_window);
    m_duplicateSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_duplicateSheet->open();
}

void AppCommands::startAgent()
{
    // refresh() does not disable this action, so with no agent selected it simply does nothing.
    if (const std::optional<Agent> agent = SelectedDefinitions::agent(m_appState.panes(), m_appState.catalogues()))
        m_appState.launcher().startAgent(*agent);
}

void AppCommands::closeTab()
{
    switch (m_appState.panes().centerPane()) {
    case CenterPane::AgentEditor:
        m_appState.navigation().closeAgentEditor();
        return;
    case CenterPane::SkillEditor:
        m_appState.navigation().closeSkillEditor();
        return;
    case CenterPane::ScheduleEditor:
        m_appState.navigation().closeScheduleEditor();
        return;
    case CenterPane::FileEditor:
        // The prompt stands between the command and the closing, so a file is not closed from here
        // directly. Without a selected file nothing happens, matching closeTabDisabled().
        if (const std::optional<QUuid> fileId = m_appState.panes().selectedFileId())
            UnsavedFilePrompt::closeTab(m_window, m_appState.fileTabs(), m_appState.files(), *fileId);
        return;
    // The tab in front closes, never a session tab hidden behind the page shown.
    case CenterPane::OrgChart:
        // These pages are closed per pane: the active pane's id tells which one loses its tab.
        m_appState.navigation().closeOrgChartTab(m_appState.panes().activePaneId());
        return;
    case CenterPane::Settings:
        m_appState.navigation().closeSettingsTab(m_appState.panes().activePaneId());
        return;
    case CenterPane::Terminal:
        // A session likewise goes through its prompt, which is handed the processes as well as the
        // tabs.
        if (const std::optional<QUuid> sessionId = m_appState.panes().selectedSessionId())
            RunningSessionPrompt::closeTab(m_window, m_appState.sessionProcesses(), m_appState.sessionTabs(),
                                           m_appState.sessionActions(), *sessionId);
        return;
    }
}

void AppCommands::toggleSplit()
{
    // Decides by the panes and not by the action's title, so it stays right even if the title is
    // out of date. The title follows through secondaryPaneChanged and refresh().
    if (m_appState.panes().secondaryPane())
        m_appState.navigation().closeSecondaryPane();
    else
        m_appState.navigation().openSecondaryPane();
}
