/*
 * Checks that ending a drag session clears the shared list of files and destroys the monitor given
 * to begin().
 */
#include "TempHomeTest.h"
#include "files/FileDragSession.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

class FileDragSessionTest : public TempHomeTest {};

TEST_F(FileDragSessionTest, EndForgetsTheFilesAndRemovesTheMonitor)
{
    EXPECT_TRUE(FileDragSession::draggedURLs().isEmpty());
    const QList<QUrl> urls = {QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b"))};
    QPointer<QObject> monitor = new QObject;
    QCoreApplication::instance()->installEventFilter(monitor);
    FileDragSession::begin(urls, monitor);
    EXPECT_EQ(FileDragSession::draggedURLs(), urls);

    FileDragSession::end();
    EXPECT_TRUE(FileDragSession::draggedURLs().isEmpty());
    // The wait leaves room for a deletion that happens in the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.isNull(); }, 5000));
    // Ending again with no session running must be harmless.
    FileDragSession::end();
}
