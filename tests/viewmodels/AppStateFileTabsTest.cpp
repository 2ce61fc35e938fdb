/*
 * Follows file tabs from opening to closing: which tab a pane selects next, where a save writes
 * and when it asks first, how a change on disk reaches an open tab, and how the name prompt makes
 * files. The tabs of both panes share one list, while selection and centre belong to the pane.
 * Some tests put tabs and selection in place by hand, others open real files. Opening and
 * rereading happen in the background, so finishFileReads() has to run before their results are
 * checked. Disk changes are announced by calling the watcher's onFileChanged() directly.
 */
#include "AppStateFixture.h"
#include "PanesState.h"
#include "FileTabsState.h"
#include "OpenFileWatcherService.h"
#include "StoreServices.h"
#include "FileOperations.h"
#include "Navigation.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "WindowState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <functional>

namespace {

// Reduces tabs to their ids, so one comparison covers which tabs are left and in what order.
QList<QUuid> ids(const QList<OpenFile>& files)
{
    QList<QUuid> result;
    for (const OpenFile& file : files)
        result.append(file.id);
    return result;
}

}  // namespace

class AppStateFileTabsTest : public AppStateFixture {
protected:
    // Sets a pane's selection and centre directly, without opening anything. The id is not checked
    // against the open tabs, which the tests with stale ids rely on.
    void showFile(AppState& state, PaneID pane, const std::optional<QUuid>& fileId,
                  CenterPane center = CenterPane::FileEditor)
    {
        updatePane(state, pane, [&](PaneState& p) {
            p.selectedFileId = fileId;
            p.centerPane = center;
        });
    }
};

TEST_F(AppStateFileTabsTest, ClosingASelectedTabSelectsThePanesLastRemainingTab)
{
    AppState state(m_clock);
    state.navigation().openSecondaryPane();
    // Set explicitly after the split, because the last check of the test expects the primary pane
    // to be active still.
    state.panes().setActivePaneId(PaneID::Primary);
    const OpenFile a = makeOpenFile(home() + QStringLiteral("/a.txt"), QString(), false);
    const OpenFile b = makeOpenFile(home() + QStringLiteral("/b.txt"), QString(), false);
    const OpenFile other = makeOpenFile(home() + QStringLiteral("/other.txt"), QString(), false, PaneID::Secondary);
    const OpenFile c = makeOpenFile(home() + QStringLiteral("/c.txt"), QString(), false);
    // The order matters: `other` stands right after b, so taking the neighbour in the list would
    // select a tab of the wrong pane. The primary pane's own last tab is c.
    state.fileTabs().setOpenFiles({a, b, other, c});
    showFile(state, PaneID::Primary, b.id);
    showFile(state, PaneID::Secondary, other.id);

    state.files().closeFileTab(b.id);
    EXPECT_EQ(ids(state.fileTabs().openFiles()), (QList<QUuid> {a.id, other.id, c.id}));
    EXPECT_EQ(state.panes().pane(PaneID::Primary).selectedFileId, c.id) << "the pane's last tab, not the other pane's";
    EXPECT_EQ(state.panes().pane(PaneID::Primary).centerPane, CenterPane::FileEditor);

    state.files().closeFileTab(a.id);
    EXPECT_EQ(state.panes().pane(PaneID::Primary).selectedFileId, c.id) << "another tab's close leaves the selection";

    // The list still holds `other` after this, yet the primary pane goes back to the terminal:
    // what counts is whether the pane itself has file tabs left.
    state.files().closeFileTab(c.id);
    EXPECT_EQ(state.panes().pane(PaneID::Primary).selectedFileId, std::nullopt);
    EXPECT_EQ(state.panes().pane(PaneID::Primary).centerPane, CenterPane::Terminal) << "no file tab is left to show";
    EXPECT_EQ(state.panes().pane(PaneID::Secondary).selectedFileId, other.id);
    EXPECT_EQ(state.panes().pane(PaneID::Secondary).centerPane, CenterPane::FileEditor);

    // A tab of the other pane closes there; the active pane stays as it was.
    state.files().closeFileTab(other.id);
    EXPECT_TRUE(state.fileTabs().openFiles().isEmpty());
    EXPECT_EQ(state.panes().pane(PaneID::Secondary).centerPane, CenterPane::Terminal);
    EXPECT_EQ(state.panes().activePaneId(), PaneID::Primary);
}

