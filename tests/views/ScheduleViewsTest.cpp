/*
 * Drives the schedule screens against the fixture's store: the sheet that makes or edits a
 * schedule, the editor pane, and the sidebar tab with its rows, menu and dragging. A test puts its
 * files in place, starts the store, adds schedules through scheduleActions(), works a view by
 * widget calls or sent events, and reads the result back from state.schedules(). Edits are in the
 * store when the call returns, while launches and file writes are waited for with finishLaunches()
 * and finishWrites(). The tab's rows are read again after refresh().
 */
#include "AppStateFixture.h"
#include "PaintedListRow.h"
#include "PanesState.h"
#include "AgentSchedule.h"
#include "language/L10nEnvironment.h"
#include "ScheduleManager.h"
#include "ScheduleActions.h"
#include "ScheduleReader.h"
#include "schedules/NewScheduleSheet.h"
#include "schedules/ScheduleEditorView.h"
#include "schedules/ScheduleGroups.h"
#include "schedules/ScheduleLook.h"
#include "schedules/ScheduleListView.h"
#include "schedules/ScheduleSection.h"
#include "schedules/SchedulesTabView.h"
#include "controls/ColorBar.h"
#include "theme/SymbolIcon.h"
#include "lists/ItemReorderDrag.h"
#include "lists/SidebarReorderLists.h"
#include "lists/SidebarState.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTextCursor>

namespace {

class ScheduleViewsTest : public AppStateFixture {
protected:
    // Root is the home folder or a project's folder. The tests call this before startStore(), so
    // the agent is there when the catalogue is first read.
    void writeAgent(const QString& root, const QString& name)
    {
        const QString path = root + QStringLiteral("/.claude/agents/") + name + QStringLiteral(".md");
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("---\nname: " + name + "\n---\nWork.\n").toUtf8());
    }

    // Leaves id, scope and project path at the type's own defaults. Tests look schedules up by the
    // id of the returned value, so they keep that value and rely on two calls giving different
    // ids.
    static AgentSchedule storedSchedule(const QString& agent)
    {
        AgentSchedule schedule;
        schedule.agentName = agent;
        schedule.prompt = QStringLiteral("Tidy up");
        schedule.scheduleType = ScheduleType::interval(45);
        schedule.isEnabled = true;
        schedule.createdAt = QDateTime::currentDateTimeUtc();
        return schedule;
    }
};

}  // namespace

