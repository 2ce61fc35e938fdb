/*
 * Drives a real SidebarView, switched to its Shells tab, with synthetic clicks, keys and drag
 * events, then checks the rows shown, the session state and the presets read back from storage. A
 * change usually enters through a widget or the preset store, passes through the shared app state,
 * and comes back as rebuilt rows. That return leg runs on posted events, so tests call the settle
 * helper before they look at rows. Waits are skipped by advancing the fixture's clock by hand.
 * Rows and sheets are fetched anew after a change, as an earlier pointer may belong to a replaced
 * widget.
 */
#include "AgentProcessManager.h"
#include "AppStateFixture.h"
#include "SessionTabsState.h"
#include "controls/ElidedLabel.h"
#include "PresetState.h"
#include "ShellPresetService.h"
#include "lists/InlineRenameField.h"
#include "lists/ItemReorderDrag.h"
#include "shells/NewShellMenu.h"
#include "shells/ShellPresetForm.h"
#include "shells/ShellPresetRowView.h"
#include "shells/ShellPresetSheet.h"
#include "shells/ShellRowView.h"
#include "shells/ShellsTabView.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarState.h"
#include "sidebar/SidebarView.h"
#include "SessionLauncher.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void settle()
{
    // One pass is not enough, because handling a posted event can post another: a state change may
    // schedule a refresh, which in turn schedules layout or deletion. Three rounds let such short
    // chains run out.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Closed sheets and popovers go at once, so that the next one looked for is the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Sets only the name and Bash, leaving folder and command unset. Tests that need either fill it in
// before saving.
ShellPreset shellPreset(const QString& name)
{
    ShellPreset preset;
    preset.name = name;
    preset.shell = ShellType::Bash;
    return preset;
}

// The menu's entries as shown, a separator as "-".
QStringList entries(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}  // namespace

// Each test gets its own sidebar over the fixture's state. The helpers read through that sidebar
// or through storage and keep no copies, so their answers are as current as the last settle.
class ShellsTabViewTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // The base SetUp has to come first, since the sidebar is built on the store that
        // startStore() returns. The width of 260 matters too: the last test relies on long folder
        // paths not fitting into a row.
        sidebar = std::make_unique<SidebarView>(startStore());
        m_state->window().setSidebarTab(SidebarTab::Shells);
        sidebar->resize(260, 700);
        sidebar->show();
        settle();
    }
    void TearDown() override
    {
        // The sidebar works on the fixture's state, so it is destroyed before the base class takes
        // that state down.
        sidebar.reset();
        AppStateFixture::TearDown();
    }

    ShellsTabView& tab() { return *sidebar->shellsTab(); }
    SidebarState& fields() { return sidebar->sidebarState(); }

    // Fills a fresh menu from the current presets on each call. It therefore tells what the menu
    // would offer now, not what a menu built earlier still holds.
    QStringList newShellMenuEntries()
    {
        QMenu menu;
        NewShellMenu::populate(menu, m_state->presets(), m_state->launcher(), fields(), L10n {});
        return entries(menu);
    }

    // Starts a shell with the three optional arguments left out and returns a copy of the last
    // active session, which counts on new sessions being appended. The copy does not follow later
    // changes such as a rename.
    AgentSession openShell(ShellType shell)
    {
        m_state->launcher().startShellSession(shell, std::nullopt, std::nullopt, std::nullopt);
        settle();
        return m_state->sessionTabs().activeSessions().last();
    }

    // Loads through a new service object, so the names come from what was written to storage and
    // not from the presets held in memory.
    QStringList fileOrder() const
    {
        QStringList names;
        // The list is kept in a local because the load result is a temporary. Looping directly
        // over a member reached through it could outlive that temporary before C++23.
        const QList<ShellPreset> presets = ShellPresetService().loadPresets().value().presets;
        for (const ShellPreset& preset : presets)
            names << preset.name;
        return names;
    }

    std::unique_ptr<SidebarView> sidebar;
};