TEST_F(AppStateFileTabsTest, TheCentreReturnsToTheTerminalOnlyFromTheFileEditorOfAPaneWithoutFileTabs)
{
    struct Case {
        const char* what;
        CenterPane center;
        bool anotherTabLeft;
        CenterPane expected;
    };
    const QList<Case> cases {
        {"file editor, last tab", CenterPane::FileEditor, false, CenterPane::Terminal},
        {"file editor, a tab left", CenterPane::FileEditor, true, CenterPane::FileEditor},
        {"agent editor, last tab", CenterPane::AgentEditor, false, CenterPane::AgentEditor},
        {"settings, last tab", CenterPane::Settings, false, CenterPane::Settings},
    };
    for (const Case& c : cases) {
        // A new store for each row, so no selection or tab carries over from the one before.
        AppState state(m_clock);
        const OpenFile closing = makeOpenFile(home() + QStringLiteral("/closing.txt"), QString(), false);
        const OpenFile left = makeOpenFile(home() + QStringLiteral("/left.txt"), QString(), false);
        state.fileTabs().setOpenFiles(c.anotherTabLeft ? QList<OpenFile> {left, closing} : QList<OpenFile> {closing});
        // The closing tab is the pane's selection in all four rows. Rows one, three and four also
        // leave no tab behind, so the centre in front is what makes their results differ.
        showFile(state, PaneID::Primary, closing.id, c.center);
        state.files().closeFileTab(closing.id);
        EXPECT_EQ(state.panes().centerPane(), c.expected) << c.what;
    }
}

TEST_F(AppStateFileTabsTest, ClosingDropsUnsavedEditsStopsTheWatchAndTidiesAStaleSelection)
{
    const QString path = writeHomeFile(QStringLiteral("notes.md"), "on disk\n");
    AppState state(m_clock);
    state.files().openFile(QUrl::fromLocalFile(path));
    finishFileReads(state);
    ASSERT_EQ(state.fileTabs().openFiles().size(), 1);
    const QUuid id = state.fileTabs().openFiles().first().id;
    EXPECT_TRUE(state.services().openFileWatcher().isArmed(id));
    // The edit is made on a copy that keeps the id and is put back as the whole list, so the tab
    // closed below is the one whose watch was armed.
    OpenFile edited = state.fileTabs().openFiles().first();
    edited.content = QStringLiteral("edited\n");
    edited.hasChanges = true;
    state.fileTabs().setOpenFiles({edited});

    state.files().closeFileTab(id);
    EXPECT_TRUE(state.fileTabs().openFiles().isEmpty());
    EXPECT_FALSE(state.services().openFileWatcher().isArmed(id));
    EXPECT_EQ(readBytes(path), QByteArray("on disk\n")) << "closing never writes";

    // A selection naming a tab that is gone: closing that id clears it in the active pane.
    const QUuid stale = QUuid::createUuid();
    showFile(state, PaneID::Primary, stale);
    state.files().closeFileTab(stale);
    EXPECT_EQ(state.panes().selectedFileId(), std::nullopt);
    EXPECT_EQ(state.panes().centerPane(), CenterPane::Terminal);
}

TEST_F(AppStateFileTabsTest, SavingWritesTheTabsTextAndAFailureKeepsItDirtyAndSaysWhy)
{
    const QString path = writeHomeFile(QStringLiteral("notes.md"), "old\n");
    AppState state(m_clock);
    // The text holds a character that takes three bytes in UTF-8, so comparing bytes on disk also
    // checks the encoding that is written.
    const OpenFile saved = makeOpenFile(path, QString::fromUtf8("new \xe2\x9c\x93\n"), true);
    // The folder "gone" is not there, so writing this one fails, and the tab has to stay dirty to
    // keep its text from being taken for saved.
    const OpenFile lost = makeOpenFile(home() + QStringLiteral("/gone/draft.md"), QStringLiteral("text\n"), true);
    state.fileTabs().setOpenFiles({saved, lost});

    EXPECT_TRUE(state.files().saveFile(saved.id));
    EXPECT_EQ(readBytes(path), QByteArray("new \xe2\x9c\x93\n"));
    EXPECT_FALSE(state.fileTabs().openFiles().at(0).hasChanges);
    EXPECT_FALSE(state.window().errorMessage().has_value());

    EXPECT_FALSE(state.files().saveFile(lost.id));
    EXPECT_TRUE(state.fileTabs().openFiles().at(1).hasChanges);
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/gone"))) << "no folder is made for it";
    ASSERT_TRUE(state.window().errorMessage().has_value());
    EXPECT_TRUE(state.window().errorMessage()->contains(QStringLiteral("draft.md")));

    // The spy starts after the two saves, so it counts changes caused by the unknown id alone.
    // Saving a tab that does not exist reports success and leaves the list untouched.
    QSignalSpy changed(&state.fileTabs(), &FileTabsState::openFilesChanged);
    EXPECT_TRUE(state.files().saveFile(QUuid::createUuid()));
    EXPECT_EQ(changed.count(), 0);
}

