#include "terminal/KeyboardProtocolFlags.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(KeyboardProtocolFlagsTest, FindsRequestsAmongOtherSequencesAndAcrossChunkEdges)
{
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        int flags;
    };
    const Case cases[] = {
        {"request after long text", {QByteArray(70000, 'x') + "\x1b[>5u"}, 5},
        {"request between colours", {"\x1b[38;2;10;20;30mred\x1b[>3u\x1b[0m text"}, 3},
        {"escape ends the chunk", {"text\x1b", "[>2u"}, 2},
        {"marker opens the next chunk", {"text\x1b[", ">4u"}, 4},
        {"escape inside a colour restarts", {"\x1b[38;5\x1b[>6u"}, 6},
        {"colour split across chunks", {"\x1b[38;5;", "200m\x1b[>7u"}, 7},
        {"final byte of a colour is not a request", {"\x1b[1;2u"}, 0},
        {"a request without an escape is text", {"[>5u and \x1b\x1b[>1u"}, 1},
        {"a private mode is no request", {"\x1b[?1049h\x1b[?u"}, 0},
    };
    for (const Case& testCase : cases) {
        KeyboardProtocolFlags flags;
        for (const QByteArray& chunk : testCase.chunks)
            flags.feed(chunk);
        EXPECT_EQ(flags.flags(), testCase.flags) << testCase.name;
    }
}
