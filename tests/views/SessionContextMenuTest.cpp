/*
 * Builds the session context menu for sessions of different kinds and states and compares its
 * entries, as plain text, with what each one should offer. The fixture starts a store, fakes which
 * command-line tools are installed and keeps the objects the menu needs; a test then loads agents,
 * makes sessions, registers process records, opens the sessions as tabs and fills a menu from that
 * state. Agents must be loaded before sessions are made from their ids, and sessions opened before
 * the menu is built, since the sharing targets come from the open tabs. Two tests go further,
 * triggering entries and raising the menu from a real sidebar row.
 */
#include "AgentProcessManager.h"
#include "SharedSettingKeys.h"
#include "commands/AppCommands.h"
#include "AppStateFixture.h"
#include "SessionTabsState.h"
#include "Settings.h"
#include "sessions/SessionContextMenu.h"
#include "sessions/SessionRowView.h"
#include "sessions/SessionsTabView.h"
#include "lists/SidebarState.h"
#include "sidebar/SidebarView.h"
#include "StoreServices.h"
#include "Catalogues.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The entries as the menu shows them, a submenu as its title followed by its entries in brackets.
QStringList entries(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            texts << QStringLiteral("---");
            continue;
        }
        // A disabled entry fails whichever test flattens the menu, so the expected lists need no
        // separate enabled flag. The check covers top-level entries, not those inside a submenu.
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        if (!action->menu()) {
            texts << action->text();
            continue;
        }
        QStringList inner;
        for (QAction* item : action->menu()->actions())
            inner << item->text();
        // A submenu titled "Share Context" with the single entry "bash" becomes "Share Context
        // [bash]", so one string compares both the title and the order of the inner entries.
        texts << action->text() + QStringLiteral(" [") + inner.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return texts;
}

// Matches by prefix because an entry's text can go on with a tab and its keys, as in
// "Close\tCtrl+Shift+W". The first match wins, and null means that no top-level entry starts that
// way, which the sharing test uses to prove an entry absent.
QAction* entry(const QMenu& menu, const QString& prefix)
{
    for (QAction* action : menu.actions()) {
        if (action->text().startsWith(prefix))
            return action;
    }
    return nullptr;
}

AgentSession sessionOf(const QString& name, const QUuid& agentId)
{
    AgentSession session;
    session.id = QUuid::createUuid();
    // A null agent id stands for a session without an agent: the session's own id is used for both
    // fields, and the tests treat that equality as the mark of a standalone session.
    session.agentId = agentId.isNull() ? session.id : agentId;
    session.agentName = name;
    session.startedAt = QDateTime::currentDateTime();
    return session;
}

}  // namespace

class SessionContextMenuTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        // The base set-up and the store come first, because the commands and the sidebar state are
        // built on m_state. Both get the host widget as parent, so nothing here deletes them one
        // by one.
        AppStateFixture::SetUp();
        startStore();
        host = std::make_unique<QWidget>();
        commands = new AppCommands(*m_state, host.get());
        sidebar = new SidebarState(m_state->clock(), m_state->sessionActions(), host.get());
        installOnly({CLIProviderType::Claude, CLIProviderType::Codex});
    }
    void TearDown() override
    {
        // The host goes first, taking its children with it while the m_state they were built on
        // still exists.
        host.reset();
        AppStateFixture::TearDown();
    }

    // Sets both tool paths each time, with an empty path for a tool that is not listed, so a
    // second call replaces the earlier choice instead of adding to it. PATH is cut down to two
    // system directories so that a tool installed elsewhere on the developer's machine does not
    // change the menus.
    void installOnly(const QList<CLIProviderType>& providers)
    {
        setEnvironment("PATH", "/usr/bin:/bin");
        const auto pathOf = [&](CLIProviderType provider, const char* tool) {
            return providers.contains(provider) ? fixturesBinDirectory() + tool : QString();
        };
        Settings::shared().setValue(SharedSettingKeys::claudeBinaryPath, pathOf(CLIProviderType::Claude, "/claude"));
        Settings::shared().setValue(SharedSettingKeys::codexBinaryPath, pathOf(CLIProviderType::Codex, "/codex"));
    }

    // Writes the agent's file, reloads the catalogue and looks the agent up by name, in that
    // order, so the returned copy has the id of this reload. The extra text goes in just before
    // the closing dashes of the header and must end with its own line break, as "rawCommand:
    // ./run.sh\n" does.
    Agent loadAgent(const QString& name, const QString& extra = QString())
    {
        writeHomeFile(QStringLiteral(".claude/agents/%1.md").arg(name),
                      QStringLiteral("---\nname: %1\ndescription: test\n%2---\nPrompt.\n").arg(name, extra).toUtf8());
        m_state->catalogues().reloadAgents();
        return listedAgent(*m_state, name);
    }

    void open(const QList<AgentSession>& sessions) { m_state->sessionTabs().setActiveSessions(sessions); }

    // A process record for the session: stopped or running, with or without a resume id.
    void record(const AgentSession& session, bool running, bool resumable)
    {
        auto* process = new AgentProcess(session.agentId);
        process->setStatus(running ? AgentProcessStatus::waitingForInput() : AgentProcessStatus::stopped());
        if (resumable)
            process->setClaudeResumeId(QStringLiteral("resume-1"));
        // The record is filed under the session's id although the process carries the agent's id.
        // Several sessions of one agent can therefore have different records, as the stopped and
        // running ones do in the first test.
        m_state->services().processManager().registerProcess(session.id, process);
    }

    // Fills a new menu from the state at the moment of the call, so a test that opens other
    // sessions asks for another menu. The fixture's commands are passed in each time, which is
    // where the keys after the tab come from.
    std::unique_ptr<QMenu> menuFor(const AgentSession& session, const L10n& l10n = L10n {AppLanguage::En})
    {
        auto menu = std::make_unique<QMenu>();
        SessionContextMenu::populate(*menu, session, m_state->sessionProcesses(), m_state->sessionTabs(),
                                     m_state->launcher(), m_state->sessionActions(), *sidebar, l10n, commands);
        return menu;
    }

    // Parent of the two objects below, whose plain pointers are not valid after it is reset.
    std::unique_ptr<QWidget> host;
    AppCommands* commands = nullptr;
    SidebarState* sidebar = nullptr;
};

TEST_F(SessionContextMenuTest, EntriesFollowTheKindAndStateOfTheSession)
{
    // A reload gives every agent a new id, so both are read before either id is taken.
    loadAgent(QStringLiteral("scripted"), QStringLiteral("rawCommand: ./run.sh\n"));
    const Agent reviewer = loadAgent(QStringLiteral("reviewer"));
    const Agent scripted = listedAgent(*m_state, QStringLiteral("scripted"));
    const AgentSession stopped = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    const AgentSession running = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    const AgentSession unrecorded = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    AgentSession creation = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    creation.isCreationSession = true;
    const AgentSession standalone = sessionOf(QStringLiteral("Terminal"), QUuid());
    const AgentSession rawCommand = sessionOf(QStringLiteral("scripted"), scripted.id);
    AgentSession chat = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    chat.displayMode = SessionDisplayMode::Chat;
    // Stopped and running both have a resume id, so only the running state accounts for the
    // missing "Resume". The standalone session has a record without a resume id, and the remaining
    // kinds have no record at all, which leaves them without "Resume" and "Fork".
    record(stopped, false, true);
    record(running, true, true);
    record(standalone, false, false);

    // Qt menus show the text after a tab as the shortcut column, so the keys are part of the
    // entry's text and of the comparison.
    const QString duplicate = QStringLiteral("Duplicate\tCtrl+Shift+D");
    const QString close = QStringLiteral("Close\tCtrl+Shift+W");
    const QString providers = QStringLiteral("New Session With [Claude Code (current), Codex CLI]");
    // The chat and raw command rows are best read against the row without a process record: all
    // three lack a record, and the only difference is that these two do not offer another
    // provider.
    const struct {
        const char* kind;
        AgentSession session;
        QStringList entries;
    } cases[] = {
        {"stopped with a resume id", stopped, {"Rename", "Resume", "Fork", duplicate, providers, close}},
        {"running", running, {"Rename", "Fork", duplicate, providers, close}},
        {"no process record", unrecorded, {"Rename", duplicate, providers, close}},
        {"creation", creation, {close}},
        {"standalone", standalone, {"Rename", duplicate, "Save as Preset...", close}},
        {"agent with a raw command", rawCommand, {"Rename", duplicate, close}},
        {"chat", chat, {"Rename", duplicate, close}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.kind);
        // Alone, so there is no one to share with.
        open({item.session});
        // The temporary menu lives until the end of the full expression, long enough for its
        // entries to be read.
        EXPECT_EQ(entries(*menuFor(item.session)), item.entries);
    }
}