// A tab remembers where its file was: a save that another program's link (or a swapped folder) would
// send elsewhere writes nothing until the user agrees, and then goes exactly there.
TEST_F(AppStateFileTabsTest, ASaveWhosePathNowLeadsElsewhereAsksBeforeWritingThere)
{
    const QString outside = writeHomeFile(QStringLiteral("outside/secret.txt"), "secret\n");
    const QString elsewhere = writeHomeFile(QStringLiteral("elsewhere/notes.txt"), "other\n");
    // `replace` rearranges the disk between opening and saving, and `leadsTo` is the file that the
    // tab's old path reaches afterwards. In the dangling case that file does not exist until the
    // user agrees to write it.
    const struct {
        const char* what;
        std::function<void(const QString& path)> replace;
        QString leadsTo;
    } cases[] = {
        {"the file replaced by a link", [&](const QString& path) { QFile::remove(path); QFile::link(outside, path); }, outside},
        {"the file replaced by a dangling link",
         [&](const QString& path) { QFile::remove(path); QFile::link(home() + QStringLiteral("/outside/new.txt"), path); },
         home() + QStringLiteral("/outside/new.txt")},
        {"its folder replaced by a link",
         [&](const QString& path) {
             // The folder has to go before a link can take its place. proj/notes.txt then reaches
             // elsewhere/notes.txt, although the last part of the path is not a link itself.
             QDir(QFileInfo(path).path()).removeRecursively();
             QFile::link(home() + QStringLiteral("/elsewhere"), QFileInfo(path).path());
         },
         elsewhere},
    };
    for (const auto& testCase : cases) {
        // A link left by the case before goes first, so that nothing is removed through it.
        QFile::remove(home() + QStringLiteral("/proj"));
        // Clears the real folder that the first two cases leave behind, which QFile::remove() does
        // not delete.
        QDir(home() + QStringLiteral("/proj")).removeRecursively();
        const QString path = writeHomeFile(QStringLiteral("proj/notes.txt"), "mine\n");
        AppState state(m_clock);
        state.files().openFile(QUrl::fromLocalFile(path));
        finishFileReads(state);
        ASSERT_EQ(state.fileTabs().openFiles().size(), 1) << testCase.what;
        const QUuid id = state.fileTabs().openFiles().first().id;
        state.fileTabs().updateFileContent(id, QStringLiteral("edited\n"));
        // Done after the tab was opened and edited, since the save compares the place remembered
        // from the opening with where the path leads now.
        testCase.replace(path);

        // The first save has to write nowhere. The three possible destinations are checked in each
        // row, so a write to the wrong one would show up as well.
        EXPECT_FALSE(state.files().saveFile(id)) << testCase.what;
        EXPECT_EQ(readBytes(outside), QByteArray("secret\n")) << testCase.what;
        EXPECT_EQ(readBytes(elsewhere), QByteArray("other\n")) << testCase.what;
        EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/outside/new.txt"))) << testCase.what;
        ASSERT_TRUE(state.fileTabs().saveRedirect()) << testCase.what;
        EXPECT_EQ(state.fileTabs().saveRedirect()->fileId, id);
        const QFileInfo leadsTo(testCase.leadsTo);
        // canonicalFilePath() returns an empty string for a file that does not exist, as in the
        // dangling case. The folder is therefore resolved and the name appended: the real path of
        // outside, then "/new.txt". Resolving the folder also covers a home directory that is
        // itself reached through a link.
        EXPECT_EQ(state.fileTabs().saveRedirect()->target, QFileInfo(leadsTo.path()).canonicalFilePath() + QLatin1Char('/') + leadsTo.fileName())
            << testCase.what;
        EXPECT_TRUE(state.fileTabs().openFiles().first().hasChanges);

        // Declined: nothing is written and the question is gone; asked again at the next save.
        EXPECT_FALSE(state.files().answerSaveRedirect(false));
        EXPECT_FALSE(state.fileTabs().saveRedirect());
        EXPECT_EQ(readBytes(outside), QByteArray("secret\n"));
        EXPECT_FALSE(state.files().saveFile(id));
        ASSERT_TRUE(state.fileTabs().saveRedirect());

        // Agreed: the text goes to the new place, and later saves go there without asking.
        EXPECT_TRUE(state.files().answerSaveRedirect(true)) << testCase.what;
        EXPECT_FALSE(state.fileTabs().saveRedirect());
        EXPECT_EQ(readBytes(testCase.leadsTo), QByteArray("edited\n")) << testCase.what;
        EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);
        // Agreement makes the new place the tab's own. This second save goes through at once, and
        // its different text proves that it arrived there.
        state.fileTabs().updateFileContent(id, QStringLiteral("again\n"));
        EXPECT_TRUE(state.files().saveFile(id));
        EXPECT_EQ(readBytes(testCase.leadsTo), QByteArray("again\n"));
        // Puts back what the case has overwritten, because the next one expects the original bytes
        // in both files and no new.txt.
        writeHomeFile(QStringLiteral("outside/secret.txt"), "secret\n");
        writeHomeFile(QStringLiteral("elsewhere/notes.txt"), "other\n");
        QFile::remove(home() + QStringLiteral("/outside/new.txt"));
    }

    // Replaced by another regular file (another editor's atomic save) or deleted: still the tab's own
    // place, saved without a question.
    const QString path = writeHomeFile(QStringLiteral("plain/notes.txt"), "mine\n");
    AppState state(m_clock);
    state.files().openFile(QUrl::fromLocalFile(path));
    finishFileReads(state);
    const QUuid id = state.fileTabs().openFiles().first().id;
    state.fileTabs().updateFileContent(id, QStringLiteral("edited\n"));
    QFile::remove(path);
    writeHomeFile(QStringLiteral("plain/notes.txt"), "theirs\n");
    // The place is what gets compared, not the text: another program's "theirs" is in the file by
    // now, and the tab's "edited" replaces it without a question.
    EXPECT_TRUE(state.files().saveFile(id));
    EXPECT_EQ(readBytes(path), QByteArray("edited\n"));
    QFile::remove(path);
    // A different text than in the save before, so the bytes read back can only come from writing
    // the deleted file anew.
    state.fileTabs().updateFileContent(id, QStringLiteral("back\n"));
    EXPECT_TRUE(state.files().saveFile(id));
    EXPECT_EQ(readBytes(path), QByteArray("back\n"));
    EXPECT_FALSE(state.fileTabs().saveRedirect());
}

