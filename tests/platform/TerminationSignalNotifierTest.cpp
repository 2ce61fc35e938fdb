/*
 * Checks that SIGTERM reaches the program as a Qt signal from the event loop, and that destroying
 * the notifier brings the earlier handler back.
 */
#include "TempHomeTest.h"
#include "TerminationSignalNotifier.h"

#include <QSignalSpy>

#include <csignal>

namespace {
int g_previousHandlerCalls = 0;
extern "C" void countCall(int)
{
    ++g_previousHandlerCalls;
}
}  // namespace

class TerminationSignalNotifierTest : public TempHomeTest {};

TEST_F(TerminationSignalNotifierTest, SigtermBecomesOneSignalOnTheEventLoopAndTheOldHandlerComesBack)
{
    struct sigaction counting {};
    counting.sa_handler = countCall;
    sigemptyset(&counting.sa_mask);
    struct sigaction original {};
    ASSERT_EQ(::sigaction(SIGTERM, &counting, &original), 0);
    g_previousHandlerCalls = 0;
    {
        TerminationSignalNotifier notifier;
        ASSERT_TRUE(notifier.isActive());
        // The second notifier is destroyed at the end of this line and must leave the first one's
        // handler in place, as the later zero count of old handler calls shows.
        EXPECT_FALSE(TerminationSignalNotifier().isActive()) << "one watcher at a time";
        QSignalSpy requested(&notifier, &TerminationSignalNotifier::terminationRequested);

        ::raise(SIGTERM);
        ::raise(SIGTERM);
        EXPECT_EQ(requested.count(), 0) << "nothing runs inside the handler";
        ASSERT_TRUE(requested.wait(5000));
        EXPECT_EQ(requested.count(), 1) << "requests waiting together are read as one";
        EXPECT_EQ(g_previousHandlerCalls, 0);

        ::raise(SIGTERM);
        ASSERT_TRUE(requested.wait(5000));
        EXPECT_EQ(requested.count(), 2);
    }
    ::raise(SIGTERM);
    // The notifier's scope has ended, so this raise runs countCall directly, before raise returns.
    EXPECT_EQ(g_previousHandlerCalls, 1);
    ::sigaction(SIGTERM, &original, nullptr);
}