TEST_F(ScheduleViewsTest, TheSheetTellsTwoAgentsOfOneNameApartAndTakesScopeFromTheChosenOne)
{
    const Project alpha = registerProject(QStringLiteral("work/alpha"));
    writeAgent(home(), QStringLiteral("worker"));
    writeAgent(alpha.folderPath(), QStringLiteral("worker"));
    AppState& state = startStore();
    ASSERT_EQ(state.catalogues().agents().size(), 2);

    NewScheduleSheet sheet(state.catalogues(), state.scope(), state.scheduleActions(), state.clock(), std::nullopt, std::nullopt);
    QComboBox* picker = sheet.agentPicker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_NE(picker->itemText(1), picker->itemText(2));
    int projectEntry = -1;
    for (int index = 1; index < picker->count(); ++index) {
        // The tooltip begins with the agent's place on disk, so the folder as a prefix finds the
        // project's worker whichever order the picker lists them in. The loop starts at 1 because
        // entry 0 stands for no agent.
        if (picker->itemData(index, Qt::ToolTipRole).toString().startsWith(alpha.folderPath()))
            projectEntry = index;
    }
    ASSERT_GT(projectEntry, 0);

    // A prompt of spaces and tabs is no prompt; one of line breaks is.
    sheet.promptEditor()->setPlainText(QStringLiteral(" \t "));
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
    sheet.promptEditor()->setPlainText(QStringLiteral("\n"));
    EXPECT_TRUE(sheet.confirmButton()->isEnabled());

    // Emitting activated stands in for a person's choice, as setting the index from code does not
    // send it. The test never sets scope or project path: the sheet derives both from the chosen
    // agent.
    picker->activated(projectEntry);
    EXPECT_EQ(sheet.scope(), AgentScope::Project);
    EXPECT_EQ(sheet.resolvedProjectPath(), alpha.folderPath());
    picker->activated(projectEntry == 1 ? 2 : 1);
    EXPECT_EQ(sheet.scope(), AgentScope::User);
    EXPECT_FALSE(sheet.resolvedProjectPath().has_value());
    // The prompt still holds the line break that enabled the button above, so it is the return to
    // entry 0 that disables it here.
    picker->activated(0);
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());

    picker->activated(projectEntry);
    // The enum value serves as the index, which ties the picker's entries to the order of
    // ScheduleType::Kind. Going to Weekly and back has to keep the hour picked under Daily; no
    // minute is touched, so 7:00 is saved.
    sheet.kindPicker()->setCurrentIndex(int(ScheduleType::Kind::Daily));
    sheet.dailyHourPicker()->setCurrentIndex(7);
    sheet.kindPicker()->setCurrentIndex(int(ScheduleType::Kind::Weekly));
    sheet.kindPicker()->setCurrentIndex(int(ScheduleType::Kind::Daily));
    sheet.promptEditor()->setPlainText(QStringLiteral("Review"));
    sheet.save();
    ASSERT_EQ(state.schedules().schedules().size(), 1);
    const AgentSchedule saved = state.schedules().schedules().first();
    EXPECT_EQ(saved.scheduleType, ScheduleType::daily(7, 0));
    EXPECT_EQ(saved.agentFilePath(), alpha.folderPath() + QStringLiteral("/.claude/agents/worker.md"));
    // The store has the schedule once save() returns, but its file may still be pending, so
    // finishWrites() comes before the file checks. A project agent's schedule belongs in the
    // project's file, and the user's file must not appear at all.
    state.scheduleActions().finishWrites();
    EXPECT_TRUE(QFile::exists(ScheduleManager::projectSchedulesPath(alpha.folderPath())));
    EXPECT_FALSE(QFile::exists(ScheduleManager::userSchedulesPath()));
}

TEST_F(ScheduleViewsTest, EditsMergeIntoTheStoredScheduleAndSayWhenItIsGone)
{
    writeAgent(home(), QStringLiteral("worker"));
    AppState& state = startStore();
    const AgentSchedule schedule = storedSchedule(QStringLiteral("worker"));
    state.scheduleActions().addSchedule(schedule);

    // The sheet was opened before the schedule was switched off and ran elsewhere.
    NewScheduleSheet sheet(state.catalogues(), state.scope(), state.scheduleActions(), state.clock(), schedule, std::nullopt);
    EXPECT_EQ(sheet.intervalPicker()->currentText(), QStringLiteral("Every 45min"));
    // Both changes go past the open sheet, which still holds the enabled schedule without a run.
    // finishLaunches() lets the run end, so the copy taken next holds what it recorded.
    state.scheduleActions().setEnabled(schedule.id, false);
    state.scheduleActions().runNow(schedule.id);
    finishLaunches(state);
    const AgentSchedule ran = *state.schedules().schedule(schedule.id);
    sheet.promptEditor()->setPlainText(QStringLiteral("Tidy up more"));
    sheet.save();
    // Comparing whole schedules proves the merge: the expected value is the stored one with the
    // prompt replaced. Writing back the sheet's own copy would switch the schedule on again and
    // drop the trace of the run.
    AgentSchedule expected = ran;
    expected.prompt = QStringLiteral("Tidy up more");
    EXPECT_EQ(*state.schedules().schedule(schedule.id), expected);

    // The editor writes each edit at once, only its own field, and reloads no agent.
    state.navigation().showScheduleEditor(*state.schedules().schedule(schedule.id));
    ScheduleEditorView editor(state.panes(), state.schedules(), state.scheduleActions(), state.catalogues(), state.scope());
    ASSERT_FALSE(editor.isShowingEmptyState());
    EXPECT_EQ(editor.promptEditor()->toPlainText(), QStringLiteral("Tidy up more"));
    // The editor was opened on a disabled schedule, so isEnabled staying true after the next edit
    // shows that the editor's older copy was not written back. The cursor goes to the end because
    // insertPlainText() inserts where it stands.
    state.scheduleActions().setEnabled(schedule.id, true);
    editor.promptEditor()->moveCursor(QTextCursor::End);
    editor.promptEditor()->insertPlainText(QStringLiteral("!"));
    expected = *state.schedules().schedule(schedule.id);
    EXPECT_EQ(expected.prompt, QStringLiteral("Tidy up more!"));
    EXPECT_TRUE(expected.isEnabled);
    EXPECT_EQ(expected.scheduleType, ScheduleType::interval(45));
    editor.maxConcurrentBox()->setValue(4);
    EXPECT_EQ(state.schedules().schedule(schedule.id)->maxConcurrentSessions, 4);

    // With the schedule gone there is nothing to merge the edit into: the editor shows its notice,
    // and typing must not bring the schedule back.
    state.scheduleActions().deleteSchedule(schedule.id);
    editor.promptEditor()->insertPlainText(QStringLiteral("?"));
    EXPECT_TRUE(editor.isShowingDeletedNotice());
    EXPECT_TRUE(state.schedules().schedules().isEmpty());
}