// A file deleted under unsaved edits is told as a deletion, not as a change to reload.
TEST_F(AppStateFileTabsTest, AFileDeletedUnderEditsIsToldAsADeletion)
{
    const QString path = writeHomeFile(QStringLiteral("notes.txt"), "disk\n");
    AppState state(m_clock);
    state.files().openFile(QUrl::fromLocalFile(path));
    finishFileReads(state);
    const QUuid id = state.fileTabs().openFiles().first().id;
    state.fileTabs().updateFileContent(id, QStringLiteral("edited\n"));

    writeHomeFile(QStringLiteral("notes.txt"), "changed\n");
    // The tab has unsaved edits, so the new text on disk is reported as a conflict at once, with
    // no read to wait for.
    state.services().openFileWatcher().onFileChanged(id);
    EXPECT_EQ(state.fileTabs().fileConflictFileId(), id);
    EXPECT_FALSE(state.fileTabs().deletedFileId());
    // Cleared by hand so that the next check can tell whether the deletion raises the conflict
    // again or sets its own field alone.
    state.fileTabs().setFileConflictFileId(std::nullopt);

    QFile::remove(path);
    state.services().openFileWatcher().onFileChanged(id);
    EXPECT_EQ(state.fileTabs().deletedFileId(), id);
    EXPECT_FALSE(state.fileTabs().fileConflictFileId());
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("edited\n"));
    EXPECT_TRUE(state.fileTabs().openFiles().first().hasChanges);
}

