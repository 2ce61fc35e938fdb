/*
 * Exercises the bar at the bottom of the sidebar: which controls each tab shows, the new file
 * menu, the shortcut popover, and where its popups open. Clicks on the bar change flags in the
 * shared state, and the popover comes and goes with them, so tests check flag and widget together.
 * The expected shortcut rows are mostly read from the command actions themselves, which ties the
 * list to the live key bindings. The small section widgets are tested here as well, with the
 * sidebar as their parent for colours.
 */
#include "commands/AppCommands.h"
#include "AppStateFixture.h"
#include "sidebar/KeyboardShortcutsPopover.h"
#include "lists/ReloadButton.h"
#include "lists/SectionPlaceholder.h"
#include "sidebar/SidebarBottomBar.h"
#include "lists/SidebarState.h"
#include "sidebar/SidebarView.h"
#include "theme/UiFont.h"
#include "theme/AppColors.h"
#include "WindowState.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Row = KeyboardShortcutsPopover::Row;

void settle()
{
    // Repeated because handling one event can post the next, for example a layout request after a
    // visibility change.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace

class SidebarBottomBarTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        sidebar = std::make_unique<SidebarView>(startStore());
        // Made after the sidebar, since it is handed the sidebar's pointer. The shortcut tests
        // read their actions from it.
        commands = new AppCommands(*m_state, sidebar.get());
        sidebar->resize(260, 700);
        sidebar->show();
        settle();
    }
    void TearDown() override
    {
        sidebar.reset();
        AppStateFixture::TearDown();
    }

    SidebarBottomBar& bar() { return *sidebar->bottomBar(); }
    // Asks whether the widget would be visible if the sidebar is, taking hidden parents in between
    // into account. The answer does not depend on the window being on screen.
    bool shown(QWidget* widget) { return widget->isVisibleTo(sidebar.get()); }

    std::unique_ptr<SidebarView> sidebar;
    AppCommands* commands = nullptr;
};

TEST_F(SidebarBottomBarTest, EachTabShowsItsOwnControlsAndTheHelpButtonAlways)
{
    const struct {
        SidebarTab tab;
        bool newFileMenu;
    } cases[] = {
        {SidebarTab::Sessions, false}, {SidebarTab::Agents, false}, {SidebarTab::Skills, false},
        {SidebarTab::Schedules, false}, {SidebarTab::Files, true}, {SidebarTab::Shells, false},
    };
    // There is no settle inside the loop, so the controls have to switch within the call that sets
    // the tab. The trace names the tab in a failure, as all six share the same checks.
    for (const auto& item : cases) {
        SCOPED_TRACE(toRaw(item.tab).toStdString());
        m_state->window().setSidebarTab(item.tab);
        EXPECT_EQ(shown(bar().newFileMenuButton()), item.newFileMenu);
        EXPECT_FALSE(shown(bar().teamButton())) << "no agent loaded";
        EXPECT_TRUE(shown(bar().shortcutsButton()));
    }
    // The help button stays at the right edge whatever else the bar shows.
    m_state->window().setSidebarTab(SidebarTab::Sessions);
    // Geometry is only valid once the pending layout has run. Both sides of the comparison use
    // QRect::right(), which is the last pixel inside: a rectangle 260 wide starting at 0 ends at
    // 259.
    settle();
    const QRect help = bar().shortcutsButton()->geometry();
    EXPECT_EQ(help.right(), bar().contentsRect().right());
}

TEST_F(SidebarBottomBarTest, TheFilesMenuPromptsForAFileOrFolderWithoutAParent)
{
    m_state->window().setSidebarTab(SidebarTab::Files);
    QMenu* menu = bar().newFileMenuButton()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(bar().newFileMenuButton()->text(), "New File");
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    EXPECT_EQ(texts, (QStringList {"New File", "New Folder", "---", "Refresh"}));

    // Indexes follow the entries checked above: 0 is the file, 1 the folder. The null parent means
    // that no folder was chosen for the new item.
    menu->actions().at(0)->trigger();
    EXPECT_TRUE(m_state->fileTree().showingFileCreationAlert());
    EXPECT_FALSE(m_state->fileTree().fileCreationIsDirectory());
    EXPECT_EQ(m_state->fileTree().fileCreationParentNode(), nullptr);
    // Lowered by hand, so that the second entry has to raise the flag itself and cannot pass on
    // the first one's.
    m_state->fileTree().setShowingFileCreationAlert(false);

    menu->actions().at(1)->trigger();
    EXPECT_TRUE(m_state->fileTree().showingFileCreationAlert());
    EXPECT_TRUE(m_state->fileTree().fileCreationIsDirectory());
}

