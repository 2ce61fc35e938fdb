/*
 * Drives the prompt for a new file or folder from both sides: the store opens it, changes its kind
 * and closes it, while typed keys and button clicks travel back into the store. Each test makes
 * the store before the alert, which works on the store's file tree and file operations. A null
 * box() is how the tests see that the prompt has closed.
 */
#include "AppStateFixture.h"
#include "FileTabsState.h"
#include "alerts/FileCreationAlert.h"
#include "language/L10nEnvironment.h"
#include "Settings.h"
#include "SharedSettingKeys.h"
#include "FileOperations.h"

#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class FileCreationAlertTest : public AppStateFixture {
protected:
    // Gives an empty title when no box is open, so a comparison fails instead of following a null
    // pointer.
    QString titleOf(const FileCreationAlert& alert) const { return alert.box() ? alert.box()->windowTitle() : QString(); }
};

TEST_F(FileCreationAlertTest, ThePromptFollowsTheStoreAndCreateMakesTheFile)
{
    AppState store(m_clock);
    QWidget window;
    FileCreationAlert alert(store.fileTree(), store.files(), &window);
    EXPECT_EQ(alert.box(), nullptr);

    store.files().promptCreateFile();
    ASSERT_NE(alert.box(), nullptr);
    EXPECT_EQ(titleOf(alert), QStringLiteral("New File"));
    EXPECT_EQ(alert.nameField()->placeholderText(), QStringLiteral("File name"));
    store.fileTree().setFileCreationIsDirectory(true);
    EXPECT_EQ(titleOf(alert), QStringLiteral("New Folder")) << "the kind is read as it is drawn";
    EXPECT_EQ(alert.nameField()->placeholderText(), QStringLiteral("Folder name"));
    // Set back before the button is pressed, since the kind at that moment decides whether a file
    // or a folder is made.
    store.fileTree().setFileCreationIsDirectory(false);

    QTest::keyClicks(alert.nameField(), QStringLiteral("todo.md"));
    EXPECT_EQ(store.fileTree().fileCreationName(), QStringLiteral("todo.md")) << "every keystroke reaches the store";
    alert.createButton()->click();
    EXPECT_EQ(alert.box(), nullptr);
    EXPECT_FALSE(store.fileTree().showingFileCreationAlert());
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/todo.md")));
    // The file exists by now, but its tab is checked after the pending reads are done.
    finishFileReads(store);
    ASSERT_EQ(store.fileTabs().openFiles().size(), 1);
    EXPECT_EQ(store.fileTabs().openFiles().first().url, QUrl::fromLocalFile(home() + QStringLiteral("/todo.md")));
}

TEST_F(FileCreationAlertTest, CancelOrTheStoreClosingItMakesNothingAndKeepsTheTypedName)
{
    AppState store(m_clock);
    QWidget window;
    FileCreationAlert alert(store.fileTree(), store.files(), &window);

    store.files().promptCreateDirectory();
    QTest::keyClicks(alert.nameField(), QStringLiteral("drafts"));
    alert.cancelButton()->click();
    EXPECT_EQ(alert.box(), nullptr);
    EXPECT_FALSE(store.fileTree().showingFileCreationAlert());
    // Cancelling leaves the name in the store; it is the next prompt that clears it.
    EXPECT_EQ(store.fileTree().fileCreationName(), QStringLiteral("drafts"));
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/drafts")));

    store.files().promptCreateFile();
    ASSERT_NE(alert.box(), nullptr);
    EXPECT_TRUE(alert.nameField()->text().isEmpty()) << "a new prompt starts empty";
    // Closes the prompt from the store's side, with no button pressed.
    store.fileTree().setShowingFileCreationAlert(false);
    EXPECT_EQ(alert.box(), nullptr);
    EXPECT_TRUE(store.fileTabs().openFiles().isEmpty());
}

TEST_F(FileCreationAlertTest, JapaneseTexts)
{
    // The language is set before the window follows it and before the box opens, so the prompt is
    // first drawn in Japanese.
    Settings::shared().setValue(SharedSettingKeys::appLanguage, QStringLiteral("ja"));
    AppState store(m_clock);
    QWidget window;
    L10nEnvironment::followSetting(&window);
    FileCreationAlert alert(store.fileTree(), store.files(), &window);
    store.files().promptCreateDirectory();
    ASSERT_NE(alert.box(), nullptr);
    EXPECT_EQ(titleOf(alert), QString::fromUtf8("新規フォルダ"));
    EXPECT_EQ(alert.nameField()->placeholderText(), QString::fromUtf8("フォルダ名"));
    EXPECT_EQ(alert.createButton()->text(), QString::fromUtf8("作成"));
    EXPECT_EQ(alert.cancelButton()->text(), QString::fromUtf8("キャンセル"));
}