TEST_F(ScheduleViewsTest, TheEditorListsTheNewestTwentyRunsOfItsScheduleOnly)
{
    AppState& state = startStore();
    AgentSchedule schedule = storedSchedule(QStringLiteral("nobody"));
    // A limit of 0 sessions leaves no room for a run, so each one is recorded as skipped.
    schedule.maxConcurrentSessions = 0;
    state.scheduleActions().addSchedule(schedule);
    const AgentSchedule other = storedSchedule(QStringLiteral("other"));
    state.scheduleActions().addSchedule(other);
    state.navigation().showScheduleEditor(schedule);
    ScheduleEditorView editor(state.panes(), state.schedules(), state.scheduleActions(), state.catalogues(), state.scope());
    EXPECT_TRUE(editor.historyTexts().isEmpty());
    for (int run = 0; run < 25; ++run) {
        state.scheduleActions().runNow(schedule.id);
        finishLaunches(state);
    }
    // The other schedule runs last, which makes its run the newest of 26. If rows were not picked
    // by schedule it would fall within the newest twenty. The limit cuts 25 own runs to 20, and
    // dividers stand between rows, hence 19.
    state.scheduleActions().runNow(other.id);
    finishLaunches(state);
    const QStringList rows = editor.historyTexts();
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(editor.historyDividerCount(), 19);
    for (const QString& row : rows)
        EXPECT_TRUE(row.endsWith(QStringLiteral("skipped"))) << row.toStdString();
}

TEST_F(ScheduleViewsTest, TheTabShowsItsEmptyStateOnlyWhenNothingLocalOrCloudIsThere)
{
    AppState& state = startStore();
    SidebarState sidebar(state.clock(), state.sessionActions());
    SchedulesTabView tab(state.schedules(), state.scheduleActions(), state.catalogues(), state.scope(), state.navigation(), state.clock(), sidebar);
    EXPECT_TRUE(tab.isShowingEmptyState());

    // A cloud section with an error to show keeps the list (and its reload button) on screen.
    bool cloudEmpty = false;
    // The callback answers whether the cloud section is empty. The answer counts as soon as the
    // section is set, but flipping the captured flag tells the tab nothing, which is why refresh()
    // follows the change.
    tab.setCloudSection(new QWidget, [&cloudEmpty] { return cloudEmpty; });
    EXPECT_FALSE(tab.isShowingEmptyState());
    cloudEmpty = true;
    tab.refresh();
    EXPECT_TRUE(tab.isShowingEmptyState());

    state.scheduleActions().addSchedule(storedSchedule(QStringLiteral("worker")));
    tab.refresh();
    EXPECT_FALSE(tab.isShowingEmptyState());
    ASSERT_EQ(tab.sections().size(), 1);
    EXPECT_EQ(tab.sections().first()->title(), QStringLiteral("USER (GLOBAL)"));
    const ScheduleListView* rows = tab.sections().first()->list();
    ASSERT_EQ(rows->rowCount(), 1);
    // No agent file was written in this test, so the bar has to show the colour that agentColor()
    // gives when no agent is listed.
    EXPECT_EQ(rows->barColor(0), ScheduleLook::agentColor({}, QString()));
    EXPECT_TRUE(rows->disabledBadgeText(0).isEmpty());
}