TEST_F(SidebarBottomBarTest, TheHelpButtonOpensAndClosesTheShortcutList)
{
    QToolButton* help = bar().shortcutsButton();
    help->click();
    EXPECT_TRUE(sidebar->sidebarState().showingShortcuts());
    ASSERT_NE(bar().shortcutsPopover(), nullptr);
    EXPECT_TRUE(bar().shortcutsPopover()->isVisible());
    EXPECT_EQ(bar().shortcutsPopover()->width(), KeyboardShortcutsPopover::popoverWidth);

    // The same button toggles. Opening is visible right after the click, whereas after closing the
    // events are settled before the popover pointer is expected to be null.
    help->click();
    settle();
    EXPECT_FALSE(sidebar->sidebarState().showingShortcuts());
    EXPECT_EQ(bar().shortcutsPopover(), nullptr);

    // Closed from outside (a click elsewhere): the flag follows.
    help->click();
    // Closes the popover without touching the button. If the flag stayed set, the next click would
    // be taken as a request to close and the list would not open.
    bar().shortcutsPopover()->close();
    settle();
    EXPECT_FALSE(sidebar->sidebarState().showingShortcuts());
    help->click();
    EXPECT_TRUE(sidebar->sidebarState().showingShortcuts()) << "the next click opens it again";
}

TEST_F(SidebarBottomBarTest, TheShortcutListShowsTheKeysOfTheWindowsCommands)
{
    const QList<QList<Row>> english = KeyboardShortcutsPopover::groups(commands, L10n {AppLanguage::En});
    // Read from the actions, so a changed binding moves the expected rows along with it. Two of
    // them are pinned to fixed keys further down, which catches a binding that changes by
    // accident.
    const QString save = commands->saveAction()->shortcut().toString(QKeySequence::NativeText);
    const QString revert = commands->revertAction()->shortcut().toString(QKeySequence::NativeText);
    const QString duplicate = commands->duplicateAction()->shortcut().toString(QKeySequence::NativeText);
    EXPECT_EQ(english, (QList<QList<Row>> {{{"Save", save}, {"Revert", revert}, {"Duplicate", duplicate}},
                                          {{"Close Tab", "Ctrl+Shift+W"}, {"Split Editor", "Ctrl+Shift+\\"}},
                                          {{QStringLiteral("Switch Tab 1\u20139"), QStringLiteral("Alt+1\u20139")}}}));
    // These actions have keys but no text, so the labels in the extra group cannot come from them.
    // They go by position, settings first and quit second.
    QAction settings;
    settings.setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    QAction quit;
    quit.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Q")));
    EXPECT_EQ(KeyboardShortcutsPopover::groups(commands, L10n {AppLanguage::Ja}, {&settings, &quit}).last(),
              (QList<Row> {{"設定", "Ctrl+,"}, {"終了", "Ctrl+Shift+Q"}}))
        << "the application's own commands close the list";
    EXPECT_EQ(save, "Ctrl+Shift+S");
    EXPECT_EQ(revert, "Ctrl+Alt+Z");

    const QList<QList<Row>> japanese = KeyboardShortcutsPopover::groups(commands, L10n {AppLanguage::Ja});
    ASSERT_EQ(japanese.size(), 3);
    EXPECT_EQ(japanese.at(0).at(0).label, "保存");
    EXPECT_EQ(japanese.at(0).at(1).label, "元に戻す");
    EXPECT_EQ(japanese.at(0).at(2).label, "複製");
    EXPECT_EQ(japanese.at(1).at(0).label, "タブを閉じる");
    EXPECT_EQ(japanese.at(2).at(0).label, QStringLiteral("Switch Tab 1\u20139")) << "English in both languages";

    // A command without keys is left out rather than shown with keys it does not have.
    commands->revertAction()->setShortcuts({});
    // Taking the keys from Revert shrinks the first group from three rows to two. The action stays
    // changed, so this comes after the checks that expect all three.
    EXPECT_EQ(KeyboardShortcutsPopover::groups(commands, L10n {AppLanguage::En}).at(0).size(), 2);
    EXPECT_TRUE(KeyboardShortcutsPopover::groups(nullptr, L10n {AppLanguage::En}).isEmpty());

    // When both ends share their modifiers, these are written once: Alt+1 and Alt+9 give
    // "Alt+1–9". When they differ, as with Ctrl+1 and Meta+9, both are spelled out.
    const struct {
        const char* first;
        const char* last;
        QString range;
    } ranges[] = {
        {"Alt+1", "Alt+9", QStringLiteral("Alt+1\u20139")},
        {"Ctrl+1", "Meta+9", QStringLiteral("Ctrl+1\u2013Meta+9")},
    };
    for (const auto& item : ranges)
        EXPECT_EQ(KeyboardShortcutsPopover::keyRange(item.first, item.last), item.range);
}

