/*
 * Checks that editing an open tab in place emits the change signal even when the text stays equal,
 * while an unknown id has no effect.
 */
#include "FileTabsState.h"
#include "QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(FileTabsStateTest, ATabChangedInPlaceIsAlwaysAnnounced)
{
    FileTabsState files;
    OpenFile notes;
    notes.id = QUuid::createUuid();
    notes.url = QUrl::fromLocalFile(QStringLiteral("/tmp/notes.md"));
    notes.content = QStringLiteral("old");
    files.setOpenFiles({notes});
    // Attached after setOpenFiles, so only signals from the updateFile calls below are counted.
    QSignalSpy changed(&files, &FileTabsState::openFilesChanged);

    files.updateFile(notes.id, [](OpenFile& file) { file.content = QStringLiteral("new"); });
    files.updateFile(notes.id, [](OpenFile& file) { file.content = QStringLiteral("new"); });
    files.updateFile(QUuid::createUuid(), [](OpenFile& file) { file.content = QStringLiteral("lost"); });

    EXPECT_EQ(files.openFiles().first().content, QStringLiteral("new"));
    EXPECT_EQ(changed.count(), 2) << "the same text read again is still told; an unknown id is not";
    EXPECT_EQ(files.paneOwningFile(notes.id), PaneID::Primary);
    // Looking up an id without a tab gives an empty optional.
    EXPECT_FALSE(files.openFile(QUuid::createUuid()).has_value());
}
