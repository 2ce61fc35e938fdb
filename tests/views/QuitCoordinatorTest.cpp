#include "AppState.h"
#include "QuitCoordinator.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QSignalSpy>

namespace {

using Reply = QuitCoordinator::Reply;
using Choice = QuitCoordinator::UnsavedChoice;

QList<AgentSession> threeTabs()
{
    QList<AgentSession> tabs;
    for (int i = 0; i < 3; ++i) {
        AgentSession tab;
        tab.id = QUuid::createUuid();
        tab.agentId = QUuid::createUuid();
        tab.agentName = QStringLiteral("agent %1").arg(i);
        tabs.append(tab);
    }
    return tabs;
}

OpenFile editedFile(const QString& path, const QString& content)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(path);
    file.content = content;
    file.hasChanges = true;
    return file;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A prompt that answers `choice` and remembers what it was shown.
struct ScriptedPrompt {
    explicit ScriptedPrompt(Choice answer) : choice(answer) {}

    Choice choice;
    int calls = 0;
    QList<UnsavedEdits::Item> shown;

    QuitCoordinator::UnsavedEditsPrompt function()
    {
        return [this](const QList<UnsavedEdits::Item>& items) {
            ++calls;
            shown = items;
            return choice;
        };
    }
};

}  // namespace

class QuitCoordinatorTest : public TempHomeTest {};

TEST_F(QuitCoordinatorTest, BeforeTheWindowHasTheStoreAndWithoutTabsTheAppEndsAtOnce)
{
    AppState store;
    store.setActiveSessions(threeTabs());
    QuitCoordinator early;
    QSignalSpy earlyEnd(&early, &QuitCoordinator::terminate);
    EXPECT_EQ(early.requestQuit(), Reply::TerminateNow);
    EXPECT_EQ(earlyEnd.count(), 1);
    EXPECT_EQ(store.activeSessions().size(), 3) << "nothing is closed before the window has the store";
    EXPECT_EQ(early.requestQuit(), Reply::TerminateLater);
    EXPECT_EQ(earlyEnd.count(), 1);

    store.setActiveSessions({});
    QuitCoordinator quit;
    quit.setStore(&store);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);
    EXPECT_EQ(quit.requestQuit(), Reply::TerminateNow);
    EXPECT_EQ(end.count(), 1);
}

TEST_F(QuitCoordinatorTest, EveryTabIsClosedFirstAndTheAppEndsAfterTheDelay)
{
    AppState store;
    store.setActiveSessions(threeTabs());
    QuitCoordinator quit;
    quit.setStore(&store);
    ScriptedPrompt prompt(Choice::Cancel);
    quit.setUnsavedEditsPrompt(prompt.function());
    QSignalSpy end(&quit, &QuitCoordinator::terminate);

    EXPECT_EQ(quit.requestQuit(), Reply::TerminateLater);
    EXPECT_TRUE(store.activeSessions().isEmpty());
    EXPECT_TRUE(quit.isQuitting());
    EXPECT_EQ(end.count(), 0);
    EXPECT_EQ(prompt.calls, 0);

    // Asking again (the window closed again, a second SIGTERM) starts nothing new.
    EXPECT_EQ(quit.requestQuit(), Reply::TerminateLater);
    ASSERT_TRUE(end.wait(QuitCoordinator::sessionStopMilliseconds + 5000));
    EXPECT_EQ(end.count(), 1);
}

TEST_F(QuitCoordinatorTest, UnsavedEditsAreOfferedAndCancelKeepsEverything)
{
    const QString notes = writeHomeFile(QStringLiteral("notes.md"), "old\n");
    AppState store;
    store.setActiveSessions(threeTabs());
    store.setOpenFiles({editedFile(notes, QStringLiteral("new\n"))});
    QuitCoordinator quit;
    quit.setStore(&store);
    QSignalSpy end(&quit, &QuitCoordinator::terminate);

    EXPECT_EQ(quit.requestQuit(), Reply::Cancel) << "without a way to ask, edits are never dropped";

    ScriptedPrompt prompt(Choice::Cancel);
    quit.setUnsavedEditsPrompt(prompt.function());
    EXPECT_EQ(quit.requestQuit(), Reply::Cancel);
    EXPECT_EQ(prompt.calls, 1);
    const QList<UnsavedEdits::Item> expected {{UnsavedEdits::Item::Kind::File, QStringLiteral("notes.md")}};
    EXPECT_EQ(prompt.shown, expected);
    EXPECT_EQ(store.activeSessions().size(), 3);
    EXPECT_TRUE(store.openFiles().first().hasChanges);
    EXPECT_EQ(readBytes(notes), QByteArray("old\n"));
    EXPECT_FALSE(quit.isQuitting());
    EXPECT_EQ(end.count(), 0);
}

TEST_F(QuitCoordinatorTest, SaveWritesTheEditsAndDiscardLeavesTheFilesBeforeTheTabsClose)
{
    const QString saved = writeHomeFile(QStringLiteral("saved.md"), "old\n");
    const QString dropped = writeHomeFile(QStringLiteral("dropped.md"), "old\n");
    for (const Choice choice : {Choice::Save, Choice::Discard}) {
        const QString path = choice == Choice::Save ? saved : dropped;
        AppState store;
        store.setActiveSessions(threeTabs());
        store.setOpenFiles({editedFile(path, QStringLiteral("new\n"))});
        QuitCoordinator quit;
        quit.setStore(&store);
        ScriptedPrompt prompt(choice);
        quit.setUnsavedEditsPrompt(prompt.function());

        EXPECT_EQ(quit.requestQuit(), Reply::TerminateLater);
        EXPECT_TRUE(store.activeSessions().isEmpty());
    }
    EXPECT_EQ(readBytes(saved), QByteArray("new\n"));
    EXPECT_EQ(readBytes(dropped), QByteArray("old\n"));
}

TEST_F(QuitCoordinatorTest, AFailedSaveCancelsTheQuitAndShowsWhy)
{
    AppState store;
    store.setActiveSessions(threeTabs());
    store.setOpenFiles({editedFile(home() + QStringLiteral("/removed/draft.md"), QStringLiteral("text\n"))});
    QuitCoordinator quit;
    quit.setStore(&store);
    ScriptedPrompt prompt(Choice::Save);
    quit.setUnsavedEditsPrompt(prompt.function());

    EXPECT_EQ(quit.requestQuit(), Reply::Cancel);
    EXPECT_TRUE(store.errorMessage().has_value());
    EXPECT_EQ(store.activeSessions().size(), 3);
    EXPECT_FALSE(quit.isQuitting());
}

TEST_F(QuitCoordinatorTest, ARequestWhileTheUserIsAskedIsCancelled)
{
    const QString notes = writeHomeFile(QStringLiteral("notes.md"), "old\n");
    AppState store;
    store.setOpenFiles({editedFile(notes, QStringLiteral("new\n"))});
    QuitCoordinator quit;
    quit.setStore(&store);
    std::optional<Reply> nested;
    quit.setUnsavedEditsPrompt([&](const QList<UnsavedEdits::Item>&) {
        nested = quit.requestQuit();
        return Choice::Discard;
    });
    QSignalSpy end(&quit, &QuitCoordinator::terminate);

    EXPECT_EQ(quit.requestQuit(), Reply::TerminateNow);
    EXPECT_EQ(nested, Reply::Cancel);
    EXPECT_EQ(end.count(), 1);
}
