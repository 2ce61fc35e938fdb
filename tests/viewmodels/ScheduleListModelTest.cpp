/*
 * Checks when ScheduleListModel updates single rows and when it resets. A list with the same
 * schedules in the same order yields dataChanged for the rows that differ, a list with other rows
 * yields a reset, and a signal from the schedule manager refreshes one role.
 */
#include "AppStateFixture.h"
#include "ScheduleListModel.h"
#include "ScheduleManager.h"
#include "ScheduleReader.h"
#include "StoreServices.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

class ScheduleListModelTest : public AppStateFixture {
protected:
    // Leaves the id as AgentSchedule makes it, so schedules differ here by name and by whatever
    // that default gives.
    static AgentSchedule schedule(const QString& agent)
    {
        AgentSchedule made;
        made.agentName = agent;
        made.prompt = QStringLiteral("Tidy up");
        made.scheduleType = ScheduleType::interval(45);
        made.isEnabled = true;
        return made;
    }
};

TEST_F(ScheduleListModelTest, TheSameSchedulesChangeOnlyTheirRowsAndOthersAreShownAnew)
{
    AppState state(m_clock);
    ScheduleListModel model(state.schedules());
    const QList<AgentSchedule> listed {schedule(QStringLiteral("a")), schedule(QStringLiteral("b")),
                                       schedule(QStringLiteral("c"))};
    model.setSchedules(listed);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1)).toString(), QStringLiteral("b"));
    EXPECT_EQ(model.data(model.index(1), ScheduleListModel::IdRole).toUuid(), listed.at(1).id);
    EXPECT_EQ(model.data(model.index(1), ScheduleListModel::LiveSessionCountRole).toInt(), 0);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setSchedules(listed);
    EXPECT_TRUE(changed.isEmpty()) << "nothing changed";
    // The copy keeps the ids, so row 2 can be matched with its earlier self and reported alone.
    QList<AgentSchedule> edited = listed;
    edited[2].isEnabled = false;
    model.setSchedules(edited);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 2);
    EXPECT_FALSE(model.data(model.index(2), ScheduleListModel::EnabledRole).toBool());
    EXPECT_TRUE(reset.isEmpty());

    // Emitted by hand with no session started: the signal alone triggers the update. Argument 2 of
    // dataChanged is the list of roles.
    emit state.services().scheduleManager().liveSessionsChanged();
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.last().at(2).value<QVector<int>>(), QVector<int> {ScheduleListModel::LiveSessionCountRole});

    // Two of the three schedules in another order no longer match row by row, so the list is
    // replaced in one reset and "c" goes from row 2 to row 0.
    model.setSchedules({edited.at(2), edited.at(0)});
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("c"));
}
