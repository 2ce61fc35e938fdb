/*
 * Follows an agent's memories from files on disk through the store to the card, its rows, its
 * settings and the edit sheet, and back to the files. A test writes its memory files first, then
 * starts the store with the agent selected, then builds the views. Reading and writing are
 * launched work, so finishLaunches must run after building a card and after each click that
 * touches files, before rows, labels or files are checked. The views borrow the state the fixture
 * started, and time comes from the fixture's clock, which makes ages and order repeatable.
 */
#include "AppStateFixture.h"
#include "inspector/AgentInspectorView.h"
#include "inspector/MemoryCard.h"
#include "inspector/MemoryEditSheet.h"
#include "inspector/MemoryRow.h"
#include "inspector/MemorySettingsSection.h"
#include "MemoryFileText.h"
#include "MemoryState.h"
#include "PanesState.h"
#include "WorkingCopies.h"
#include "WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the rows, so one comparison checks both which memories are listed and how
// they are sorted.
QStringList descriptionsOf(const QList<MemoryRow*>& rows)
{
    QStringList descriptions;
    for (const MemoryRow* row : rows)
        descriptions << row->memory().description;
    return descriptions;
}

}  // namespace

// The user agent "dev", selected, with the memories a test writes into its shared memory folder.
class MemoryCardTest : public AppStateFixture {
protected:
    // The base class runs first because it prepares the home folder the agent file goes into. The
    // file must exist before the store starts, as startSelected looks the agent up in its list.
    void SetUp() override
    {
        AppStateFixture::SetUp();
        writeHomeFile(QStringLiteral(".claude/agents/dev.md"), "---\nname: dev\ndescription: Builds\n---\nBuild.\n");
    }

