/*
 * Checks the rules behind the session lists and the sidebar without building any widget: the order
 * of open sessions, which closed ones appear in the history, status words, tab shortcuts, preset
 * details, tab order and time formats. The helpers make sessions and records with start times
 * counted from one fixed moment, so results do not depend on the clock. Each test passes plain
 * values to a function and compares what comes back, often through a table of cases, and no state
 * is carried from one test to the next.
 */
#include "language/LocaleTime.h"
#include "sessions/SessionListOrder.h"
#include "lists/SessionStatusText.h"
#include "commands/TabShortcutKeys.h"
#include "TempHomeTest.h"
#include "sessions/SessionPresetRowView.h"
#include "lists/SidebarTabPicker.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kBase(QDate(2025, 3, 12), QTime(9, 0));

// The start is given in minutes after the base time, so session("b", 5) starts at 09:05. The
// default agent id is evaluated at each call, which gives every session made without one an agent
// of its own.
AgentSession session(const QString& name, int startedMinute, QUuid agentId = QUuid::createUuid())
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = agentId;
    session.agentName = name;
    session.startedAt = kBase.addSecs(startedMinute * 60);
    return session;
}

AgentSession shell(int startedMinute)
{
    AgentSession shell = session(QStringLiteral("bash"), startedMinute);
    shell.shellType = ShellType::Bash;
    return shell;
}

QStringList names(const QList<AgentSession>& sessions)
{
    QStringList result;
    for (const AgentSession& session : sessions)
        result.append(session.agentName);
    return result;
}

// Without a resume id the record stands for a session that cannot be resumed and so has no place
// in the history.
SessionRecord record(const QUuid& id, std::optional<QString> resumeId)
{
    SessionRecord record;
    record.id = id;
    record.agentName = QStringLiteral("writer");
    record.startedAt = kBase;
    record.claudeResumeId = resumeId;
    return record;
}

}  // namespace

class SessionListLogicTest : public TempHomeTest {};

TEST_F(SessionListLogicTest, SortedSessionsLeaveShellsOutAndPutTheLatestActivityFirst)
{
    const AgentSession a = session("a", 1);
    const AgentSession b = session("b", 5);
    const AgentSession c = session("c", 3);
    const AgentSession d = session("d", 3);
    // The shell has the latest start of all, so it would come first if shells were not left out.
    const QList<AgentSession> open {a, shell(9), b, c, d};

    // Without interactions, the start decides; c and d started together and keep their tab order.
    EXPECT_EQ(names(SessionListOrder::sortedSessions(open, {})), (QStringList {"b", "c", "d", "a"}));

    // A new interaction wins over a later start; equal times still keep the tab order.
    const QHash<QUuid, QDateTime> interactions {{a.id, kBase.addSecs(600)}, {d.id, kBase.addSecs(300)},
                                                {c.id, kBase.addSecs(300)}};
    // With its interaction a counts as 09:10 and comes first. The interactions of c and d fall at
    // 09:05, exactly when b started, so these three are equal and stay in tab order: b, c, d. The
    // hash names d before c to show that its own order plays no part.
    EXPECT_EQ(names(SessionListOrder::sortedSessions(open, interactions)), (QStringList {"a", "b", "c", "d"}));

    EXPECT_TRUE(SessionListOrder::sortedSessions({shell(1), shell(2)}, {}).isEmpty());
}