TEST_F(SessionContextMenuTest, EntriesCallTheStoreForTheirSession)
{
    const AgentSession standalone = sessionOf(QStringLiteral("Terminal"), QUuid());
    open({standalone});
    const auto menu = menuFor(standalone);

    entry(*menu, QStringLiteral("Rename"))->trigger();
    EXPECT_EQ(sidebar->renamingSessionId(), standalone.id);
    EXPECT_EQ(sidebar->renameText(), "Terminal");
    // Ends the rename begun by the first entry, so the preset steps start without one in progress.
    sidebar->cancelSessionRename();

    std::optional<PresetSheetConfig<SessionPreset>> first;
    entry(*menu, QStringLiteral("Save as Preset"))->trigger();
    // Copied into a local so that the first sheet's id is still at hand after the second trigger
    // has put a new configuration in the sidebar state.
    first = sidebar->sessionPresetSheetConfig();
    ASSERT_TRUE(first.has_value());
    // A preset saved from a session is a new one: nothing is being edited, and the session is
    // passed along as the source.
    EXPECT_FALSE(first->editing.has_value());
    ASSERT_TRUE(first->saveFromSession.has_value());
    EXPECT_EQ(first->saveFromSession->id, standalone.id);
    entry(*menu, QStringLiteral("Save as Preset"))->trigger();
    EXPECT_NE(sidebar->sessionPresetSheetConfig()->id, first->id) << "each raise opens fresh";

    entry(*menu, QStringLiteral("Close"))->trigger();
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty());
}