TEST(ScheduleGroupsTest, ProjectsOfOneNameStayApartInTheOrderOfTheirFolders)
{
    const auto project = [](const QString& folder) {
        return Project {QUuid::createUuid(), QStringLiteral("app"), Project::directoryUrl(folder), QDateTime()};
    };
    const QList<Project> projects {project(QStringLiteral("/work/b/app")), project(QStringLiteral("/work/a/app"))};
    const auto scheduleIn = [](const std::optional<QString>& folder) {
        AgentSchedule schedule;
        schedule.scope = folder ? AgentScope::Project : AgentScope::User;
        schedule.projectPath = folder;
        return schedule;
    };
    AgentSchedule cloud;
    cloud.scope = AgentScope::Cloud;
    // Five schedules make four groups, as the cloud one is left out. The registered projects come
    // first, ordered by folder although b is passed before a; then the folder without a registered
    // project, titled by its last part, tool; then the user's group with an empty key. Sorting by
    // path alone would have put /elsewhere ahead of /work.
    const QList<ScheduleGroup> groups = ScheduleGroups::make(
        {scheduleIn(std::nullopt), scheduleIn(QStringLiteral("/elsewhere/tool")), scheduleIn(QStringLiteral("/work/b/app")),
         scheduleIn(QStringLiteral("/work/a/app")), cloud},
        projects, QStringLiteral("User (Global)"));
    QStringList keys;
    for (const ScheduleGroup& group : groups)
        keys.append(group.key + QLatin1Char('=') + group.title);
    EXPECT_EQ(keys, QStringList({QStringLiteral("/work/a/app=app"), QStringLiteral("/work/b/app=app"),
                                 QStringLiteral("/elsewhere/tool=tool"), QStringLiteral("=User (Global)")}));
}

TEST_F(ScheduleViewsTest, EverySymbolOfTheScheduleViewsIsBundledAndDrawnInTheAskedColour)
{
    QStringList symbols;
    for (const ScheduleType::Kind kind : {ScheduleType::Kind::Interval, ScheduleType::Kind::Daily, ScheduleType::Kind::Weekly})
        symbols.append(ScheduleLook::kindSymbol(kind));
    symbols << QStringLiteral("clock.badge.plus") << QStringLiteral("forward.fill") << QStringLiteral("xmark.circle.fill")
            << QStringLiteral("checkmark.circle.fill") << QStringLiteral("pause.circle.fill") << QStringLiteral("bolt.fill");
    const QColor colour(0x12, 0x80, 0xE0);
    for (const QString& symbol : symbols) {
        ASSERT_TRUE(SymbolIcon::isBundled(symbol)) << symbol.toStdString();
        const QImage image = SymbolIcon::tinted(symbol, colour, 24).toImage();
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Pixels on the edge of a stroke are partly transparent and their colour may be
                // rounded, so the colour is compared on fully opaque ones alone.
                if (pixel.alpha() == 255) {
                    ++drawn;
                    EXPECT_EQ(pixel.rgb(), colour.rgb()) << symbol.toStdString();
                }
            }
        }
        // Without a lower bound a blank picture would pass, as the loop would have compared
        // nothing. At 24 by 24 there are 576 pixels, and more than 40 must be solid.
        EXPECT_GT(drawn, 40) << symbol.toStdString();
    }
}

