#include "terminal/KeyboardProtocolFlags.h"

#include <gtest/gtest.h>

TEST(KeyboardProtocolFlagsTest, FollowsPushPopAndSetRequests)
{
    struct Step {
        QByteArray output;
        int flags;
    };
    const Step steps[] = {
        {"plain text \x1b[31mred\x1b[0m", 0},
        {"\x1b[?u", 0},           // a query changes nothing
        {"\x1b[>1u", 1},          // push
        {"\x1b[>3u", 3},          // push again
        {"\x1b[=4;2u", 7},        // set bits
        {"\x1b[=1;3u", 6},        // reset bits
        {"\x1b[=9u", 9},          // replace
        {"\x1b[<u", 1},           // pop one: back to the first entry
        {"\x1b[<5u", 0},          // popping more than there is empties the stack
        {"\x1b[>", 0},            // split across chunks...
        {"1", 0},
        {"5u", 15},               // ...and completed later
        {"\x1b" "c", 0},          // a full reset clears everything
        {"\x1b[>2;9", 0},
        {"\x1b[>2u", 2},          // an interrupted sequence is dropped; the next one counts
    };
    KeyboardProtocolFlags flags;
    for (const Step& step : steps) {
        flags.feed(step.output);
        EXPECT_EQ(flags.flags(), step.flags) << step.output.toStdString();
    }
}
