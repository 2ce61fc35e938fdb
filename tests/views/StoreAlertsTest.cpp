/*
 * Checks the message boxes that follow the application's state. Setting a value in the store, or a
 * save that needs an answer, makes an alert's box() non-null; answering carries out the choice,
 * clears that value and makes box() null again. Each test builds the store first, then the window,
 * then the alert, so the alert is destroyed before the objects it was given. Answers are given by
 * button clicks or by key events sent straight to the box, and results are read from the store and
 * from files in the test's home.
 */
#include "AppStateFixture.h"
#include "FileTabsState.h"
#include "alerts/DeletedFileAlert.h"
#include "alerts/ErrorAlert.h"
#include "alerts/FileConflictAlert.h"
#include "alerts/SaveRedirectAlert.h"
#include "alerts/UnsavedFilePrompt.h"
#include "FileOperations.h"
#include "WindowState.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <memory>

namespace {
void pressEscape(QWidget* widget)
{
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and callers can check the outcome on the next line.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &escape);
}

// Enter, as a user confirms whatever the box offers by default.
void pressEnter(QWidget* widget)
{
    // A QDialog answers Return by clicking its default button, and only if that button is visible,
    // so the box has to be shown first.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
}
}  // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class StoreAlertsTest : public AppStateFixture {};

TEST_F(StoreAlertsTest, ErrorAlertShowsTheMessageAndAnyCloseClearsIt)
{
    AppState store(m_clock);
    QWidget window;
    ErrorAlert alert(store.window(), &window);
    EXPECT_EQ(alert.box(), nullptr);

    // The angle brackets and the ampersand are there on purpose: without escaping, rich text would
    // swallow "<disk full>" as a tag.
    store.window().setErrorMessage(QStringLiteral("Failed to save agent: <disk full> & more"));
    ASSERT_NE(alert.box(), nullptr);
    EXPECT_EQ(alert.box()->windowTitle(), QStringLiteral("Error"));
    EXPECT_TRUE(alert.box()->isVisible());
    // The message keeps its characters; it is not read as markup.
    EXPECT_TRUE(alert.box()->informativeText().contains(QStringLiteral("&lt;disk full&gt; &amp; more")));
    // With a single button, QMessageBox also uses it for Escape, which the second round below
    // relies on.
    ASSERT_EQ(alert.box()->buttons().size(), 1);
    EXPECT_EQ(alert.box()->buttons().first()->text(), QStringLiteral("OK"));

    alert.box()->buttons().first()->click();
    EXPECT_FALSE(store.window().errorMessage().has_value());
    EXPECT_EQ(alert.box(), nullptr);

    // A later message shows the alert again; closing it with Escape clears it too.
    store.window().setErrorMessage(QStringLiteral("Second"));
    // The earlier box is gone, so box() must be asked again for each message; a pointer kept from
    // the first round would be stale.
    ASSERT_NE(alert.box(), nullptr);
    pressEscape(alert.box());
    EXPECT_FALSE(store.window().errorMessage().has_value());
    EXPECT_EQ(alert.box(), nullptr);

    // A message the store clears itself takes the alert away.
    store.window().setErrorMessage(QStringLiteral("Third"));
    store.window().setErrorMessage(std::nullopt);
    EXPECT_EQ(alert.box(), nullptr);
}