TEST_F(SessionContextMenuTest, ShareContextListsTheOtherOpenSessionsNumberedAmongThemselves)
{
    const Agent reviewer = loadAgent(QStringLiteral("reviewer"));
    const AgentSession a = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    AgentSession b = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    b.customName = QStringLiteral("API work");
    const AgentSession c = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    AgentSession shell = sessionOf(QStringLiteral("bash"), QUuid());
    shell.shellType = ShellType::Bash;
    AgentSession creation = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    creation.isCreationSession = true;

    // The creation session is the only other tab, and with no target left the whole submenu is
    // missing instead of being shown empty.
    open({a, creation});
    EXPECT_EQ(entry(*menuFor(a), QStringLiteral("Share Context")), nullptr) << "a creation session is no target";

    open({a, shell});
    EXPECT_TRUE(entries(*menuFor(a)).contains(QStringLiteral("Share Context [bash]")));

    // The session that owns the menu is left out before numbering. For a the targets are b, c and
    // the shell, for c they are a, b and the shell, and both give "reviewer #1, reviewer #2,
    // bash". The custom name of b does not appear in the label.
    open({a, b, c, shell});
    EXPECT_TRUE(entries(*menuFor(a)).contains(QStringLiteral("Share Context [reviewer #1, reviewer #2, bash]")));
    EXPECT_TRUE(entries(*menuFor(c)).contains(QStringLiteral("Share Context [reviewer #1, reviewer #2, bash]")));
    EXPECT_TRUE(entries(*menuFor(b)).contains(QStringLiteral("Share Context [reviewer #1, reviewer #2, bash]")));

    // Numbers are given only to a name that occurs more than once among the targets, and the order
    // of the targets is kept: b, shell, c gives "reviewer #1", "bash", "reviewer #2", while b
    // alone stays "reviewer".
    const struct {
        QList<AgentSession> targets;
        QStringList labels;
    } cases[] = {
        {{}, {}},
        {{b}, {"reviewer"}},
        {{b, shell, c}, {"reviewer #1", "bash", "reviewer #2"}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(SessionContextMenu::shareTargetLabels(item.targets), item.labels);
}

TEST_F(SessionContextMenuTest, NewSessionWithOffersTheInstalledToolsAndMarksTheSessionsOwn)
{
    const Agent reviewer = loadAgent(QStringLiteral("reviewer"));
    AgentSession onCodex = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    onCodex.cliProviderType = CLIProviderType::Codex;
    open({onCodex});
    // The mark follows the session's provider, while the order of the tools stays the same as for
    // a session on Claude Code.
    EXPECT_TRUE(entries(*menuFor(onCodex)).contains(QStringLiteral("New Session With [Claude Code, Codex CLI (current)]")));

    installOnly({CLIProviderType::Claude});
    const AgentSession onClaude = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    open({onClaude});
    EXPECT_TRUE(entries(*menuFor(onClaude)).contains(QStringLiteral("New Session With [Claude Code (current)]")));
}

TEST_F(SessionContextMenuTest, JapaneseEntriesKeepTheCommandKeys)
{
    const Agent reviewer = loadAgent(QStringLiteral("reviewer"));
    const AgentSession stopped = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    // Needed only as a sharing target. Being the single one, it is listed without a number even
    // though the menu's own session has the same name.
    const AgentSession other = sessionOf(QStringLiteral("reviewer"), reviewer.id);
    const AgentSession standalone = sessionOf(QStringLiteral("Terminal"), QUuid());
    record(stopped, false, true);
    open({stopped, other});
    const L10n japanese {AppLanguage::Ja};
    EXPECT_EQ(entries(*menuFor(stopped, japanese)),
              (QStringList {"名前を変更", "再開", "分岐", "コンテキストを共有 [reviewer]", "複製\tCtrl+Shift+D",
                            "新しいセッションを起動 [Claude Code (現在), Codex CLI]", "閉じる\tCtrl+Shift+W"}));
    open({standalone});
    EXPECT_TRUE(entries(*menuFor(standalone, japanese)).contains(QStringLiteral("プリセットとして保存...")));
}

TEST_F(SessionContextMenuTest, WithoutTheWindowsCommandsNoKeysAreShown)
{
    const AgentSession standalone = sessionOf(QStringLiteral("Terminal"), QUuid());
    open({standalone});
    // Filled directly because menuFor passes the fixture's commands, and this test needs a null
    // pointer there.
    auto menu = std::make_unique<QMenu>();
    SessionContextMenu::populate(*menu, standalone, m_state->sessionProcesses(), m_state->sessionTabs(), m_state->launcher(),
                                     m_state->sessionActions(), *sidebar, L10n {AppLanguage::En}, nullptr);
    EXPECT_EQ(entries(*menu), (QStringList {"Rename", "Duplicate", "Save as Preset...", "Close"}));
}

TEST_F(SessionContextMenuTest, ARowsMenuShowsTheKeysOfItsWindowsCommands)
{
    SidebarView view(*m_state);
    // Parented to the view and handed to nothing else, so the keys expected below have to be found
    // by way of the row's surroundings.
    new AppCommands(*m_state, &view);
    const AgentSession standalone = sessionOf(QStringLiteral("Terminal"), QUuid());
    open({standalone});
    view.sessionsTab()->refresh();
    // Stops the test before first() is called on an empty list.
    ASSERT_EQ(view.sessionsTab()->sessionRows().size(), 1);
    SessionRowView* row = view.sessionsTab()->sessionRows().first();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // The menu is then looked for among the row's children, which requires the handler to return
    // while the menu still exists.
    QApplication::sendEvent(row, &event);
    QMenu* menu = row->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(*menu), (QStringList {"Rename", "Duplicate\tCtrl+Shift+D", "Save as Preset...",
                                            "Close\tCtrl+Shift+W"}));
    // Closed while the row and view are still alive; both go at the end of the test.
    menu->close();
}
