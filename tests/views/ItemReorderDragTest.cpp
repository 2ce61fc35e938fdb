/*
 * Checks drag reordering of the session presets in the sidebar by sending Qt drag events straight
 * to row widgets. The fixture stores five presets, shows a sidebar over them, and compares three
 * views of their order: the store, the saved file and the rows on screen. A drag is described
 * twice, by the id remembered in the sidebar state and by the mime data, and a row takes it only
 * when both agree. The move is made when a row is entered, so a later drop just ends the drag. One
 * test starts from mouse events instead, to see the remembered id cleared.
 */
#include "AppStateFixture.h"
#include "SessionTabsState.h"
#include "PresetState.h"
#include "SessionPresetService.h"
#include "lists/ItemReorderDrag.h"
#include "sessions/SessionPresetRowView.h"
#include "sessions/SessionsTabView.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarState.h"
#include "sidebar/SidebarView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Handling one event can post another, so the queue is worked through a fixed three times and not
// just once.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The events the window system sends to a row while a drag passes over it; each says whether the row
// took the drag.
bool enter(QWidget* row, const QMimeData* data)
{
    QDragEnterEvent event(row->rect().center(), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that a true result can only come from a widget that accepted the event.
    event.ignore();
    QApplication::sendEvent(row, &event);
    return event.isAccepted();
}

bool hover(QWidget* row, const QMimeData* data)
{
    QDragMoveEvent event(row->rect().center(), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    // Qt delivers a move to the widget that last accepted an enter, whichever row is passed here.
    // With no such widget nothing is delivered and the result stays false.
    QApplication::sendEvent(row, &event);
    return event.isAccepted();
}

bool drop(QWidget* row, const QMimeData* data)
{
    QDropEvent event(row->rect().center(), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    // A drop follows the same route as a move, so it needs an accepted enter before it.
    QApplication::sendEvent(row, &event);
    return event.isAccepted();
}

}  // namespace

class ItemReorderDragTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        startStore();
        // The names double as starting positions: presets are kept in the order they were saved,
        // so "3" begins third.
        for (const char* name : {"1", "2", "3", "4", "5"}) {
            SessionPreset preset;
            preset.id = QUuid::createUuid();
            preset.name = name;
            m_state->presets().saveSessionPreset(preset);
        }
        sidebar = std::make_unique<SidebarView>(*m_state);
        sidebar->resize(260, 700);
        sidebar->show();
        // The tests look rows up on screen, so the list must have caught up with the store before
        // they start.
        settle();
    }
    void TearDown() override
    {
        // A test may end with a drag still entered on a row. Qt keeps that row as the drag's target
        // until a leave, and would hand the next test's drag events to it after it is deleted.
        QDragLeaveEvent leave;
        // Although addressed to the sidebar, the leave reaches the remembered row, because Qt
        // redirects it to the current drag target.
        QApplication::sendEvent(sidebar.get(), &leave);
        // The view was built on the store, so it goes before the base fixture takes that down.
        sidebar.reset();
        AppStateFixture::TearDown();
    }

    SidebarState& field() { return sidebar->sidebarState(); }
    ItemReorderList list() { return SidebarReorderLists::sessionPresets(m_state->presets(), field()); }

    // The preset row named `name` as the tab shows it now.
    SessionPresetRowView* row(const QString& name)
    {
        for (SessionPresetRowView* shown : sidebar->sessionsTab()->presetRows()) {
            if (shown->preset().name == name)
                return shown;
        }
        // The failure is recorded but the caller still gets null, and `idOf` dereferences it, so
        // names passed there must be on screen.
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }
    QUuid idOf(const QString& name) { return row(name)->preset().id; }

    QStringList storeOrder() const
    {
        QStringList names;
        for (const SessionPreset& preset : m_state->presets().sessionPresets())
            names << preset.name;
        return names;
    }
    static QStringList fileOrder()
    {
        QStringList names;
        // A fresh service reads the file again, so the result shows what was saved and not what
        // the store holds in memory.
        const QList<SessionPreset> presets = SessionPresetService().loadPresets().value().presets;
        for (const SessionPreset& preset : presets)
            names << preset.name;
        return names;
    }
    QStringList shownOrder()
    {
        QStringList names;
        for (SessionPresetRowView* shown : sidebar->sessionsTab()->presetRows())
            names << shown->preset().name;
        return names;
    }

    // What a drag of the named preset carries, started as its row starts one.
    std::unique_ptr<QMimeData> startDragging(const QString& name)
    {
        const QUuid id = idOf(name);
        field().setDraggedSessionPresetId(id);
        // No QDrag takes the data here, so the test owns it. It must outlive the events, which
        // hold only a pointer to it.
        return std::unique_ptr<QMimeData>(ItemReorderDrag::mimeData(id, list()));
    }

    std::unique_ptr<SidebarView> sidebar;
};

TEST_F(ItemReorderDragTest, EnteringAnotherRowMovesTheDraggedPresetBeforeItAndSavesAtOnce)
{
    const auto data = startDragging(QStringLiteral("3"));
    EXPECT_TRUE(enter(row(QStringLiteral("1")), data.get()));
    const QStringList moved {"3", "1", "2", "4", "5"};
    EXPECT_EQ(storeOrder(), moved);
    // Checked before `settle`, so a save left to the event loop would fail here.
    EXPECT_EQ(fileOrder(), moved) << "saved before any drop";
    settle();
    EXPECT_EQ(shownOrder(), moved);
    // The row is looked up by name again after the move. Preset 3 already stands before it, and
    // the row still takes the drag.
    EXPECT_TRUE(hover(row(QStringLiteral("1")), data.get()));

    EXPECT_TRUE(drop(row(QStringLiteral("1")), data.get()));
    EXPECT_FALSE(field().draggedSessionPresetId().has_value()) << "the drop ends the drag";
    EXPECT_EQ(storeOrder(), moved) << "the drop decides nothing";
}

