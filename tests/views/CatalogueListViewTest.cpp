/*
 * Drives the agents list with synthetic mouse, key and drag events, and checks what the
 * application state makes of them. Each test starts from three agent files in a temporary home,
 * loaded by the store and shown in a real AgentsTabView. Input is aimed at rectangles computed
 * from the list's model and delegate, while results are read from the catalogues, panes, window
 * and session tabs. Because the view catches up through the event loop, settle() has to run
 * between a change and the next use of a row's position.
 */
#include "AppStateFixture.h"
#include "language/L10nEnvironment.h"
#include "PanesState.h"
#include "SessionTabsState.h"
#include "agents/AgentsTabView.h"
#include "lists/CatalogueListDelegate.h"
#include "lists/CatalogueListView.h"
#include "lists/ItemReorderDrag.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarState.h"
#include "Catalogues.h"
#include "WindowState.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Handling one event can post another, such as a layout request after a model change, so a single
// round may leave work behind. Three rounds cover short chains of this kind; nothing here waits
// for a timer or a process.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace

class CatalogueListViewTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        // The files must exist before startStore(), so that the store finds all three agents when
        // it loads.
        for (const char* name : {"alpha", "beta", "gamma"})
            writeHomeFile(QStringLiteral(".claude/agents/%1.md").arg(QLatin1String(name)),
                          QStringLiteral("---\nname: %1\ndescription: Does %1\n---\nPrompt.\n").arg(QLatin1String(name)).toUtf8());
        startStore();
        // The home scope is what gives the user's group its header buttons, which the reload test
        // clicks.
        m_state->scope().selectHome();
        sidebar = std::make_unique<SidebarState>(m_state->clock(), m_state->sessionActions());
        tab = std::make_unique<AgentsTabView>(
            AgentsTabView::Store {m_state->catalogues(), m_state->scope(), m_state->panes(), m_state->sessionTabs(),
                                  m_state->sessionProcesses(), m_state->sessionActions(), m_state->navigation(),
                                  m_state->launcher(), m_state->window()},
            *sidebar);
        // The list needs a real size and a shown, laid out window before row rectangles mean
        // anything; 700 pixels of height leave room for the few rows used here.
        tab->resize(280, 700);
        tab->show();
        settle();
    }
    // Takes things down in the reverse order of SetUp(): the tab was built on the sidebar state,
    // and both on services of m_state, which the base fixture owns.
    void TearDown() override
    {
        tab.reset();
        sidebar.reset();
        AppStateFixture::TearDown();
    }

    CatalogueListView& list() { return *tab->list(); }
    // Gives the row's content area in viewport coordinates, ready for events sent to the viewport.
    // Headers are passed over even if their title matches. An unknown name marks the test as
    // failed but lets it run on with an empty rectangle.
    QRect rectOf(const QString& name)
    {
        for (int index = 0; index < list().listModel().rowCount(); ++index) {
            const CatalogueListRow& row = list().listModel().row(index);
            if (row.isItem() && row.title == name)
                return CatalogueListDelegate::contentRect(row, list().rowRect(index));
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }
    // Reads the order from the catalogues and not from the list's rows, so a move can be checked
    // before the view has caught up.
    QStringList order() const
    {
        QStringList names;
        for (const Agent& agent : m_state->catalogues().agents())
            names << agent.name;
        return names;
    }
    // Looks at every row, headers included, so a wrongly selected header would show up in the
    // comparison.
    QStringList selectedRows()
    {
        QStringList names;
        for (const CatalogueListRow& row : list().listModel().rows()) {
            if (row.selected)
                names << row.title;
        }
        return names;
    }

    std::unique_ptr<SidebarState> sidebar;
    std::unique_ptr<AgentsTabView> tab;
};

TEST_F(CatalogueListViewTest, AClickOpensTheAgentTheArrowsMoveOnAndADoubleClickStartsIt)
{
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rectOf(QStringLiteral("beta")).center());
    settle();
    // Stops the test here if nothing was selected, since the next line dereferences the optional.
    ASSERT_TRUE(m_state->panes().selectedAgentId().has_value());
    EXPECT_EQ(listedAgent(*m_state, QStringLiteral("beta")).id, *m_state->panes().selectedAgentId());
    EXPECT_EQ(selectedRows(), QStringList {QStringLiteral("beta")}) << "the selection is drawn";

    QTest::keyClick(&list(), Qt::Key_Down);
    settle();
    EXPECT_EQ(selectedRows(), QStringList {QStringLiteral("gamma")});
    QTest::keyClick(&list(), Qt::Key_Down);
    settle();
    EXPECT_EQ(selectedRows(), QStringList {QStringLiteral("gamma")}) << "the last agent stays";
    // Two steps up from gamma: the first reaches beta, the second alpha.
    QTest::keyClick(&list(), Qt::Key_Up);
    QTest::keyClick(&list(), Qt::Key_Up);
    settle();
    EXPECT_EQ(selectedRows(), QStringList {QStringLiteral("alpha")}) << "headers are stepped over";

    // Starts from the Agents tab, so that finding Sessions afterwards proves the double click
    // switched it.
    m_state->window().setSidebarTab(SidebarTab::Agents);
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, rectOf(QStringLiteral("gamma")).center());
    finishLaunches();
    settle();
    EXPECT_EQ(m_state->window().sidebarTab(), SidebarTab::Sessions);
    ASSERT_EQ(m_state->sessionTabs().activeSessions().size(), 1);
    EXPECT_EQ(m_state->sessionTabs().activeSessions().first().agentName, QStringLiteral("gamma"));
}