// A clean tab's file is read again off the GUI thread: the tab changes when the read is back, and
// edits the user made meanwhile are kept and asked about rather than replaced.
TEST_F(AppStateFileTabsTest, AChangeOnDiskIsReadInTheBackgroundAndKeepsEditsMadeMeanwhile)
{
    const QString path = writeHomeFile(QStringLiteral("notes.txt"), "disk\n");
    const QString other = writeHomeFile(QStringLiteral("other.txt"), "other\n");
    AppState state(m_clock);
    state.files().openFile(QUrl::fromLocalFile(path));
    state.files().openFile(QUrl::fromLocalFile(other));
    finishFileReads(state);
    ASSERT_EQ(state.fileTabs().openFiles().size(), 2);
    // Tabs stand in the order they were opened, so the first is notes.txt and the last is
    // other.txt.
    const QUuid id = state.fileTabs().openFiles().first().id;
    const QUuid otherId = state.fileTabs().openFiles().last().id;

    writeHomeFile(QStringLiteral("notes.txt"), "changed\n");
    state.services().openFileWatcher().onFileChanged(id);
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("disk\n")) << "the read is not back yet";
    finishFileReads(state);
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("changed\n"));
    EXPECT_FALSE(state.fileTabs().openFiles().first().hasChanges);
    EXPECT_FALSE(state.fileTabs().fileConflictFileId());

    // The tab's own text coming back (as after a save) is nothing to take, under edits or not.
    state.services().openFileWatcher().onFileChanged(id);
    // The read starts while the tab is clean and comes back after the typing. It brings "changed",
    // the text the tab had before the typing, so there is nothing new to ask about and "typing"
    // stays.
    state.fileTabs().updateFileContent(id, QStringLiteral("typing\n"));
    finishFileReads(state);
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("typing\n"));
    EXPECT_FALSE(state.fileTabs().fileConflictFileId());
    // Saving makes the tab clean again for the next step. With unsaved edits the change would be
    // reported as a conflict straight away, and the background read would not be put to the test.
    state.files().saveFile(id);
    ASSERT_FALSE(state.fileTabs().openFiles().first().hasChanges);

    writeHomeFile(QStringLiteral("notes.txt"), "theirs\n");
    state.services().openFileWatcher().onFileChanged(id);
    // The order is the point here: the change is announced while the tab is clean, and the edit
    // falls between the start of the read and its return. "theirs" then meets "mine", so the edit
    // is kept and the conflict is raised.
    state.fileTabs().updateFileContent(id, QStringLiteral("mine\n"));
    finishFileReads(state);
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("mine\n"));
    EXPECT_TRUE(state.fileTabs().openFiles().first().hasChanges);
    EXPECT_EQ(state.fileTabs().fileConflictFileId(), id);

    // A tab closed while its file is read is not brought back.
    writeHomeFile(QStringLiteral("other.txt"), "changed\n");
    state.services().openFileWatcher().onFileChanged(otherId);
    // Closes the tab between the start and the end of its read, so the result comes back for an id
    // that no longer has a tab.
    state.files().closeFileTab(otherId);
    finishFileReads(state);
    EXPECT_FALSE(state.fileTabs().openFile(otherId));
}

TEST_F(AppStateFileTabsTest, AFailedSaveSaysWhyInTheChosenLanguage)
{
    AppState state(m_clock);
    // The language is set after the store has been made, so the store has to take it up without a
    // restart.
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    const OpenFile lost = makeOpenFile(home() + QStringLiteral("/gone/draft.md"), QStringLiteral("text\n"), true);
    state.fileTabs().setOpenFiles({lost});

    EXPECT_FALSE(state.files().saveFile(lost.id));
    ASSERT_TRUE(state.window().errorMessage().has_value());
    const QString message = *state.window().errorMessage();
    // The beginning and the end of the sentence are compared. The cause that stands between them
    // is left out of the check.
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("draft.md を保存できませんでした: "))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QString::fromUtf8("。別の名前で保存するか、変更を破棄してください。"))) << message.toStdString();
}