TEST_F(ScheduleViewsTest, TheEditorSpeaksInWordsAndSymbolsAndKeepsSaveAndRevertAtHand)
{
    writeAgent(home(), QStringLiteral("worker"));
    AppState& state = startStore();
    AgentSchedule schedule = storedSchedule(QStringLiteral("worker"));
    schedule.isEnabled = false;
    state.scheduleActions().addSchedule(schedule);
    state.navigation().showScheduleEditor(schedule);
    ScheduleEditorView editor(state.panes(), state.schedules(), state.scheduleActions(), state.catalogues(), state.scope());
    ASSERT_FALSE(editor.isShowingEmptyState());
    // Every edit is stored as it is made: there is nothing unsaved for the buttons to wait for.
    EXPECT_TRUE(editor.saveButton()->isEnabled());
    EXPECT_TRUE(editor.revertButton()->isEnabled());
    EXPECT_EQ(editor.enableButton()->text(), QStringLiteral("Enable"));
    for (const QLabel* label : editor.findChildren<QLabel*>()) {
        for (const QChar character : label->text())
            EXPECT_LT(character.unicode(), 0x2000) << "a symbol font character in " << label->text().toStdString();
    }
    // The editor is never shown, so isVisible() would be false for its children; isVisibleTo()
    // asks whether the bar would appear if the editor did.
    ASSERT_TRUE(editor.barColor()->isVisibleTo(&editor));
    EXPECT_EQ(editor.barColor()->color(), ScheduleLook::agentColor(state.catalogues().agents(), QStringLiteral("worker")));

    // An edit is stored at once; Revert only closes the editor, undoing nothing.
    editor.promptEditor()->moveCursor(QTextCursor::End);
    editor.promptEditor()->insertPlainText(QStringLiteral("!"));
    editor.revertButton()->click();
    EXPECT_TRUE(editor.isShowingEmptyState());
    state.navigation().showScheduleEditor(*state.schedules().schedule(schedule.id));
    EXPECT_TRUE(editor.saveButton()->isEnabled());
    EXPECT_EQ(state.schedules().schedule(schedule.id)->prompt, QStringLiteral("Tidy up!"));

    state.scheduleActions().deleteSchedule(schedule.id);
    // No file defines an agent called nobody, so there is no colour to show and the bar is hidden.
    const AgentSchedule unlisted = storedSchedule(QStringLiteral("nobody"));
    state.scheduleActions().addSchedule(unlisted);
    state.navigation().showScheduleEditor(unlisted);
    EXPECT_FALSE(editor.barColor()->isVisibleTo(&editor)) << "no colour for an agent that is not listed";
}