TEST_F(ShellsTabViewTest, TheTabShowsTheEmptyStateTheOpenShellsOrTheMenuAboveThePresets)
{
    const QStringList bare {"zsh", "bash", "-", "New Preset..."};
    EXPECT_TRUE(tab().isShowingEmptyState());
    EXPECT_EQ(tab().visibleNewShellButton()->text(), QStringLiteral("New Shell"));
    EXPECT_EQ(newShellMenuEntries(), bare);

    // Presets only: no "Active" header, the menu alone on the first line, then the presets.
    m_state->presets().saveShellPreset(shellPreset(QStringLiteral("logs")));
    // No settle is needed between the two saves, as the rows are first looked at after both. New
    // presets go to the end, which is why "logs" stays ahead of "build" in the rows and the menu.
    m_state->presets().saveShellPreset(shellPreset(QStringLiteral("build")));
    settle();
    EXPECT_FALSE(tab().isShowingEmptyState());
    EXPECT_FALSE(tab().isShowingActiveHeader());
    EXPECT_TRUE(tab().visibleNewShellButton()->isVisible());
    EXPECT_TRUE(tab().shellRows().isEmpty());
    ASSERT_EQ(tab().presetRows().size(), 2);
    // With neither folder nor command set, the detail line falls back to a single dot.
    EXPECT_EQ(tab().presetRows().first()->detailText(), QStringLiteral("."));
    // The presets form a block of their own with a separator on either side. Without presets the
    // block and its extra separator both vanish, giving the four entries of the bare menu again.
    EXPECT_EQ(newShellMenuEntries(), (QStringList {"zsh", "bash", "-", "logs", "build", "-", "New Preset..."}));

    // Shells only.
    const QList<ShellPreset> presets = m_state->presets().shellPresets();
    // Loops over a list taken beforehand, since each deletion changes the stored one.
    for (const ShellPreset& preset : presets)
        m_state->presets().deleteShellPreset(preset);
    const AgentSession bash = openShell(ShellType::Bash);
    EXPECT_FALSE(tab().isShowingEmptyState());
    EXPECT_TRUE(tab().isShowingActiveHeader());
    EXPECT_TRUE(tab().presetRows().isEmpty());
    ASSERT_EQ(tab().shellRows().size(), 1);
    ShellRowView* row = tab().shellRows().first();
    EXPECT_EQ(row->shownName(), QStringLiteral("bash"));
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(row->session().id, bash.id);
    EXPECT_EQ(newShellMenuEntries(), bare);
}

TEST_F(ShellsTabViewTest, TheBareMenuEntriesOpenTheirShellAndNewPresetRaisesTheSheet)
{
    QMenu menu;
    NewShellMenu::populate(menu, m_state->presets(), m_state->launcher(), fields(), L10n {});
    // The bare menu reads zsh, bash, separator, New Preset, and the separator counts as an action.
    // Index 1 is therefore bash, and the last action is the one that raises the sheet.
    menu.actions().at(1)->trigger();
    settle();
    ASSERT_EQ(m_state->sessionTabs().activeShellSessions().size(), 1);
    EXPECT_EQ(m_state->sessionTabs().activeShellSessions().first().shellType, ShellType::Bash);

    menu.actions().last()->trigger();
    settle();
    auto* sheet = sidebar->findChild<ShellPresetSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Create"));
    // The button starts out disabled and a click on a disabled button does nothing, so the preset
    // saved further down also proves that filling in the fields enabled it.
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    QTest::keyClicks(sheet->nameField(), QStringLiteral("  tail logs "));
    sheet->shellPicker()->setCurrentIndex(1);
    // The stray spaces are deliberate. Name and command are trimmed on saving, so "  tail logs "
    // becomes "tail logs", while the folder keeps its trailing space, which can be part of a real
    // path.
    sheet->directoryField()->setText(home() + QStringLiteral(" "));
    sheet->commandField()->setText(QStringLiteral("  tail -f log  "));
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(fields().shellPresetSheetConfig());
    ASSERT_EQ(m_state->presets().shellPresets().size(), 1);
    const ShellPreset saved = m_state->presets().shellPresets().first();
    EXPECT_EQ(saved.name, QStringLiteral("tail logs"));
    EXPECT_EQ(saved.shell, ShellType::Bash);
    EXPECT_EQ(saved.directory, home() + QStringLiteral(" ")) << "the folder is kept as typed";
    EXPECT_EQ(saved.command, QStringLiteral("tail -f log"));
    EXPECT_EQ(ShellPresetService().loadPresets().value().presets, m_state->presets().shellPresets());
}