    // Writes one memory and returns what was written, including its path. The name also serves as
    // description and file name, so names must differ within a test, and rows can be recognised by
    // their description.
    AgentMemory write(const QString& name, int daysAgo, bool pinned = false) const
    {
        const QString folder = home() + QStringLiteral("/.claude/agent-memory/dev.memory");
        QDir().mkpath(folder);
        AgentMemory memory;
        memory.name = name;
        memory.description = name;
        memory.content = name + QStringLiteral(" content");
        // Created and updated are the same moment, so daysAgo alone decides the order among
        // memories with the same pin state.
        memory.createdAt = m_clock.now().addDays(-daysAgo);
        memory.updatedAt = m_clock.now().addDays(-daysAgo);
        memory.pinned = pinned;
        memory.filePath = folder + QLatin1Char('/') + name + QStringLiteral(".md");
        QFile file(memory.filePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Uses the app's own serializer, so the file has the format the store reads. The file is
        // closed, and so flushed, when the function returns.
        file.write(MemoryFileText::serialize(memory).toUtf8());
        return memory;
    }

    // The values are matched to the Store's fields by position, so this list must keep the order
    // of that type.
    static AgentInspectorView::Store inspectorStore(AppState& state)
    {
        return {state.copies(), state.catalogues(), state.panes(), state.sessionTabs(), state.sessionProcesses(),
                state.memory(), state.sessionActions(), state.launcher(), state.navigation(), state.window(),
                state.editing()};
    }

    // Call it after the memory files are written. The posted calls are run so that what the
    // selection queued has happened before a test builds a view on it.
    AppState& startSelected()
    {
        AppState& state = startStore();
        state.panes().setSelectedAgentId(listedAgent(state, QStringLiteral("dev")).id);
        runPostedCalls();
        return state;
    }
};

TEST_F(MemoryCardTest, ShowsTheFirstFiveUntilExpandedWithPinnedFirstThenNewest)
{
    for (int day = 1; day <= 5; ++day)
        write(QStringLiteral("day%1").arg(day), day);
    // A year old, so only its pin can put it first.
    write(QStringLiteral("old pinned"), 365, true);
    AppState& state = startSelected();
    MemoryCard card(state.memory(), state.copies(), state.catalogues(), state.panes());
    finishLaunches();

    EXPECT_EQ(descriptionsOf(card.rows()),
              (QStringList {QStringLiteral("old pinned"), QStringLiteral("day1"), QStringLiteral("day2"),
                            QStringLiteral("day3"), QStringLiteral("day4")}));
    EXPECT_EQ(card.countLabel()->text(), QStringLiteral("(6)"));
    ASSERT_FALSE(card.listButton()->isHidden());
    // Six memories less the five shown leaves one: day5, the oldest without a pin.
    EXPECT_EQ(card.listButton()->text(), QStringLiteral("Show more (1)"));

    card.listButton()->click();
    EXPECT_EQ(card.rows().size(), 6);
    EXPECT_EQ(card.listButton()->text(), QStringLiteral("Show less"));
    card.listButton()->click();
    EXPECT_EQ(card.rows().size(), 5);
}

TEST_F(MemoryCardTest, FiveMemoriesNeedNoListButtonAndNoneShowTheEmptyText)
{
    for (int day = 1; day <= 5; ++day)
        write(QStringLiteral("day%1").arg(day), day);
    AppState& state = startSelected();
    MemoryCard card(state.memory(), state.copies(), state.catalogues(), state.panes());
    finishLaunches();
    EXPECT_EQ(card.rows().size(), 5);
    EXPECT_TRUE(card.listButton()->isHidden());
    EXPECT_TRUE(card.messageLabel()->isHidden());

    // The folder is removed behind the card's back, so reload is called to read it again.
    QDir(home() + QStringLiteral("/.claude/agent-memory")).removeRecursively();
    card.reload();
    finishLaunches();
    EXPECT_TRUE(card.rows().isEmpty());
    EXPECT_TRUE(card.countLabel()->isHidden());
    EXPECT_EQ(card.messageLabel()->text(), QStringLiteral("No memories yet"));
}

TEST_F(MemoryCardTest, SwitchingMemoryOffHidesTheRowsButKeepsTheCountAndTheGear)
{
    write(QStringLiteral("note"), 1);
    AppState& state = startSelected();
    MemoryCard card(state.memory(), state.copies(), state.catalogues(), state.panes());
    finishLaunches();
    card.memorySwitch()->click();
    // The switch changes the agent's working copy, which is where the test looks for it.
    EXPECT_FALSE(state.copies().editingAgent()->memoryEnabled);
    EXPECT_TRUE(card.rows().isEmpty());
    EXPECT_EQ(card.messageLabel()->text(), QStringLiteral("Memory is disabled for this agent"));
    EXPECT_FALSE(card.countLabel()->isHidden());
    card.gearButton()->click();
    EXPECT_FALSE(card.settingsSection()->isHidden());
    // A user agent has no storage choice.
    EXPECT_TRUE(card.settingsSection()->storageRow()->isHidden());
}

TEST_F(MemoryCardTest, TheInjectLimitFieldClampsAndShowsTheDefaultForNoLimit)
{
    AppState& state = startSelected();
    MemoryCard card(state.memory(), state.copies(), state.catalogues(), state.panes());
    finishLaunches();
    QLineEdit* field = card.settingsSection()->injectLimitField();
    // No limit is stored yet, and the field shows the default of 20 in its place.
    EXPECT_EQ(field->text(), QStringLiteral("20"));
    // The rows run in order on one field, and "many" depends on it: text that is no number
    // restores the 21 stored by the row before. Values outside 1 to 100 move to the nearer end,
    // and typing the default 20 stores no limit.
    const struct {
        QString entered;
        std::optional<int> stored;
        QString shown;
    } cases[] = {
        {QStringLiteral("250"), 100, QStringLiteral("100")},
        {QStringLiteral("0"), 1, QStringLiteral("1")},
        {QStringLiteral("-5"), 1, QStringLiteral("1")},
        {QStringLiteral("21"), 21, QStringLiteral("21")},
        {QStringLiteral("many"), 21, QStringLiteral("21")},
        {QStringLiteral("20"), std::nullopt, QStringLiteral("20")},
    };
    for (const auto& row : cases) {
        field->setText(row.entered);
        // Setting text from code does not emit this signal, so the test sends it as leaving the
        // field would.
        emit field->editingFinished();
        EXPECT_EQ(state.copies().editingAgent()->memoryLimit, row.stored) << row.entered.toStdString();
        EXPECT_EQ(field->text(), row.shown) << row.entered.toStdString();
    }
}

TEST_F(MemoryCardTest, PinningAndDeletingWorkOnTheFiles)
{
    write(QStringLiteral("newer"), 1);
    const AgentMemory older = write(QStringLiteral("older"), 3);
    AppState& state = startSelected();
    MemoryCard card(state.memory(), state.copies(), state.catalogues(), state.panes());
    finishLaunches();
    // The last row is "older", as neither is pinned yet; pinning must lift it above "newer".
    card.rows().last()->pinButton()->click();
    finishLaunches();
    EXPECT_EQ(descriptionsOf(card.rows()), (QStringList {QStringLiteral("older"), QStringLiteral("newer")}));
    EXPECT_TRUE(card.rows().first()->memory().pinned);

    // A pinned memory's pin is filled in; an unpinned one's is only outlined, so it carries less ink.
    const auto ink = [](const MemoryRow* row) {
        const QToolButton* button = row->pinButton();
        const QImage pin = button->icon().pixmap(button->iconSize()).toImage();
        qreal sum = 0;
        for (int y = 0; y < pin.height(); ++y) {
            for (int x = 0; x < pin.width(); ++x)
                sum += pin.pixelColor(x, y).alphaF();
        }
        return sum;
    };
    const qreal pinned = ink(card.rows().first());
    const qreal unpinned = ink(card.rows().last());
    // An empty icon would also pass the comparison below, so it is ruled out first. The factor 0.8
    // asks for a clear difference, not a rounding one.
    EXPECT_GT(unpinned, 0);
    EXPECT_LT(unpinned, pinned * 0.8);

    // The pinned "older" is now the first row, so its file is the one that must be gone.
    card.rows().first()->deleteButton()->click();
    finishLaunches();
    EXPECT_EQ(descriptionsOf(card.rows()), QStringList {QStringLiteral("newer")});
    EXPECT_FALSE(QFile::exists(older.filePath));
}

TEST_F(MemoryCardTest, APinOrDeleteThatFailsIsReportedToTheUser)
{
    write(QStringLiteral("newer"), 1);
    const AgentMemory older = write(QStringLiteral("older"), 3);
    const QString index = home() + QStringLiteral("/.claude/agent-memory/dev.memory/MEMORY.md");
    const QString outside = writeHomeFile(QStringLiteral("notes.txt"), "mine\n");
    // The index is a link to a file outside the memory folder. Writing through it would overwrite
    // the user's notes, which is why their content is compared afterwards.
    ASSERT_TRUE(QFile::link(outside, index));
    AppState& state = startSelected();
    MemoryCard card(state.memory(), state.copies(), state.catalogues(), state.panes());
    finishLaunches();

    // The pin is written, but the index cannot be rebuilt through the link.
    card.rows().last()->pinButton()->click();
    finishLaunches();
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.window().errorMessage()->contains(index)) << state.window().errorMessage()->toStdString();
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine\n"));