TEST_F(CatalogueListViewTest, ADragOfAnAgentMovesItBeforeEachRowItComesOntoAndNothingElseMovesIt)
{
    // The MIME data is made through the same reorder list as the sidebar's agents, so it carries
    // gamma's id in the form the list expects.
    const ItemReorderList reorder = SidebarReorderLists::agents(m_state->catalogues(), *sidebar);
    const QUuid gamma = listedAgent(*m_state, QStringLiteral("gamma")).id;
    const std::unique_ptr<QMimeData> data(ItemReorderDrag::mimeData(gamma, reorder));
    // The events the window system sends while the drag comes onto the list and moves over it; each
    // says whether the list took the drag.
    const auto enter = [this](const QMimeData* carried, const QString& over) {
        QDragEnterEvent event(rectOf(over).center(), Qt::MoveAction, carried, Qt::LeftButton, Qt::NoModifier);
        // Qt events start out accepted. Ignoring the event first means that a true result can only
        // come from a handler that accepted it.
        event.ignore();
        QApplication::sendEvent(list().viewport(), &event);
        return event.isAccepted();
    };
    const auto pass = [this](const QMimeData* carried, const QString& over) {
        QDragMoveEvent event(rectOf(over).center(), Qt::MoveAction, carried, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QApplication::sendEvent(list().viewport(), &event);
        return event.isAccepted();
    };

    EXPECT_FALSE(enter(data.get(), QStringLiteral("alpha"))) << "a drag the list does not remember";
    EXPECT_EQ(order(), (QStringList {"alpha", "beta", "gamma"}));
    QMimeData text;
    text.setText(QStringLiteral("gamma"));
    // From here the sidebar remembers the drag, so the refusal below is due to the plain text
    // alone. A drag needs both the remembered id and matching data.
    sidebar->setDraggedAgentId(gamma);
    EXPECT_FALSE(enter(&text, QStringLiteral("alpha"))) << "text from elsewhere";

    // Entering is enough to move the agent: gamma goes before alpha, turning alpha, beta, gamma
    // into gamma, alpha, beta.
    EXPECT_TRUE(enter(data.get(), QStringLiteral("alpha")));
    EXPECT_EQ(order(), (QStringList {"gamma", "alpha", "beta"}));
    // The rows have changed places, and the next rectangles must come from the new layout.
    settle();
    EXPECT_TRUE(pass(data.get(), QStringLiteral("gamma")));
    EXPECT_TRUE(pass(data.get(), QStringLiteral("gamma")));
    EXPECT_EQ(order(), (QStringList {"gamma", "alpha", "beta"})) << "its own row moves nothing";
    // Gamma is taken out and put before beta, which leaves alpha, gamma, beta.
    EXPECT_TRUE(pass(data.get(), QStringLiteral("beta")));
    EXPECT_EQ(order(), (QStringList {"alpha", "gamma", "beta"}));
    settle();

    // By now gamma lies under the pointer, so the drop has no move left to make and only clears
    // the remembered id.
    QDropEvent drop(rectOf(QStringLiteral("gamma")).center(), Qt::MoveAction, data.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &drop);
    EXPECT_FALSE(sidebar->draggedAgentId().has_value()) << "the drop ends the drag";
}

TEST_F(CatalogueListViewTest, TheRowsFollowTheLanguageAndAHeaderButtonReloads)
{
    L10nEnvironment::set(tab.get(), L10n {AppLanguage::Ja});
    settle();
    const QList<CatalogueListModel::Group> groups = tab->groups();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().header.shownTitle(), QString::fromUtf8("ユーザー（グローバル）"));

    // Written after the store has loaded, so the header's reload button has something new to find.
    writeHomeFile(QStringLiteral(".claude/agents/delta.md"), "---\nname: delta\ndescription: Does delta\n---\nPrompt.\n");
    // Stays -1 if there is no header, which the assertion below catches before it is used as an
    // index.
    int header = -1;
    for (int index = 0; index < list().listModel().rowCount(); ++index) {
        if (list().listModel().row(index).kind == CatalogueListRow::Kind::GroupHeader)
            header = index;
    }
    ASSERT_GE(header, 0);
    // This refers to a row inside the model, so it is used only before the click that reloads the
    // list.
    const CatalogueListRow& row = list().listModel().row(header);
    const QRect reload = CatalogueListDelegate::buttonRect(row, list().rowRect(header), CatalogueListRow::Button::Reload);
    ASSERT_FALSE(reload.isEmpty()) << "the home scope gives the user's group the buttons";
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, reload.center());
    settle();
    // Delta takes its place by name between beta and gamma, and is not appended at the end.
    EXPECT_EQ(order(), (QStringList {"alpha", "beta", "delta", "gamma"}));
    EXPECT_EQ(tab->groups().first().rows.size(), 4);
}