TEST_F(StoreAlertsTest, FileConflictReloadTakesTheDiskTextAndKeepLeavesTheEdits)
{
    const QString path = writeHomeFile(QStringLiteral("notes.md"), "from disk\n");
    AppState store(m_clock);
    QWidget window;
    FileConflictAlert alert(store.fileTabs(), store.files(), &window);
    // The tab's text differs from the disk and is marked as changed, so each answer leaves a
    // distinct result: "my edits" with changes, or "from disk" without.
    const OpenFile file = makeOpenFile(path, QStringLiteral("my edits\n"), true);
    store.fileTabs().setOpenFiles({file});

    store.fileTabs().setFileConflictFileId(file.id);
    ASSERT_NE(alert.box(), nullptr);
    EXPECT_EQ(alert.box()->windowTitle(), QStringLiteral("File Changed on Disk"));
    EXPECT_TRUE(alert.box()->informativeText().contains(
        QStringLiteral("This file has been modified externally. Do you want to reload it and discard your changes?")));
    EXPECT_EQ(alert.keepButton()->text(), QStringLiteral("Keep My Changes"));
    alert.keepButton()->click();
    EXPECT_FALSE(store.fileTabs().fileConflictFileId().has_value());
    EXPECT_EQ(store.fileTabs().openFiles().first().content, QStringLiteral("my edits\n"));
    EXPECT_TRUE(store.fileTabs().openFiles().first().hasChanges);

    // The next change on disk raises it again.
    store.fileTabs().setFileConflictFileId(file.id);
    ASSERT_NE(alert.box(), nullptr);
    EXPECT_EQ(alert.reloadButton()->text(), QStringLiteral("Reload"));
    alert.reloadButton()->click();
    // The disk text is checked only after the pending reads are finished; straight after the click
    // the tab may still hold the edits.
    finishFileReads(store);
    EXPECT_FALSE(store.fileTabs().fileConflictFileId().has_value());
    EXPECT_EQ(store.fileTabs().openFiles().first().content, QStringLiteral("from disk\n"));
    EXPECT_FALSE(store.fileTabs().openFiles().first().hasChanges);
}

TEST_F(StoreAlertsTest, FileConflictReloadThatCannotReadStillClearsTheConflict)
{
    // The byte 0xff never occurs in UTF-8, so this file cannot be decoded as text.
    const QString path = writeHomeFile(QStringLiteral("data.bin"), "\xff\xfe\xfd");
    AppState store(m_clock);
    QWidget window;
    FileConflictAlert alert(store.fileTabs(), store.files(), &window);
    const OpenFile file = makeOpenFile(path, QStringLiteral("text"), true);
    store.fileTabs().setOpenFiles({file});

    store.fileTabs().setFileConflictFileId(file.id);
    alert.reloadButton()->click();
    // The conflict has to be gone right after the click, without waiting for a read to succeed.
    EXPECT_FALSE(store.fileTabs().fileConflictFileId().has_value());
    EXPECT_EQ(store.fileTabs().openFiles().first(), file);

    // The tab was closed meanwhile: the answer changes nothing but the conflict.
    store.fileTabs().setFileConflictFileId(QUuid::createUuid());
    alert.reloadButton()->click();
    EXPECT_FALSE(store.fileTabs().fileConflictFileId().has_value());

    store.fileTabs().setFileConflictFileId(file.id);
    // Escape counts as keeping the edits: the tab must equal the one put in, content and change
    // mark included.
    pressEscape(alert.box());
    EXPECT_FALSE(store.fileTabs().fileConflictFileId().has_value());
    EXPECT_EQ(store.fileTabs().openFiles().first(), file);
}

// Enter never drops the user's text: in the conflict, in the question before closing a changed tab,
// in the deletion notice and before a save that would go elsewhere.
TEST_F(StoreAlertsTest, EnterInEveryQuestionAboutUnsavedEditsKeepsThem)
{
    const QString path = writeHomeFile(QStringLiteral("notes.md"), "from disk\n");
    AppState store(m_clock);
    QWidget window;
    FileConflictAlert conflict(store.fileTabs(), store.files(), &window);
    const OpenFile file = makeOpenFile(path, QStringLiteral("my edits\n"), true);
    store.fileTabs().setOpenFiles({file});
    store.fileTabs().setFileConflictFileId(file.id);
    ASSERT_NE(conflict.box(), nullptr);
    pressEnter(conflict.box());
    EXPECT_FALSE(store.fileTabs().fileConflictFileId().has_value());
    EXPECT_EQ(store.fileTabs().openFiles().first().content, QStringLiteral("my edits\n"));
    EXPECT_TRUE(store.fileTabs().openFiles().first().hasChanges);

    // Both languages are tried so that the default answer cannot depend on the wording of the
    // buttons.
    for (const AppLanguage language : {AppLanguage::En, AppLanguage::Ja}) {
        // The window is the box's parent but outlives this loop. The unique_ptr deletes the box at
        // the end of each round, which also takes it off the parent's list of children, so it is
        // not deleted twice.
        const std::unique_ptr<QMessageBox> closing(UnsavedFilePrompt::create(&window, file, L10n {language}));
        closing->show();
        pressEnter(closing.get());
        // The answer is read from the box after it has closed, so the box must still exist here.
        // Enter and Escape have to end on the same button.
        EXPECT_FALSE(UnsavedFilePrompt::discards(closing.get()));
        EXPECT_EQ(closing->clickedButton(), closing->escapeButton());
    }
}

