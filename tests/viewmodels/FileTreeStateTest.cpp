/*
 * Drives a FileTreeState with a hand-advanced clock: a request restarts a wait of 150, and
 * reloadDue fires once when that wait runs out.
 */
#include "FileTreeState.h"
#include "ManualRuntimeClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(FileTreeStateTest, ReloadRequestsInABurstMakeOneReloadOnceTheyPause)
{
    ManualRuntimeClock clock;
    FileTreeState tree(clock);
    QSignalSpy due(&tree, &FileTreeState::reloadDue);

    tree.requestReload();
    clock.advance(100);
    tree.requestReload();
    clock.advance(100);
    EXPECT_EQ(due.count(), 0) << "each request pushes the reload back";
    tree.requestReload();
    // Counted from the third request, not the first, which lies 349 back by now.
    clock.advance(149);
    EXPECT_EQ(due.count(), 0);
    clock.advance(1);
    EXPECT_EQ(due.count(), 1);

    clock.advance(1000);
    EXPECT_EQ(due.count(), 1) << "one reload per burst";
    tree.requestReload();
    clock.advance(150);
    EXPECT_EQ(due.count(), 2);
}
