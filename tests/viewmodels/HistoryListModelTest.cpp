/*
 * Checks the list model that shows finished sessions. Records enter through the history service,
 * the model reads them from the state's history, and its filter decides which become rows. Changes
 * go through SessionActions, and the model follows them at once, without events being run. The
 * tests watch both the rows and the number of model resets, since a needless reset costs a view
 * its selection and scroll position.
 */
#include "AppStateFixture.h"
#include "HistoryListModel.h"
#include "SessionActions.h"
#include "SessionHistoryReader.h"
#include "SessionHistoryService.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

class HistoryListModelTest : public AppStateFixture {
protected:
    // A finished record of a session in `folder`, resumable when given an id.
    static SessionRecord addRecord(AppState& state, const QString& name, const QString& folder,
                                   const std::optional<QString>& resumeId, const QDateTime& endedAt)
    {
        AgentSession session = makeSessionTab(PaneID::Primary, name);
        session.startedAt = endedAt;
        session.workingDirectory = folder;
        // Start comes before finalize, which finds the record by the session's id.
        state.sessionHistoryService().recordSessionStart(session);
        state.sessionHistoryService().finalizeSession(session.id, 0, resumeId, std::nullopt, endedAt);
        // Relies on records() keeping the newest record at the front, so this must be read before
        // another one is added.
        return state.sessionHistoryService().records().first();
    }

    static QStringList namesOf(const HistoryListModel& model)
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.data(model.index(row)).toString();
        return names;
    }
};

TEST_F(HistoryListModelTest, TheRowsAreTheFilteredRecordsNewestFirst)
{
    AppState state(m_clock);
    // Starts from an empty history, so the expected lists hold just the records added below.
    state.sessionActions().clearHistory();
    const QDateTime now = m_clock.now();
    // The three records share one time, so their order comes from the order of adding: the last
    // one added, "rewriter", leads.
    const SessionRecord reviewer = addRecord(state, QStringLiteral("reviewer"), QStringLiteral("/srv/a"), QStringLiteral("r-1"), now);
    const SessionRecord writer = addRecord(state, QStringLiteral("Writer"), QStringLiteral("/srv/b"), std::nullopt, now);
    const SessionRecord rewriter = addRecord(state, QStringLiteral("rewriter"), QStringLiteral("/srv/a"), QStringLiteral("r-3"), now);
    // Declared after the state it reads from, so it is destroyed first.
    HistoryListModel model(state.history());
    EXPECT_EQ(namesOf(model), (QStringList {"rewriter", "Writer", "reviewer"}));
    EXPECT_EQ(model.data(model.index(0), HistoryListModel::IdRole).toUuid(), rewriter.id);
    EXPECT_TRUE(model.data(model.index(0), HistoryListModel::ResumableRole).toBool());
    EXPECT_FALSE(model.data(model.index(1), HistoryListModel::ResumableRole).toBool());
    // With three records row 3 is just past the end, and data answers with an invalid variant.
    EXPECT_FALSE(model.data(model.index(3)).isValid());

    const struct {
        const char* what;
        // Given by position: the second field is the text to find, the third keeps resumable
        // records only, and the fourth lists ids to leave out. The first stays std::nullopt
        // throughout.
        HistoryListModel::Filter filter;
        QStringList expected;
    } cases[] = {
        {"everything", {}, {"rewriter", "Writer", "reviewer"}},
        {"name in any case", {std::nullopt, QStringLiteral("WRIT"), false, {}}, {"rewriter", "Writer"}},
        {"resumable only", {std::nullopt, QString(), true, {}}, {"rewriter", "reviewer"}},
        {"open tab left out", {std::nullopt, QString(), false, {writer.id}}, {"rewriter", "reviewer"}},
        {"nothing fits", {std::nullopt, QStringLiteral("nobody"), false, {}}, {}},
    };
    // One model goes through the cases in turn, so each filter has to replace the one before it
    // entirely. "WRIT" finds "Writer" at its start and "rewriter" in its middle, so the match
    // ignores case and position.
    for (const auto& c : cases) {
        model.setFilter(c.filter);
        EXPECT_EQ(namesOf(model), c.expected) << c.what;
    }
    // The last case leaves no rows while three records exist, so an empty list and an empty
    // history can be told apart.
    EXPECT_FALSE(model.historyIsEmpty()) << "the history holds records the filter hides";
}

TEST_F(HistoryListModelTest, TheListFollowsDeletesAndAnUnchangedFilterListsNothingAgain)
{
    AppState state(m_clock);
    state.sessionActions().clearHistory();
    const QDateTime now = m_clock.now();
    const SessionRecord first = addRecord(state, QStringLiteral("first"), QStringLiteral("/srv"), std::nullopt, now);
    addRecord(state, QStringLiteral("second"), QStringLiteral("/srv"), std::nullopt, now);
    HistoryListModel model(state.history());
    // Created after the model, so its first filling is not counted.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Setting an equal filter has to return without a reset.
    model.setFilter(model.filter());
    EXPECT_EQ(reset.count(), 0);

    state.sessionActions().deleteHistoryRecord(first.id);
    EXPECT_EQ(namesOf(model), QStringList {"second"});
    // One delete makes one reset; the list is not rebuilt twice for the same change.
    EXPECT_EQ(reset.count(), 1);

    state.sessionActions().clearHistory();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.historyIsEmpty());
    EXPECT_TRUE(state.sessionHistoryService().records().isEmpty());
}
