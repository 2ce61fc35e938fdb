/*
 * Checks which change signals the trigger list model sends when the state behind it is given a new
 * list. The same ids in the same order become dataChanged for the row that differs, a list that
 * grew at its end becomes rowsInserted, and a shorter, reordered one a reset. The test walks one
 * model through these in turn, so each step starts from the list the step before left.
 */
#include "AppStateFixture.h"
#include "CloudTriggerListModel.h"
#include "CloudTriggerState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

class CloudTriggerListModelTest : public AppStateFixture {
protected:
    // The schedule is fixed to Monday to Friday at 9, which the model has to show as "Weekdays at
    // 09:00 UTC".
    static CloudTrigger trigger(const QString& id, bool enabled = true)
    {
        CloudTrigger made;
        made.id = id;
        made.name = QStringLiteral("Trigger ") + id;
        made.cronExpression = QStringLiteral("0 9 * * 1-5");
        made.enabled = enabled;
        return made;
    }

    static QStringList idsOf(const CloudTriggerListModel& model)
    {
        QStringList ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids << model.data(model.index(row), CloudTriggerListModel::IdRole).toString();
        return ids;
    }
};

TEST_F(CloudTriggerListModelTest, ChangedTriggersChangeTheirRowsAddedOnesAreInsertedAndAnyOtherListIsShownAnew)
{
    AppState state(m_clock);
    CloudTriggerState& triggers = state.cloudTriggers();
    triggers.setTriggers({trigger(QStringLiteral("a")), trigger(QStringLiteral("b")), trigger(QStringLiteral("c"))});
    CloudTriggerListModel model(triggers);
    EXPECT_EQ(idsOf(model), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("Trigger a"));
    EXPECT_EQ(model.data(model.index(0), CloudTriggerListModel::ScheduleTextRole).toString(),
              QStringLiteral("Weekdays at 09:00 UTC"));
    EXPECT_FALSE(model.data(model.index(0), CloudTriggerListModel::BadgeTextRole).isValid()) << "no model, no badge";

    // Attached after the model was filled, so the spies count only what the later lists cause.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    triggers.setTriggers({trigger(QStringLiteral("a")), trigger(QStringLiteral("b"), false), trigger(QStringLiteral("c"))});
    // Only b differs, in its enabled flag, so one signal covers the range from row 1 to row 1.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), 1);
    EXPECT_FALSE(model.data(model.index(1), CloudTriggerListModel::EnabledRole).toBool());

    triggers.setTriggers({trigger(QStringLiteral("a")), trigger(QStringLiteral("b"), false), trigger(QStringLiteral("c")),
                          trigger(QStringLiteral("d"))});
    ASSERT_EQ(inserted.size(), 1);
    // Arguments 1 and 2 are the first and last new row; one trigger added behind three gives 3 and
    // 3.
    EXPECT_EQ(inserted.first().at(1).toInt(), 3);
    EXPECT_EQ(inserted.first().at(2).toInt(), 3);
    EXPECT_EQ(model.rowOf(QStringLiteral("d")), 3);
    EXPECT_TRUE(reset.isEmpty());

    triggers.setTriggers({trigger(QStringLiteral("c")), trigger(QStringLiteral("a"))});
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(idsOf(model), (QStringList {"c", "a"}));
    // A trigger that left the list has no row, which is told by -1.
    EXPECT_EQ(model.rowOf(QStringLiteral("b")), -1);
}