TEST_F(ShellsTabViewTest, RenamingKeepsTheTextOnReturnOrLeavingTheFieldAndDropsItOnEscape)
{
    const AgentSession zsh = openShell(ShellType::Zsh);
    // Looks the session up by id each time, because `zsh` is a snapshot from before any rename. A
    // session that is gone also yields nullopt, the same answer as one without a custom name.
    const auto customName = [this, &zsh] {
        for (const AgentSession& session : m_state->sessionTabs().activeSessions()) {
            if (session.id == zsh.id)
                return session.customName;
        }
        return std::optional<QString>();
    };
    // Starts a rename by double click and hands back the field once it has focus. ASSERT macros
    // cannot be used in a function that returns a value, so the null check here only records a
    // failure and each caller asserts again before using the field.
    const auto beginRename = [this] {
        QTest::mouseDClick(tab().shellRows().first(), Qt::LeftButton);
        InlineRenameField* field = tab().shellRows().first()->renameField();
        EXPECT_NE(field, nullptr);
        // Focus is given after a delay measured on the fixture's clock. Without this step the wait
        // below would run into its timeout.
        m_clock.advance(SidebarState::renameFocusDelay);
        EXPECT_TRUE(field && QTest::qWaitFor([field] { return field->hasFocus(); }));
        return field;
    };

    // Return without a change keeps the shell's own name as the tab's name.
    InlineRenameField* field = beginRename();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("zsh"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(customName(), QStringLiteral("zsh"));
    EXPECT_EQ(tab().shellRows().first()->renameField(), nullptr);

    // Escape calls nothing.
    field = beginRename();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("dropped"));
    QTest::keyClick(field, Qt::Key_Escape);
    settle();
    EXPECT_EQ(customName(), QStringLiteral("zsh"));
    EXPECT_FALSE(fields().renamingSessionId());

    // Leaving the field keeps the text untrimmed; an empty text takes the shell's name back.
    struct Case {
        QString typed;
        std::optional<QString> stored;
    };
    for (const Case& item : {Case {QStringLiteral(" server "), QStringLiteral(" server ")}, Case {QString(), std::nullopt}}) {
        field = beginRename();
        ASSERT_NE(field, nullptr);
        field->setText(item.typed);
        // Clicking the row itself counts as leaving the field, so no second widget is needed to
        // end the edit.
        QTest::mouseClick(tab().shellRows().first(), Qt::LeftButton);
        settle();
        EXPECT_EQ(customName(), item.stored);
        EXPECT_FALSE(fields().renamingSessionId());
    }
    // The last case removed the custom name, so the row falls back from " server " to the shell's
    // own name.
    EXPECT_EQ(tab().shellRows().first()->shownName(), QStringLiteral("zsh"));
}