TEST_F(SidebarBottomBarTest, ThePopoverShowsTheTitleAndEveryRow)
{
    // Built directly, without the bar. The title and six rows of label and keys make 13 texts, and
    // comparing them as a list checks their order too.
    KeyboardShortcutsPopover popover(commands, L10n {AppLanguage::Ja});
    QStringList texts;
    for (QLabel* label : popover.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts, (QStringList {"キーボードショートカット", "保存", "Ctrl+Shift+S", "元に戻す", "Ctrl+Alt+Z", "複製",
                                   "Ctrl+Shift+D", "タブを閉じる", "Ctrl+Shift+W", "エディタを分割", "Ctrl+Shift+\\",
                                   QStringLiteral("Switch Tab 1\u20139"), QStringLiteral("Alt+1\u20139")}));
}

TEST_F(SidebarBottomBarTest, SectionHelpersShowAQuietPlaceholderAndAReloadSquareClickableEverywhere)
{
    SectionPlaceholder placeholder(QStringLiteral("No agents"), sidebar.get());
    // A QFont is sized in either pixels or points and reports -1 for the other, so both are
    // compared to cover whichever is in use.
    EXPECT_EQ(placeholder.font().pixelSize(), UiFont::system(11).pixelSize());
    EXPECT_EQ(placeholder.font().pointSizeF(), UiFont::system(11).pointSizeF());
    // The quiet colour as it reads in the sidebar the placeholder is drawn in.
    EXPECT_EQ(placeholder.palette().color(QPalette::WindowText), AppColors::color(AppColors::AppTertiary, sidebar.get()));

    int reloads = 0;
    ReloadButton reload([&reloads] { ++reloads; }, sidebar.get());
    reload.show();
    EXPECT_EQ(reload.size(), QSize(20, 20));
    // In a 20 by 20 square the outermost pixels are 0 and 19. The four corners and the centre each
    // have to count, giving 5 reloads.
    for (const QPoint corner : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 19), QPoint(19, 19), QPoint(10, 10)})
        QTest::mouseClick(&reload, Qt::LeftButton, Qt::NoModifier, corner);
    EXPECT_EQ(reloads, 5);
}

TEST_F(SidebarBottomBarTest, ThePopupsOfTheBottomBarOpenInsideTheWindow)
{
    // The whole window on the screen, as a window is: where it reached past the screen's edge, a menu
    // would be kept on the screen by Qt, wherever the window is.
    sidebar->resize(260, 450);
    sidebar->move(100, 100);
    settle();
    ASSERT_TRUE(sidebar->screen()->geometry().contains(sidebar->frameGeometry()));
    // This is the first row below the window, as y equal to the height lies just outside.
    // QRect::bottom() names the last row inside, so less or equal still means the popup does not
    // reach past the edge.
    const int windowBottom = sidebar->mapToGlobal(QPoint(0, sidebar->height())).y();
    bar().shortcutsButton()->click();
    ASSERT_NE(bar().shortcutsPopover(), nullptr);
    EXPECT_LE(bar().shortcutsPopover()->frameGeometry().bottom(), windowBottom);
    bar().shortcutsPopover()->close();
    settle();

    QMenu* menu = bar().newFileMenuButton()->menu();
    menu->addAction(QStringLiteral("One"));
    // The position asked for is the button's lower edge, where a menu would hang down past the
    // window. Passing therefore requires the menu to move itself up when it is shown.
    menu->popup(bar().newFileMenuButton()->mapToGlobal(QPoint(0, bar().newFileMenuButton()->height())));
    EXPECT_LE(menu->frameGeometry().bottom(), windowBottom);
    // The lower bound keeps a menu that landed far up the window from passing: its bottom edge may
    // be at most the bar's height plus its own above the window's.
    EXPECT_GT(menu->frameGeometry().bottom(), windowBottom - bar().height() - menu->height())
        << "it opens right above the button";
    menu->close();
}
