/*
 * Checks how control answers are written and read. Absent fields are left out when writing, and
 * reading demands a boolean "ok" and correctly typed optional fields, or yields no answer.
 */
#include "SessionControlResponse.h"
#include "ProtocolPrinters.h"
#include "TempHomeTest.h"

class SessionControlResponseTest : public TempHomeTest {};

TEST_F(SessionControlResponseTest, WritesOnlyThePresentKeys)
{
    EXPECT_EQ(SessionControlResponse::success().toJson(), R"({"ok":true})");
    EXPECT_EQ(SessionControlResponse::failure("invalid request").toJson(), R"({"ok":false,"error":"invalid request"})");

    SessionControlResponse split = SessionControlResponse::success();
    split.sessionId = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    EXPECT_EQ(split.toJson(), R"({"ok":true,"sessionId":"0F8FAD5B-D9CB-469F-A165-70867728950E"})");

    SessionControlResponse project = SessionControlResponse::success();
    // False is still written, since what decides is whether the field is set and not its value.
    project.alreadyRegistered = false;
    EXPECT_EQ(project.toJson(), R"({"ok":true,"alreadyRegistered":false})");
}

TEST_F(SessionControlResponseTest, ReadsWhatTheServerWritesInAnyKeyOrder)
{
    const auto response = SessionControlResponse::fromJson(R"({"alreadyRegistered":true,"ok":true})");
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->ok);
    EXPECT_EQ(response->alreadyRegistered, true);

    // JSON allows a slash to be written with a backslash before it, so the reader must give back
    // plain slashes.
    const auto escapedSlash = SessionControlResponse::fromJson(R"({"ok":false,"error":"file not found: \/tmp\/x"})");
    ASSERT_TRUE(escapedSlash);
    EXPECT_EQ(escapedSlash->error, "file not found: /tmp/x");

    SessionControlResponse full{true, "ID", "why", true};
    EXPECT_EQ(SessionControlResponse::fromJson(*full.toJson()), full);
}

TEST_F(SessionControlResponseTest, RejectsAnswersWithoutABooleanOk)
{
    // The input with "error":5 has a valid "ok" and is refused all the same: a wrong type in an
    // optional field spoils the whole answer.
    for (const char* json : {R"({})", R"({"ok":"true"})", R"({"ok":1})", R"({"ok":true,"error":5})",
                             R"({"ok":true,"alreadyRegistered":"no"})", "not json", R"([true])"})
        EXPECT_FALSE(SessionControlResponse::fromJson(json)) << json;
}