TEST_F(ScheduleViewsTest, ARowOpensItsScheduleOnAClickNotOnThePressThatMayStartADrag)
{
    AppState& state = startStore();
    SidebarState sidebar(state.clock(), state.sessionActions());
    const AgentSchedule schedule = storedSchedule(QStringLiteral("worker"));
    state.scheduleActions().addSchedule(schedule);
    SchedulesTabView tab(state.schedules(), state.scheduleActions(), state.catalogues(), state.scope(), state.navigation(), state.clock(), sidebar);
    tab.resize(280, 400);
    ASSERT_EQ(tab.sections().size(), 1);
    ScheduleListView* rows = tab.sections().first()->list();
    const QRect row = rows->rowRect(0);
    const QImage plain = rows->grabRow(0).toImage();

    QTest::mousePress(rows->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_FALSE(state.panes().editingSchedule().has_value()) << "a press alone opens nothing";
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(state.panes().editingSchedule().has_value());
    EXPECT_EQ(state.panes().editingSchedule()->id, schedule.id);
    EXPECT_TRUE(rows->isRowSelected(0));
    const QPoint empty(row.width() - 4, row.height() / 2);
    EXPECT_NE(rows->grabRow(0).toImage().pixelColor(empty), plain.pixelColor(empty)) << "the selected row is tinted";
    EXPECT_EQ(paintedListRow(*rows, 0, QStyle::State_MouseOver), paintedListRow(*rows, 0, QStyle::State_None))
        << "a hovered row is drawn as any other";
}

TEST_F(ScheduleViewsTest, ARowsMenuActsOnItsOwnScheduleAndTheRowShowsTheChange)
{
    AppState& state = startStore();
    SidebarState sidebar(state.clock(), state.sessionActions());
    const AgentSchedule first = storedSchedule(QStringLiteral("first"));
    const AgentSchedule second = storedSchedule(QStringLiteral("second"));
    state.scheduleActions().addSchedule(first);
    state.scheduleActions().addSchedule(second);
    SchedulesTabView tab(state.schedules(), state.scheduleActions(), state.catalogues(), state.scope(), state.navigation(), state.clock(), sidebar);
    tab.resize(280, 400);
    ScheduleListView* rows = tab.sections().first()->list();
    ASSERT_EQ(rows->rowCount(), 2);

    const QPoint onSecond = rows->rowRect(1).center();
    // The event carries the position twice: in the viewport's coordinates to find the row, and in
    // global ones to place the menu. The menu has to open without a loop of its own, or
    // sendEvent() would not return until it closed.
    QContextMenuEvent click(QContextMenuEvent::Mouse, onSecond, rows->viewport()->mapToGlobal(onSecond));
    QApplication::sendEvent(rows->viewport(), &click);
    auto* menu = rows->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    // Separators are actions too and give an empty text, so they count in the indices used below:
    // 2 is Disable and 3 is Edit.
    for (QAction* action : menu->actions())
        offered << action->text();
    EXPECT_EQ(offered, (QStringList {QStringLiteral("Run Now"), QString(), QStringLiteral("Disable"), QStringLiteral("Edit"),
                                     QStringLiteral("Duplicate"), QString(), QStringLiteral("Delete")}));
    menu->actions().at(2)->trigger();
    EXPECT_FALSE(state.schedules().schedule(second.id)->isEnabled);
    EXPECT_TRUE(state.schedules().schedule(first.id)->isEnabled);
    tab.refresh();
    EXPECT_EQ(rows->disabledBadgeText(1), QStringLiteral("Disabled")) << "the row shows the change";
    menu->actions().at(3)->trigger();
    ASSERT_TRUE(sidebar.scheduleToEdit().has_value());
    EXPECT_EQ(sidebar.scheduleToEdit()->id, second.id);
    menu->close();
}

TEST_F(ScheduleViewsTest, AScheduleDraggedOntoAnotherRowMovesBeforeItAndThePressOpensNothing)
{
    AppState& state = startStore();
    SidebarState sidebar(state.clock(), state.sessionActions());
    QList<QUuid> ids;
    for (const QString& agent : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        const AgentSchedule schedule = storedSchedule(agent);
        state.scheduleActions().addSchedule(schedule);
        ids << schedule.id;
    }
    SchedulesTabView tab(state.schedules(), state.scheduleActions(), state.catalogues(), state.scope(), state.navigation(), state.clock(), sidebar);
    tab.resize(280, 400);
    ScheduleListView* rows = tab.sections().first()->list();
    // Reads the store and not the list, so a move shows here before the tab is refreshed.
    const auto order = [&state] {
        QStringList names;
        for (const AgentSchedule& schedule : state.schedules().schedules())
            names << schedule.agentName;
        return names;
    };

    // The test platform ends every drag at once; the drag forgets the one a lost drag left behind.
    sidebar.setDraggedScheduleId(ids.at(0));
    const QPoint onC = rows->rowRect(2).center();
    QMouseEvent press(QEvent::MouseButtonPress, onC, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &press);
    // The move covers four times the distance at which Qt counts a press as a drag, 40 pixels for
    // a distance of 10. A move event names no button of its own but still reports the left one as
    // held, as it would be in a real drag.
    QMouseEvent move(QEvent::MouseMove, onC - QPoint(0, 4 * QApplication::startDragDistance()), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, onC, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &release);
    EXPECT_FALSE(sidebar.draggedScheduleId().has_value());
    EXPECT_FALSE(state.panes().editingSchedule().has_value()) << "a drag is no click";

    const ItemReorderList list = SidebarReorderLists::schedules(state.scheduleActions(), sidebar);
    // Drag events only point to their data, so the test owns it and keeps it alive until the drop
    // is handled.
    const std::unique_ptr<QMimeData> data(ItemReorderDrag::mimeData(ids.at(2), list));
    sidebar.setDraggedScheduleId(ids.at(2));
    QMimeData text;
    text.setText(ids.at(2).toString());
    QDragEnterEvent foreign(rows->rowRect(0).center(), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &foreign);
    EXPECT_FALSE(foreign.isAccepted()) << "only this list's own drags";
    QDragEnterEvent enter(rows->rowRect(0).center(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The order changes on entering, before any drop: with a, b, c stored and c dragged over the
    // first row, c goes before a. The drop that follows ends the drag and leaves c first.
    EXPECT_EQ(order(), (QStringList {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    QDropEvent drop(rows->rowRect(0).center(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(sidebar.draggedScheduleId().has_value()) << "the drop ends the drag";
    tab.refresh();
    EXPECT_EQ(rows->schedule(0).agentName, QStringLiteral("c")) << "the list shows the new order";
}
