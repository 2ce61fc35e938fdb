#include "terminal/TerminalOutputFeed.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 20000;

// A pseudo-terminal standing in for the emulator's: the feed writes into one side, the test reads
// the other as the emulator would and reports what it took in.
class TerminalOutputFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::openpty(&m_emulatorSide, &m_feedSide, nullptr, nullptr, nullptr), 0);
        ::fcntl(m_emulatorSide, F_SETFL, ::fcntl(m_emulatorSide, F_GETFL) | O_NONBLOCK);
        feed = std::make_unique<TerminalOutputFeed>(m_feedSide);
        QObject::connect(feed.get(), &TerminalOutputFeed::chunkConsumed, [this](bool marked) { marks.push_back(marked); });
        QObject::connect(feed.get(), &TerminalOutputFeed::congestionChanged,
                         [this](bool congested) { congestion.push_back(congested); });
        QObject::connect(feed.get(), &TerminalOutputFeed::drained, [this] { ++drained; });
    }

    void TearDown() override
    {
        feed.reset();
        ::close(m_feedSide);
        closeEmulatorSide();
    }

    // Reads what the feed wrote, as the emulator does, until `bytes` have arrived.
    bool takeIn(qint64 bytes)
    {
        return QTest::qWaitFor([&] {
            char buffer[4096];
            ssize_t count = 0;
            while ((count = ::read(m_emulatorSide, buffer, sizeof buffer)) > 0) {
                received.append(buffer, int(count));
                feed->consumed(int(count));
            }
            return received.size() >= bytes;
        }, kWaitMs);
    }

    void closeEmulatorSide()
    {
        if (m_emulatorSide >= 0)
            ::close(m_emulatorSide);
        m_emulatorSide = -1;
    }

    std::unique_ptr<TerminalOutputFeed> feed;
    QByteArray received;
    std::vector<bool> marks;
    std::vector<bool> congestion;
    int drained = 0;

private:
    int m_emulatorSide = -1;
    int m_feedSide = -1;
};

}  // namespace

TEST_F(TerminalOutputFeedTest, HandsEveryByteOverInOrderAndHoldsTheReaderBackWhileTheEmulatorLags)
{
    const QByteArray first(40000, 'a');
    const QByteArray marked("claude --resume 0b7e3c52\r\n");
    // More than the terminal holds and more than the high-water mark: most of it waits in the feed.
    const QByteArray last(2 * 1024 * 1024, 'c');
    feed->write(first, false);
    feed->write(marked, true);
    feed->write(last, false);
    EXPECT_EQ(congestion, std::vector<bool>{true});
    EXPECT_FALSE(feed->isIdle());

    ASSERT_TRUE(takeIn(first.size() + marked.size() + last.size()));
    EXPECT_TRUE(received == first + marked + last);
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(congestion, (std::vector<bool>{true, false}));
    EXPECT_EQ(feed->backlog(), 0);
    EXPECT_TRUE(feed->isIdle());
    EXPECT_GE(drained, 1);
}

TEST_F(TerminalOutputFeedTest, OutputForAnEmulatorThatIsGoneCountsAsTakenIn)
{
    feed->write(QByteArray(100000, 'x'), true);
    ASSERT_FALSE(feed->isIdle());
    closeEmulatorSide();
    feed->write("after", false);
    EXPECT_EQ(marks, (std::vector<bool>{true, false}));
    EXPECT_TRUE(feed->isIdle());
    EXPECT_EQ(feed->backlog(), 0);
    EXPECT_GE(drained, 1);
}
