/*
 * Checks the socket name chosen for an application id and the framing of messages, where one line
 * feed ends each message.
 */
#include "SessionControlProtocol.h"
#include "TempHomeTest.h"

class SessionControlProtocolTest : public TempHomeTest {};

TEST_F(SessionControlProtocolTest, DevelopmentBuildsUseTheirOwnSocketName)
{
    EXPECT_EQ(SessionControlProtocol::socketFileName("app.brindlow.Brindlow.dev"), "brindlow-dev.sock");
    EXPECT_EQ(SessionControlProtocol::socketFileName("app.brindlow.Brindlow"), "brindlow.sock");
    // Only a lower-case ".dev" at the end selects the development name; "dev" in the middle or
    // "DEV" at the end does not.
    EXPECT_EQ(SessionControlProtocol::socketFileName("app.dev.Brindlow"), "brindlow.sock");
    EXPECT_EQ(SessionControlProtocol::socketFileName("app.brindlow.Brindlow.DEV"), "brindlow.sock");
    EXPECT_EQ(SessionControlProtocol::socketFileName(""), "brindlow.sock");
}

TEST_F(SessionControlProtocolTest, OneMessageIsTheTextUpToTheFirstLineFeed)
{
    EXPECT_EQ(SessionControlProtocol::firstLine("{\"a\":1}\n{\"b\":2}\n"), "{\"a\":1}");
    EXPECT_EQ(SessionControlProtocol::firstLine("{\"a\":1}"), "{\"a\":1}");
    EXPECT_EQ(SessionControlProtocol::firstLine("\nrest"), "");
    EXPECT_EQ(SessionControlProtocol::frame("{}"), "{}\n");
}