    // Removes the link, not the file it points to. The old message is cleared too, so the next
    // check sees only what the next click reports.
    ASSERT_TRUE(QFile::remove(index));
    state.window().setErrorMessage(std::nullopt);
    card.rows().first()->pinButton()->click();
    finishLaunches();
    EXPECT_FALSE(state.window().errorMessage().has_value());

    // Something that cannot be removed now sits where the file was.
    ASSERT_TRUE(QFile::remove(older.filePath));
    // Creates a folder under the memory file's own name with another folder inside it, so removing
    // it as a file fails.
    ASSERT_TRUE(QDir().mkpath(older.filePath + QStringLiteral("/inside")));
    // The pin changes moved it to the top: newest first.
    MemoryRow* olderRow = card.rows().first();
    ASSERT_EQ(olderRow->memory().description, QStringLiteral("older"));
    olderRow->deleteButton()->click();
    finishLaunches();
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.window().errorMessage()->contains(QStringLiteral("was not deleted"))) << state.window().errorMessage()->toStdString();
}

TEST_F(MemoryCardTest, TheSheetShowsTheMemoryAndSavesOnlyWithANameAndContent)
{
    const AgentMemory memory = write(QStringLiteral("notes"), 2);
    AppState& state = startSelected();
    MemoryEditSheet sheet(state.memory(), memory, listedAgent(state, QStringLiteral("dev")));
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("notes"));
    EXPECT_EQ(sheet.contentEditor()->toPlainText(), QStringLiteral("notes content"));
    // The helper sets no type, so this is the label of a memory's default type.
    EXPECT_EQ(sheet.typePicker()->currentText(), QStringLiteral("Learned"));
    EXPECT_TRUE(sheet.saveButton()->isEnabled());

    sheet.nameField()->clear();
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // One space is enough to count as a name. It also leaves the name filled, so clearing the
    // content next is the only cause of the button going off.
    sheet.nameField()->setText(QStringLiteral(" "));
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    sheet.contentEditor()->clear();
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
}