TEST_F(StoreAlertsTest, AFileDeletedUnderEditsOffersToSaveItBackOrClose)
{
    // Only the path is made, no file is written: the tab starts out with its file already missing.
    const QString path = home() + QStringLiteral("/notes.md");
    AppState store(m_clock);
    QWidget window;
    DeletedFileAlert alert(store.fileTabs(), store.files(), &window);
    const OpenFile file = makeOpenFile(path, QStringLiteral("my edits\n"), true);
    store.fileTabs().setOpenFiles({file});

    // Enter saves the text back where the file was.
    store.fileTabs().setDeletedFileId(file.id);
    ASSERT_NE(alert.box(), nullptr);
    EXPECT_EQ(alert.box()->windowTitle(), QStringLiteral("File Deleted on Disk"));
    EXPECT_TRUE(alert.box()->informativeText().contains(QStringLiteral("notes.md")));
    pressEnter(alert.box());
    EXPECT_EQ(alert.box(), nullptr);
    EXPECT_FALSE(store.fileTabs().deletedFileId());
    EXPECT_EQ(readBytes(path), QByteArray("my edits\n"));
    EXPECT_FALSE(store.fileTabs().openFiles().first().hasChanges);

    // Escape leaves the tab as it is; "Close Tab" lets the text go.
    QFile::remove(path);
    // The save above left the tab without changes, so new text is needed before the file counts as
    // deleted under edits again.
    store.fileTabs().updateFileContent(file.id, QStringLiteral("more\n"));
    store.fileTabs().setDeletedFileId(file.id);
    pressEscape(alert.box());
    EXPECT_FALSE(store.fileTabs().deletedFileId());
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(store.fileTabs().openFiles().size(), 1);
    store.fileTabs().setDeletedFileId(file.id);
    // Closing drops the tab and its text and must not write the file back.
    alert.closeButton()->click();
    EXPECT_TRUE(store.fileTabs().openFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(StoreAlertsTest, ASaveThatWouldGoElsewhereWritesOnlyOnSaveThere)
{
    const QString outside = writeHomeFile(QStringLiteral("outside/secret.txt"), "secret\n");
    const QString path = writeHomeFile(QStringLiteral("proj/notes.txt"), "mine\n");
    AppState store(m_clock);
    QWidget window;
    SaveRedirectAlert alert(store.fileTabs(), store.files(), &window);
    // The file is opened through the store while it is still a regular file, so the later link is
    // a change from what was opened.
    store.files().openFile(QUrl::fromLocalFile(path));
    finishFileReads(store);
    const QUuid id = store.fileTabs().openFiles().first().id;
    store.fileTabs().updateFileContent(id, QStringLiteral("edited\n"));
    // QFile::link does not replace an existing file, so the old one has to go first. Afterwards
    // the tab's path leads to the file in the other folder.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(outside, path));

    // False means that nothing was written yet: the save stops and puts the question, which names
    // the real target.
    EXPECT_FALSE(store.files().saveFile(id));
    ASSERT_NE(alert.box(), nullptr);
    EXPECT_TRUE(alert.box()->informativeText().contains(QStringLiteral("secret.txt")));
    // The default answer declines. The linked file keeps its "secret" text and the tab stays
    // changed, so no edit is lost.
    pressEnter(alert.box());
    EXPECT_EQ(alert.box(), nullptr);
    EXPECT_EQ(readBytes(outside), QByteArray("secret\n"));
    EXPECT_TRUE(store.fileTabs().openFiles().first().hasChanges);

    // A refusal is not remembered: the same save asks again, and only the explicit button writes
    // through the link.
    EXPECT_FALSE(store.files().saveFile(id));
    ASSERT_NE(alert.box(), nullptr);
    alert.saveThereButton()->click();
    EXPECT_EQ(readBytes(outside), QByteArray("edited\n"));
    EXPECT_FALSE(store.fileTabs().openFiles().first().hasChanges);
}