TEST_F(ItemReorderDragTest, DraggingDownStopsJustBeforeTheRowEntered)
{
    const auto data = startDragging(QStringLiteral("1"));
    enter(row(QStringLiteral("1")), data.get());
    EXPECT_EQ(storeOrder(), (QStringList {"1", "2", "3", "4", "5"})) << "its own row";
    enter(row(QStringLiteral("2")), data.get());
    EXPECT_EQ(storeOrder(), (QStringList {"1", "2", "3", "4", "5"})) << "already just before the second";
    settle();
    // Entering 3 takes 1 out of 1 2 3 4 5 and puts it back before 3, giving 2 1 3 4 5. Entering 4
    // then gives 2 3 1 4 5.
    enter(row(QStringLiteral("3")), data.get());
    settle();
    enter(row(QStringLiteral("4")), data.get());
    EXPECT_EQ(storeOrder(), (QStringList {"2", "3", "1", "4", "5"}));
    settle();
    enter(row(QStringLiteral("5")), data.get());
    EXPECT_EQ(storeOrder(), (QStringList {"2", "3", "4", "1", "5"})) << "the last row gives second to last";
    EXPECT_EQ(fileOrder(), storeOrder());
}

TEST_F(ItemReorderDragTest, DragsThatAreNotThisListsOwnAreRefusedAndMoveNothing)
{
    const QStringList order {"1", "2", "3", "4", "5"};
    // The raw bytes are kept because a rewrite could change the file and still leave the order the
    // same.
    const QByteArray before = readBytes(SessionPresetService::filePath());

    // Text from another application, with and without a preset remembered as dragged.
    QMimeData text;
    // The text spells the id of a preset that exists, so it is refused for its format and not for
    // an unknown id.
    text.setText(idOf(QStringLiteral("3")).toString(QUuid::WithoutBraces).toUpper());
    EXPECT_FALSE(enter(row(QStringLiteral("1")), &text));
    field().setDraggedSessionPresetId(idOf(QStringLiteral("3")));
    EXPECT_FALSE(enter(row(QStringLiteral("1")), &text));
    EXPECT_FALSE(hover(row(QStringLiteral("1")), &text));
    EXPECT_FALSE(drop(row(QStringLiteral("1")), &text));
    EXPECT_EQ(storeOrder(), order);

    // A drag of this list that the list no longer remembers (it ended elsewhere), or that carries
    // another item than the one remembered.
    const std::unique_ptr<QMimeData> stale(ItemReorderDrag::mimeData(idOf(QStringLiteral("4")), list()));
    field().setDraggedSessionPresetId(std::nullopt);
    EXPECT_FALSE(enter(row(QStringLiteral("1")), stale.get()));
    // The data carries preset 4 while 3 is remembered, so the format is right and only the ids
    // disagree.
    field().setDraggedSessionPresetId(idOf(QStringLiteral("3")));
    EXPECT_FALSE(enter(row(QStringLiteral("1")), stale.get()));

    // Another list's drag of the same id.
    ItemReorderList other = list();
    // Only the mime type differs. Preset 3 is still remembered from above, so the ids match and
    // the type alone causes the refusal.
    other.mimeType = QStringLiteral("application/x-brindlow-other-list-id");
    const std::unique_ptr<QMimeData> foreign(ItemReorderDrag::mimeData(idOf(QStringLiteral("3")), other));
    EXPECT_FALSE(enter(row(QStringLiteral("1")), foreign.get()));

    EXPECT_EQ(storeOrder(), order);
    EXPECT_EQ(readBytes(SessionPresetService::filePath()), before) << "nothing rewritten";
}

TEST_F(ItemReorderDragTest, AnItemGoneFromTheStoreMidDragMovesNothingAndTheNextDragWorks)
{
    const auto data = startDragging(QStringLiteral("5"));
    m_state->presets().deleteSessionPreset(row(QStringLiteral("5"))->preset());
    settle();
    // The remembered id still matches the data, so the row takes the drag, but there is no preset
    // 5 left to move.
    EXPECT_TRUE(enter(row(QStringLiteral("1")), data.get()));
    EXPECT_EQ(storeOrder(), (QStringList {"1", "2", "3", "4"}));

    // No drop ended the first drag; starting the next one simply replaces the remembered id.
    const auto next = startDragging(QStringLiteral("4"));
    enter(row(QStringLiteral("1")), next.get());
    EXPECT_EQ(storeOrder(), (QStringList {"4", "1", "2", "3"}));
}

TEST_F(ItemReorderDragTest, ADragStartedOnARowIsForgottenWhenItEndsAnywhere)
{
    // Left over from a drag the list was never told the end of.
    field().setDraggedSessionPresetId(idOf(QStringLiteral("4")));

    // The test platform ends every drag at once, outside any row.
    SessionPresetRowView* dragged = row(QStringLiteral("2"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dragged, &press);
    // Four times the start distance is well past the point where a press becomes a drag. A move
    // names no button of its own and reports the held one separately.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10 + 4 * QApplication::startDragDistance()), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dragged, &move);

    // Empty rules out both the leftover 4 and the 2 just dragged.
    EXPECT_FALSE(field().draggedSessionPresetId().has_value());
    EXPECT_EQ(storeOrder(), (QStringList {"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(m_state->sessionTabs().activeSessions().isEmpty()) << "a drag is no click";
}