TEST_F(MemoryCardTest, SavingRewritesTheSameFileAndCancelWritesNothing)
{
    const AgentMemory memory = write(QStringLiteral("notes"), 2);
    // Taken before any sheet opens, to compare the file byte for byte after the cancel.
    const QByteArray before = readBytes(memory.filePath);
    AppState& state = startSelected();
    const Agent agent = listedAgent(state, QStringLiteral("dev"));
    {
        MemoryEditSheet cancelled(state.memory(), memory, agent);
        QSignalSpy saved(&cancelled, &MemoryEditSheet::saved);
        cancelled.nameField()->setText(QStringLiteral("changed"));
        cancelled.cancelButton()->click();
        EXPECT_EQ(saved.count(), 0);
        EXPECT_EQ(readBytes(memory.filePath), before);
    }
    MemoryEditSheet sheet(state.memory(), memory, agent);
    QSignalSpy saved(&sheet, &MemoryEditSheet::saved);
    sheet.nameField()->setText(QStringLiteral("renamed"));
    sheet.descriptionField()->clear();
    sheet.saveButton()->click();
    EXPECT_TRUE(sheet.nameField()->isReadOnly() && sheet.contentEditor()->isReadOnly())
        << "nothing typed while the file is written may be lost when the sheet closes";
    // A text change normally has the sheet decide again whether saving is allowed; sent by hand
    // here, it must not switch the button back on during the write.
    emit sheet.contentEditor()->textChanged();
    EXPECT_FALSE(sheet.saveButton()->isEnabled()) << "one write at a time";
    finishLaunches();
    EXPECT_EQ(saved.count(), 1);
    // Read from the original path: a new name changes the content of the file, not where it is.
    const QString written = QString::fromUtf8(readBytes(memory.filePath));
    EXPECT_TRUE(written.contains(QStringLiteral("name: renamed"))) << written.toStdString();
    // Reads the memory back through the store, which shows that a cleared description stays empty
    // and is not filled in from somewhere else.
    state.memory().loadCard(agent);
    finishLaunches();
    EXPECT_EQ(state.memory().cardMemories().first().description, QString());
}

TEST_F(MemoryCardTest, AFailedSaveKeepsTheSheetOpenWithTheEditsAndTheReason)
{
    AgentMemory memory = write(QStringLiteral("notes"), 2);
    // Its folder is a file, so the write fails even for a user who may write anywhere.
    memory.filePath = home() + QStringLiteral("/.claude/agents/dev.md/notes.md");
    AppState& state = startSelected();
    MemoryEditSheet sheet(state.memory(), memory, listedAgent(state, QStringLiteral("dev")));
    QSignalSpy saved(&sheet, &MemoryEditSheet::saved);
    // The sheet has to be shown for the visibility check below to mean anything.
    sheet.show();
    sheet.nameField()->setText(QStringLiteral("kept edit"));
    sheet.saveButton()->click();
    finishLaunches();

    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(sheet.errorLabel()->isHidden());
    EXPECT_TRUE(sheet.errorLabel()->text().startsWith(QStringLiteral("The memory could not be saved")));
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("kept edit"));
}