TEST_F(SessionListLogicTest, HistoryListsTheFirstTwentyResumableRecordsOfClosedSessions)
{
    const AgentSession stillOpen = session("open", 1);
    const AgentSession openShell = shell(2);
    // Three records that must be skipped come first: two whose sessions are still open and one
    // without a resume id. If they counted towards the limit, fewer resumable ones would be shown.
    QList<SessionRecord> records;
    records.append(record(stillOpen.id, QStringLiteral("resume-open")));
    records.append(record(openShell.id, QStringLiteral("resume-shell")));
    records.append(record(QUuid::createUuid(), std::nullopt));
    QList<QUuid> resumable;
    // Makes more records than the limit allows, so the list has to be cut, and remembers their ids
    // in order for the comparison.
    for (int index = 0; index < 25; ++index) {
        records.append(record(QUuid::createUuid(), QStringLiteral("resume-%1").arg(index)));
        resumable.append(records.last().id);
    }

    const QList<SessionRecord> shown = SessionListOrder::historyRecords({stillOpen, openShell}, records);
    // An assertion because the loop below uses the size of the result to index the expected ids.
    ASSERT_EQ(shown.size(), SessionListOrder::historyLimit);
    for (int index = 0; index < shown.size(); ++index)
        EXPECT_EQ(shown[index].id, resumable[index]);

    // Once the session is closed, its record is listed at its own place.
    const QList<SessionRecord> afterClose = SessionListOrder::historyRecords({}, records);
    // With no session open, the first two records move back to the front, the shell's included,
    // and push two later ones out, as the size stays at the limit.
    EXPECT_EQ(afterClose.first().id, stillOpen.id);
    EXPECT_EQ(afterClose[1].id, openShell.id);
    EXPECT_EQ(afterClose.size(), SessionListOrder::historyLimit);
}