TEST_F(ShellsTabViewTest, DraggingAPresetOverAnotherWritesTheNewOrderAtOnce)
{
    for (const char* name : {"A", "B", "C", "D"})
        m_state->presets().saveShellPreset(shellPreset(QString::fromLatin1(name)));
    settle();
    const ItemReorderList list = SidebarReorderLists::shellPresets(m_state->presets(), fields());
    const QUuid dragged = m_state->presets().shellPresets().at(3).id;
    // The drag is played by sending events directly, with no real drag started from a row, so the
    // dragged id has to be set by hand before the first event arrives.
    fields().setDraggedPresetId(dragged);
    // Drag and drop events do not take ownership of their mime data, so it is held here until the
    // last event that uses it was sent.
    const std::unique_ptr<QMimeData> data(ItemReorderDrag::mimeData(dragged, list));

    ShellPresetRowView* target = tab().presetRows().at(1);
    QDragEnterEvent enter(target->rect().center(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // D, at index 3, enters the row of B at index 1 and takes that place, turning A B C D into A D
    // B C. Storage is read before settling, which shows that the write happens inside the enter
    // event and does not wait for the drop.
    EXPECT_EQ(fileOrder(), (QStringList {"A", "D", "B", "C"}));
    settle();
    QDropEvent drop(target->rect().center(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The row is fetched again because the reorder may have rebuilt the rows. Index 1 now holds D
    // itself, so the drop has nothing left to move and only ends the drag.
    QApplication::sendEvent(tab().presetRows().at(1), &drop);
    EXPECT_FALSE(fields().draggedPresetId());

    // A session preset drag passing over moves nothing here.
    const std::unique_ptr<QMimeData> foreign(
        ItemReorderDrag::mimeData(dragged, SidebarReorderLists::sessionPresets(m_state->presets(), fields())));
    QDragEnterEvent other(target->rect().center(), Qt::MoveAction, foreign.get(), Qt::LeftButton, Qt::NoModifier);
    // The data carries the same id but was made for the session preset list. Had the row taken it,
    // D would have moved to the front and the order would read D A B C.
    QApplication::sendEvent(tab().presetRows().at(0), &other);
    EXPECT_EQ(fileOrder(), (QStringList {"A", "D", "B", "C"}));
}

TEST_F(ShellsTabViewTest, ClickingAPresetOpensItsShellTypesItsCommandAndMovesItFirst)
{
    const QString folder = makeHomeFolder(QStringLiteral("srv/app"));
    ShellPreset logs = shellPreset(QStringLiteral("logs"));
    logs.directory = folder;
    logs.command = QStringLiteral("tail -f log");
    m_state->presets().saveShellPreset(shellPreset(QStringLiteral("first")));
    m_state->presets().saveShellPreset(logs);
    settle();

    // Saved second, "logs" is the row at index 1. Starting there lets the order check below show
    // that using a preset moves it to the front, in storage as well.
    QTest::mouseClick(tab().presetRows().at(1), Qt::LeftButton);
    settle();
    ASSERT_FALSE(m_state->window().errorMessage()) << m_state->window().errorMessage()->toStdString();
    ASSERT_EQ(m_state->sessionTabs().activeShellSessions().size(), 1);
    const AgentSession shell = m_state->sessionTabs().activeShellSessions().first();
    EXPECT_EQ(shell.customName, QStringLiteral("logs"));
    EXPECT_EQ(fileOrder(), (QStringList {"logs", "first"}));
    ASSERT_NE(terminalOf(shell.id), nullptr);
    EXPECT_EQ(childOf(shell.id)->launches.front().program, QStringLiteral("/bin/bash"));
    // The command is typed into the running shell only after this delay, not passed at launch. The
    // check looks at the end of what was sent, newline included, since the newline is what makes
    // the shell run it.
    m_clock.advance(AgentProcessManager::shellFirstInputDelay);
    EXPECT_TRUE(terminalOf(shell.id)->sent.endsWith("tail -f log\n")) << terminalOf(shell.id)->sent.toStdString();
    ASSERT_EQ(tab().shellRows().size(), 1);
    // Only the last part of the working folder is shown, so ".../srv/app" becomes "/app".
    EXPECT_EQ(tab().shellRows().first()->folderText(), QStringLiteral("/app"));
}

TEST_F(ShellsTabViewTest, SaveAsPresetIsOfferedInAProjectAndFillsTheSheetFromTheShell)
{
    const AgentSession zsh = openShell(ShellType::Zsh);
    const ShellPresetForm fromShell = ShellPresetForm::prefilled(std::nullopt, zsh);
    EXPECT_EQ(fromShell.name, QStringLiteral("zsh"));
    EXPECT_EQ(fromShell.shell, ShellType::Zsh);
    EXPECT_TRUE(fromShell.command.isEmpty());
    // Opens the context menu of the first row, reads its entries and deletes it. The deletion
    // matters: the lookup takes the first menu found under the row, so a leftover from an earlier
    // call would be read in place of the new one.
    const auto rowMenu = [this] {
        ShellRowView* row = tab().shellRows().first();
        QContextMenuEvent event(QContextMenuEvent::Mouse, row->rect().center(), row->mapToGlobal(row->rect().center()));
        QApplication::sendEvent(row, &event);
        QMenu* menu = row->findChildren<QMenu*>().value(0);
        const QStringList shown = menu ? entries(*menu) : QStringList();
        delete menu;
        return shown;
    };
    m_state->scope().setProjectSelection(ProjectSelection::all());
    EXPECT_EQ(rowMenu(), (QStringList {"Rename", "-", "Close"}));
    m_state->scope().setProjectSelection(ProjectSelection::forProject(registerProject(QStringLiteral("work/shop"))));
    EXPECT_EQ(rowMenu(), (QStringList {"Rename", "Save as Preset...", "-", "Close"}));

    AgentSession plain = zsh;
    // A session without a shell type gives the form no shell to save, so prefilling works but
    // saving is refused.
    plain.shellType.reset();
    EXPECT_FALSE(ShellPresetForm::prefilled(std::nullopt, plain).canSave());

    ShellPreset edited = shellPreset(QStringLiteral("logs"));
    m_state->presets().saveShellPreset(shellPreset(QStringLiteral("first")));
    m_state->presets().saveShellPreset(edited);
    PresetSheetConfig<ShellPreset> config;
    config.editing = edited;
    // Opens the sheet through the shared state and not through a menu. A config with `editing` set
    // turns it into an edit, seen in the "Save" label where a new preset has "Create".
    fields().setShellPresetSheetConfig(config);
    settle();
    auto* sheet = sidebar->findChild<ShellPresetSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(sheet->commandField()->text(), QString());
    sheet->nameField()->setText(QStringLiteral("logs 2"));
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    settle();
    // The id decides between replacing and adding. The count stays at two and the renamed preset
    // keeps index 1, so an edit does not reorder the list.
    ASSERT_EQ(m_state->presets().shellPresets().size(), 2);
    EXPECT_EQ(m_state->presets().shellPresets().at(1).id, edited.id) << "edited in place";
    EXPECT_EQ(m_state->presets().shellPresets().at(1).name, QStringLiteral("logs 2"));
    // The missing command was shown as an empty field. Saving it untouched has to leave it missing
    // and not store an empty text.
    EXPECT_FALSE(m_state->presets().shellPresets().at(1).command.has_value());
}

TEST_F(ShellsTabViewTest, PresetsInSiblingFoldersStayApartWhenTheirFoldersAreCut)
{
    for (const char* name : {"alpha", "beta"}) {
        ShellPreset preset = shellPreset(QString::fromLatin1(name));
        // The two paths differ only in their last part. Cut at the end, both rows would show the
        // same beginning, so the tail is what has to survive.
        preset.directory = QStringLiteral("/home/someone/projects/customers/long-running/%1-service").arg(name);
        m_state->presets().saveShellPreset(preset);
    }
    settle();
    ASSERT_EQ(tab().presetRows().size(), 2);
    QStringList shownFolders;
    for (ShellPresetRowView* row : tab().presetRows()) {
        const ElidedLabel* folder = nullptr;
        // The row has several elided labels, and the folder is told apart by its leading slash.
        for (const ElidedLabel* label : row->findChildren<ElidedLabel*>()) {
            if (label->text().startsWith(QLatin1Char('/')))
                folder = label;
        }
        ASSERT_NE(folder, nullptr);
        // Guards the checks below: a path shown in full also ends in its last part, so they would
        // pass without any cutting having taken place.
        ASSERT_NE(folder->shownText(), folder->text()) << "the row is narrower than the folder";
        shownFolders << folder->shownText();
    }
    EXPECT_TRUE(shownFolders.at(0).endsWith(QStringLiteral("alpha-service"))) << shownFolders.at(0).toStdString();
    EXPECT_TRUE(shownFolders.at(1).endsWith(QStringLiteral("beta-service"))) << shownFolders.at(1).toStdString();
}