TEST_F(AppStateFileTabsTest, TheActiveEditorFileIsTheSelectedTabWhileTheFileEditorIsInFront)
{
    AppState state(m_clock);
    const OpenFile file = makeOpenFile(home() + QStringLiteral("/a.txt"), QString(), false);
    state.fileTabs().setOpenFiles({file});
    // An active editor file needs a selection, the file editor in front and an open tab with the
    // selected id. The steps leave these out in turn: first nothing is selected, then the terminal
    // is in front, and last the id belongs to no tab. The third step has all of them and gets the
    // file.
    EXPECT_EQ(state.files().activeEditorFile(), std::nullopt);
    showFile(state, PaneID::Primary, file.id, CenterPane::Terminal);
    EXPECT_EQ(state.files().activeEditorFile(), std::nullopt);
    showFile(state, PaneID::Primary, file.id);
    EXPECT_EQ(state.files().activeEditorFile(), file);
    showFile(state, PaneID::Primary, QUuid::createUuid());
    EXPECT_EQ(state.files().activeEditorFile(), std::nullopt);
}

TEST_F(AppStateFileTabsTest, ConfirmingTheNamePromptMakesTheItemAndOpensANewFile)
{
    const QString keep = writeHomeFile(QStringLiteral("keep.md"), "kept\n");
    makeHomeFolder(QStringLiteral("src"));
    struct Case {
        const char* what;
        QString name;
        bool directory;
        bool inSrc;
        QString expectedPath;  // relative to the home; empty: nothing is made
        bool opens;
    };
    // The expected paths show how a name is read. "  notes.md \n" loses its spaces and line break,
    // and "/lib.h" under src becomes src/lib.h, not a file at the root of the disk. The last two
    // rows make nothing and open no tab.
    const QList<Case> cases {
        {"a file at the root, name trimmed", QStringLiteral("  notes.md \n"), false, false, QStringLiteral("notes.md"), true},
        {"a file in the prompt's folder", QStringLiteral("main.cpp"), false, true, QStringLiteral("src/main.cpp"), true},
        {"a leading slash stays below the folder", QStringLiteral("/lib.h"), false, true, QStringLiteral("src/lib.h"), true},
        {"a folder", QStringLiteral("docs"), true, false, QStringLiteral("docs"), false},
        {"a folder's missing parents are not made", QStringLiteral("deep/er"), true, false, QString(), false},
        {"only spaces", QStringLiteral("   "), false, false, QString(), false},
    };
    for (const Case& c : cases) {
        AppState state(m_clock);
        const auto src = std::make_shared<FileNode>(QStringLiteral("src"), QUrl::fromLocalFile(home() + QStringLiteral("/src")), true);
        state.files().promptCreateFile();
        // The parent decides where the name is placed: with the src node "main.cpp" becomes
        // src/main.cpp, and with a null parent "docs" lands directly in the home folder.
        state.fileTree().setFileCreationParentNode(c.inSrc ? src : nullptr);
        state.fileTree().setFileCreationIsDirectory(c.directory);
        state.fileTree().setFileCreationName(c.name);

        state.files().confirmFileCreation();
        finishFileReads(state);
        if (c.expectedPath.isEmpty()) {
            // For "deep/er" neither the folder nor its missing parent may appear. For the name of
            // spaces, the tab count below is the telling check.
            EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/deep"))) << c.what;
        } else {
            const QFileInfo made(home() + QLatin1Char('/') + c.expectedPath);
            EXPECT_TRUE(made.exists()) << c.what;
            EXPECT_EQ(made.isDir(), c.directory) << c.what;
        }
        // A new folder gets no tab, so "made" and "opened" are checked apart. The size is asserted
        // because first() below needs a tab to be there.
        ASSERT_EQ(state.fileTabs().openFiles().size(), c.opens ? 1 : 0) << c.what;
        if (c.opens) {
            EXPECT_EQ(state.fileTabs().openFiles().first().url, QUrl::fromLocalFile(home() + QLatin1Char('/') + c.expectedPath)) << c.what;
            EXPECT_EQ(state.panes().centerPane(), CenterPane::FileEditor) << c.what;
        }
    }

    // An existing file is opened as it is, never emptied.
    AppState state(m_clock);
    state.files().promptCreateFile();
    // Just the name is set this time. In a new store the prompt then stands for a file at the
    // root, which is where keep.md already is.
    state.fileTree().setFileCreationName(QStringLiteral("keep.md"));
    state.files().confirmFileCreation();
    finishFileReads(state);
    EXPECT_EQ(readBytes(keep), QByteArray("kept\n"));
    ASSERT_EQ(state.fileTabs().openFiles().size(), 1);
    // The tab holds the text from disk, so confirming an existing name amounts to opening that
    // file.
    EXPECT_EQ(state.fileTabs().openFiles().first().content, QStringLiteral("kept\n"));
}