TEST_F(SessionListLogicTest, StatusWordsInBothLanguages)
{
    const L10n japanese {AppLanguage::Ja};
    // The last two rows differ only in the argument to stopped(), which must not change the word
    // shown.
    const struct {
        AgentProcessStatus status;
        const char* english;
        const char* japanese;
    } cases[] = {
        {AgentProcessStatus::running(), "Thinking...", "考え中..."},
        {AgentProcessStatus::waitingForInput(), "Ready", "待機中"},
        {AgentProcessStatus::background(), "Background", "BG実行中"},
        {AgentProcessStatus::stopped(), "Stopped", "停止"},
        {AgentProcessStatus::stopped(256), "Stopped", "停止"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(sessionStatusText(entry.status, L10n()), QString::fromUtf8(entry.english));
        EXPECT_EQ(sessionStatusText(entry.status, japanese), QString::fromUtf8(entry.japanese));
    }
}

TEST_F(SessionListLogicTest, ShortcutNumbersCountEveryOpenTabUpToNine)
{
    QList<AgentSession> open;
    // Every third tab is a shell, at indexes 0, 3, 6 and 9. Shells count here, unlike in the
    // sorted list: index 4 has two shells before it and is still position 5.
    for (int index = 0; index < 10; ++index)
        open.append(index % 3 == 0 ? shell(index) : session(QStringLiteral("s%1").arg(index), index));
    EXPECT_EQ(TabShortcutKeys::position(open[0].id, open), 1);
    EXPECT_EQ(TabShortcutKeys::position(open[4].id, open), 5);
    EXPECT_EQ(TabShortcutKeys::position(open[8].id, open), 9);
    // The tenth tab has no number, and neither has a session that is not open; both give an empty
    // optional instead of zero.
    EXPECT_EQ(TabShortcutKeys::position(open[9].id, open), std::nullopt);
    EXPECT_EQ(TabShortcutKeys::position(QUuid::createUuid(), open), std::nullopt);
    // Alt, not Ctrl: a terminal keeps its control keys.
    EXPECT_EQ(TabShortcutKeys::sequence(3), QKeySequence(QStringLiteral("Alt+3")));
}

TEST_F(SessionListLogicTest, PresetSecondLine)
{
    SessionPreset plain;
    EXPECT_TRUE(SessionPresetRowView::detailTexts(plain).isEmpty());

    SessionPreset configured;
    configured.model = AgentModel::sonnet();
    configured.permissionMode = PermissionMode::BypassPermissions;
    configured.directory = QStringLiteral("~/work/app");
    EXPECT_EQ(SessionPresetRowView::detailTexts(configured),
              (QStringList {"Sonnet", "Bypass Permissions", "~/work/app"}));

    // Keeps the model, permission mode and folder of the copy, yet only the command is shown: a
    // raw command replaces all other details.
    SessionPreset command = configured;
    command.rawCommand = QStringLiteral("claude --model opus");
    EXPECT_EQ(SessionPresetRowView::detailTexts(command), QStringList {"claude --model opus"});

    const struct {
        PermissionMode mode;
        QStringList texts;
    } permissions[] = {
        {PermissionMode::AcceptEdits, {"Accept Edits"}},
        {PermissionMode::DontAsk, {"Don't Ask"}},
        {PermissionMode::Plan, {"Plan"}},
    };
    for (const auto& entry : permissions) {
        SessionPreset preset;
        preset.permissionMode = entry.mode;
        EXPECT_EQ(SessionPresetRowView::detailTexts(preset), entry.texts);
    }
}

TEST_F(SessionListLogicTest, TabOrderFromTheStoredSetting)
{
    using Tab = SidebarTab;
    // Names that match are taken in their stored order, then the missing tabs follow in default
    // order. Matching is exact, with no trimming: in "files, Sessions,Nope" the first has the
    // wrong case and the second a leading space, so nothing matches and the default order results.
    // Empty parts between commas are skipped.
    const struct {
        QString stored;
        QList<SidebarTab> order;
    } cases[] = {
        {"", {Tab::Sessions, Tab::Agents, Tab::Skills, Tab::Schedules, Tab::Files, Tab::Shells}},
        {"Files,Sessions", {Tab::Files, Tab::Sessions, Tab::Agents, Tab::Skills, Tab::Schedules, Tab::Shells}},
        {"files, Sessions,Nope", {Tab::Sessions, Tab::Agents, Tab::Skills, Tab::Schedules, Tab::Files, Tab::Shells}},
        {",,Skills,,", {Tab::Skills, Tab::Sessions, Tab::Agents, Tab::Schedules, Tab::Files, Tab::Shells}},
        {"Nope,Shells", {Tab::Shells, Tab::Sessions, Tab::Agents, Tab::Skills, Tab::Schedules, Tab::Files}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(SidebarTabPicker::allOrderedTabs(entry.stored), entry.order) << entry.stored.toStdString();
}

TEST_F(SessionListLogicTest, PromotingATabPutsItInTheLastShownSlotAndStoresAllSixNames)
{
    using Tab = SidebarTab;
    // The last shown slot is the fourth. With nothing stored, Shells is taken from the end and put
    // after Skills, which moves Schedules and Files back by one. In the second row Schedules moves
    // from fifth to fourth and Shells takes its old place.
    const struct {
        QString stored;
        SidebarTab promoted;
        QString written;
    } cases[] = {
        {"", Tab::Shells, "Sessions,Agents,Skills,Shells,Schedules,Files"},
        {"Sessions,Agents,Skills,Shells,Schedules,Files", Tab::Schedules,
         "Sessions,Agents,Skills,Schedules,Shells,Files"},
        // Unknown names go, missing tabs are written out.
        {"Nope,Shells", Tab::Files, "Shells,Sessions,Agents,Files,Skills,Schedules"},
        {"Files,Sessions", Tab::Schedules, "Files,Sessions,Agents,Schedules,Skills,Shells"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(SidebarTabPicker::storedForm(SidebarTabPicker::promotedOrder(entry.stored, entry.promoted)),
                  entry.written)
            << entry.stored.toStdString();
    }
}

TEST_F(SessionListLogicTest, TimesShowHourAndMinuteInTheLocalesOwnForm)
{
    // The 42 seconds are dropped, not rounded up to 15:08. Each call names its locale, so the
    // settings of the machine do not matter.
    const QTime time(15, 7, 42);
    EXPECT_EQ(LocaleTime::hourMinute(time, QLocale::c()), "15:07");
    EXPECT_EQ(LocaleTime::hourMinute(time, QLocale(QLocale::English, QLocale::UnitedStates)), "3:07 PM");
    EXPECT_EQ(LocaleTime::hourMinute(time, QLocale(QLocale::German, QLocale::Germany)), "15:07");
    EXPECT_EQ(LocaleTime::monthDayHourMinute(QDateTime(QDate(2025, 3, 9), time), QLocale::c()), "Mar 9 15:07");
    EXPECT_EQ(LocaleTime::monthDayHourMinute(QDateTime(QDate(2025, 12, 17), time), QLocale(QLocale::Japanese)),
              QStringLiteral("12月17日 15:07"));
}