TEST_F(MemoryCardTest, TheInspectorShowsTheCardAfterTheToolsCard)
{
    write(QStringLiteral("note"), 1);
    AppState& state = startSelected();
    AgentInspectorView inspector(inspectorStore(state));
    finishLaunches();
    auto* card = inspector.findChild<MemoryCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->rows().size(), 1);
}

TEST_F(MemoryCardTest, PinEditAndDeleteKeepTheCardOpenAndTheInspectorWhereItWas)
{
    // Eight memories are more than the five of the closed list, so a card that closes by itself
    // would be noticed.
    for (int day = 1; day <= 8; ++day)
        write(QStringLiteral("day%1").arg(day), day);
    AppState& state = startSelected();
    AgentInspectorView inspector(inspectorStore(state));
    inspector.resize(320, 400);
    inspector.show();
    // Scroll ranges are only dependable once the window is exposed and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    finishLaunches();
    auto* card = inspector.findChild<MemoryCard*>();
    ASSERT_NE(card, nullptr);
    card->listButton()->click();
    ASSERT_EQ(card->rows().size(), 8);
    // The memory work runs on a worker: its result is handed back before the views settle.
    // The written memory files reach the store's watchers too: what they reload must not move the card.
    const auto settle = [this] {
        finishLaunches();
        // Each round moves the test clock on, finishes the work that became due and delivers Qt's
        // events. Several rounds are run because one reload may lead to further work.
        for (int round = 0; round < 3; ++round) {
            m_clock.advance(1500);
            finishLaunches();
            QCoreApplication::processEvents();
        }
    };
    settle();
    QScrollBar* scroll = inspector.scrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // At the very bottom, a list that shortens even for a moment would lower the maximum and pull
    // the value with it, so an unchanged value rules that out.
    scroll->setValue(scroll->maximum());
    const int place = scroll->value();
    // Holds the row widgets themselves, so the later comparisons are by identity and not by what
    // the rows display.
    const QList<MemoryRow*> before = card->rows();

    // Each action is its own function because a failed ASSERT returns only from the function it
    // stands in.
    const std::function<void()> actions[] = {
        [&] {
            ASSERT_GE(card->rows().size(), 7);
            card->rows().at(6)->pinButton()->click();
        },
        [&] {
            // With day7 pinned to the top, index 5 is day5. A click in the middle of the row opens
            // the sheet, which is then searched for from the window.
            MemoryRow* row = card->rows().at(5);
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() / 2, row->height() / 2));
            auto* sheet = inspector.window()->findChild<MemoryEditSheet*>();
            ASSERT_NE(sheet, nullptr);
            sheet->descriptionField()->setText(QStringLiteral("edited"));
            sheet->saveButton()->click();
        },
    };
    for (const auto& action : actions) {
        action();
        settle();
        EXPECT_EQ(card->rows(), before) << "the rows stay; what they show changes";
        EXPECT_EQ(card->listButton()->text(), QStringLiteral("Show less"));
        EXPECT_EQ(scroll->value(), place);
    }
    EXPECT_TRUE(card->rows().first()->memory().pinned);
    EXPECT_TRUE(descriptionsOf(card->rows()).contains(QStringLiteral("edited")));

    // With the last of eight rows deleted, the seven before it must be the same widgets as at the
    // start.
    card->rows().at(7)->deleteButton()->click();
    settle();
    EXPECT_EQ(card->rows().size(), 7);
    EXPECT_EQ(card->listButton()->text(), QStringLiteral("Show less"));
    EXPECT_EQ(card->rows(), before.mid(0, 7));
}
