/*
 * Checks the conversion of control requests between JSON text and SessionControlRequest. Reading
 * yields no request at all when a rule is broken, so tests look at the optional before its fields.
 * Writing leaves out absent fields, and the result must read back as an equal request.
 */
#include "SessionControlRequest.h"
#include "ProtocolPrinters.h"
#include "TempHomeTest.h"

class SessionControlRequestTest : public TempHomeTest {};

TEST_F(SessionControlRequestTest, ReadsEveryFieldOfAFullRequest)
{
    const auto request = SessionControlRequest::fromJson(
        R"({"command":"split","title":"T","prompt":"line\nnext","cwd":"/w","path":"/p","sourceSessionId":"S",)"
        R"("agent":"reviewer","callerDirectory":"/c","beside":true,"hookEvent":"Stop",)"
        R"("notificationType":"permission_prompt","backgroundTasks":["a","b"]})");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->command, "split");
    EXPECT_EQ(request->title, "T");
    EXPECT_EQ(request->prompt, "line\nnext");
    EXPECT_EQ(request->cwd, "/w");
    EXPECT_EQ(request->path, "/p");
    EXPECT_EQ(request->sourceSessionId, "S");
    EXPECT_EQ(request->agent, "reviewer");
    EXPECT_EQ(request->callerDirectory, "/c");
    EXPECT_EQ(request->beside, true);
    EXPECT_EQ(request->hookEvent, "Stop");
    EXPECT_EQ(request->notificationType, "permission_prompt");
    EXPECT_EQ(request->backgroundTasks, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SessionControlRequestTest, AcceptsMissingNullAndUnknownKeys)
{
    const auto bare = SessionControlRequest::fromJson(R"({"command":"status"})");
    ASSERT_TRUE(bare);
    // Comparing the whole object shows that every field other than the command stayed unset.
    EXPECT_EQ(*bare, SessionControlRequest{"status"});

    // A null counts as an absent key for optional fields, whereas a null command is refused in the
    // rejection test.
    const auto withNull = SessionControlRequest::fromJson(R"({"command":"open","path":null,"beside":null})");
    ASSERT_TRUE(withNull);
    EXPECT_FALSE(withNull->path);
    EXPECT_FALSE(withNull->beside);

    const auto withExtra = SessionControlRequest::fromJson(R"({"command":"open","path":"/f","extra":[1,{}]})");
    ASSERT_TRUE(withExtra);
    EXPECT_EQ(withExtra->path, "/f");

    const auto emptyCommand = SessionControlRequest::fromJson(R"({"command":""})");
    ASSERT_TRUE(emptyCommand);
    EXPECT_EQ(emptyCommand->command, "");

    // Texts are taken as they are: no trimming, no check of the id's form.
    const auto untouched = SessionControlRequest::fromJson(R"({"command":"x","cwd":" ~/a ","sourceSessionId":"nope"})");
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->cwd, " ~/a ");
    EXPECT_EQ(untouched->sourceSessionId, "nope");
}

TEST_F(SessionControlRequestTest, RejectsTheWholeRequestOnAnyBrokenRule)
{
    // The list covers wrong value types, a missing or differently cased command, a top level that
    // is not an object, cut-off JSON, bytes that are not UTF-8, and empty input. One wrong
    // element, such as the 2 in backgroundTasks, refuses the whole request.
    const char* invalid[] = {
        R"({"command":"open","beside":"true"})",
        R"({"command":"open","beside":1})",
        R"({"title":"x"})",
        R"({"Command":"open"})",
        R"({"command":7})",
        R"({"command":null})",
        R"({"command":"status","backgroundTasks":["a",2]})",
        R"({"command":"status","backgroundTasks":"a"})",
        R"({"command":"open","path":["/f"]})",
        R"(["command","open"])",
        R"("open")",
        R"({"command":"open")",
        "{\"command\":\"open\",\"path\":\"\xff\xfe\"}",
        "",
    };
    for (const char* json : invalid)
        EXPECT_FALSE(SessionControlRequest::fromJson(json)) << json;
}

TEST_F(SessionControlRequestTest, WritesOnlyPresentFieldsAndReadsBackTheSame)
{
    SessionControlRequest request{"open"};
    EXPECT_EQ(request.toJson(), R"({"command":"open"})");

    request.path = "/tmp/a \"b\"\\c\n日本語";
    // Both false and the empty list below are present values: the comparison after reading back
    // would fail if either were dropped as if unset.
    request.beside = false;
    request.backgroundTasks = std::vector<std::string>{};
    const auto json = request.toJson();
    ASSERT_TRUE(json);
    EXPECT_EQ(json->find('\n'), std::string::npos) << "one message is one line";
    EXPECT_EQ(SessionControlRequest::fromJson(*json), request);

    // The byte C3 opens a two-byte sequence, but 28 is not a continuation byte, so toJson returns
    // no text.
    request.title = std::string("\xc3\x28");
    EXPECT_FALSE(request.toJson()) << "invalid UTF-8 cannot be written";
}
