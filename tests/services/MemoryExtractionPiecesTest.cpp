/*
 * Tests the steps of a memory extraction one at a time, each as a function from input to output.
 * Transcript lines become a conversation text, the conversation and the memory index become a
 * prompt, provider and model become a shell command line, and the command's output becomes a list
 * of actions or an error. The stored offsets say how many lines of a transcript are already done,
 * which is the number the transcript parser takes as its starting point.
 */
#include "ExtractionOffsets.h"
#include "MemoryExtractionPrompt.h"
#include "MemoryExtractionReply.h"
#include "MemoryTranscript.h"
#include "TempHomeTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The content is inserted as raw JSON, so a string has to bring its own quotes. The line ends with
// a newline, so results can be joined directly.
QByteArray jsonLine(const char* type, const char* content)
{
    return QByteArray("{\"type\":\"") + type + "\",\"message\":{\"content\":" + content + "}}\n";
}

}  // namespace

TEST(MemoryTranscriptTest, EachLineGivesItsEntries)
{
    struct Case {
        const char* name;
        QByteArray lines;
        QString conversation;
    };
    // Only arrays give entries; a plain string as content gives none. Text blocks and tool uses
    // keep their order, while bare strings are collected, joined without a separator and put last:
    // "a", block "b", "c" becomes "b" and then "ac". Strings that are blank once joined are
    // dropped, as are lines that are not JSON objects.
    const Case cases[] = {
        {"plain string content", jsonLine("user", "\"hi\""), QString()},
        {"one text block", jsonLine("user", "[{\"type\":\"text\",\"text\":\"hi\"}]"), QStringLiteral("[User] hi")},
        {"text then tool use",
         jsonLine("assistant", "[{\"type\":\"text\",\"text\":\"ok\"},{\"type\":\"tool_use\",\"name\":\"Bash\"}]"),
         QStringLiteral("[Assistant] ok\n\n[Assistant used tool: Bash]")},
        {"empty text, tool result, thinking",
         jsonLine("assistant", "[{\"type\":\"text\",\"text\":\"\"},{\"type\":\"tool_result\"},{\"type\":\"thinking\"}]"),
         QString()},
        {"string elements joined after the blocks",
         jsonLine("user", "[\"a\",{\"type\":\"text\",\"text\":\"b\"},\"c\"]"), QStringLiteral("[User] b\n\n[User] ac")},
        {"blank string elements", jsonLine("user", "[\" \",\"\\n\"]"), QString()},
        {"summary and system lines", "{\"type\":\"summary\"}\n" + jsonLine("system", "[{\"type\":\"text\",\"text\":\"x\"}]"),
         QString()},
        {"not JSON", "garbage\n[1]\n", QString()},
    };
    for (const Case& test : cases)
        EXPECT_EQ(MemoryTranscript::parse(test.lines, 0).text, test.conversation) << test.name;
}

TEST(MemoryTranscriptTest, CountsNonEmptyLinesAndStartsAtTheOffset)
{
    QByteArray lines;
    // The extra newline puts an empty line after each entry. Those are not counted, so ten entries
    // give totalLines 10.
    for (int index = 0; index < 10; ++index)
        lines += jsonLine("user", QByteArray("[{\"type\":\"text\",\"text\":\"m") + QByteArray::number(index) + "\"}]") + "\n";
    lines += "\n";
    // The offset counts non-empty lines from 0, so 8 skips m0 to m7 and leaves m8 and m9. The
    // total still covers the whole input.
    const MemoryTranscript::Conversation fromEight = MemoryTranscript::parse(lines, 8);
    EXPECT_EQ(fromEight.totalLines, 10);
    EXPECT_EQ(fromEight.text, QStringLiteral("[User] m8\n\n[User] m9"));
    // An offset beyond the end gives an empty conversation.
    EXPECT_EQ(MemoryTranscript::parse(lines, 12).text, QString());
}

TEST(MemoryTranscriptTest, StripsEscapeSequencesOnly)
{
    // Covers colour codes, a window title ended by the bell character, a character set switch and
    // a private mode switch. The last sequence has no final letter, so it is incomplete and must
    // be left in the text.
    const QString text = QStringLiteral("\x1B[1;31mred\x1B[0m \x1B]0;title\x07\x1B(B\x1B[?25lok \x1B[?");
    EXPECT_EQ(MemoryTranscript::stripAnsi(text), QStringLiteral("red ok \x1B[?"));
}

TEST(MemoryExtractionPromptTest, ModelIdentifiersPerProvider)
{
    struct Case {
        CLIProviderType provider;
        AgentModel model;
        QString id;
    };
    // A model that is inherited falls back to sonnet for Claude. Codex has its own identifiers,
    // and only haiku maps to the smaller one.
    const Case cases[] = {
        {CLIProviderType::Claude, AgentModel::inherit(), QStringLiteral("sonnet")},
        {CLIProviderType::Claude, AgentModel::haiku(), QStringLiteral("haiku")},
        {CLIProviderType::Codex, AgentModel::sonnet(), QStringLiteral("gpt-5.4")},
        {CLIProviderType::Codex, AgentModel::opus(), QStringLiteral("gpt-5.4")},
        {CLIProviderType::Codex, AgentModel::haiku(), QStringLiteral("gpt-5.4-mini")},
        {CLIProviderType::Codex, AgentModel::inherit(), QStringLiteral("gpt-5.4")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(MemoryExtractionPrompt::modelId(test.provider, test.model), test.id) << test.model.rawValue().toStdString();
}

TEST(MemoryExtractionPromptTest, CommandLineQuotesEveryPathAndValue)
{
    // Each argument stands in double quotes, where spaces, semicolons and apostrophes lose their
    // meaning for the shell. A dollar sign does not, so $HOME needs its backslash to stay literal.
    // The empty last argument must also be written as a pair of quotes, or --tools would have no
    // value.
    EXPECT_EQ(MemoryExtractionPrompt::commandLine(CLIProviderType::Claude, QStringLiteral("/opt/my tools/it's/claude"),
                                                  AgentModel::custom(QStringLiteral("m; rm -rf $HOME")),
                                                  QStringLiteral("/tmp/memory_extract_ab.txt")),
              QStringLiteral("cat \"/tmp/memory_extract_ab.txt\" | \"/opt/my tools/it's/claude\" \"-p\" \"--model\" "
                             "\"m; rm -rf \\$HOME\" \"--output-format\" \"json\" \"--tools\" \"\""));
    EXPECT_EQ(MemoryExtractionPrompt::commandLine(CLIProviderType::Codex, QStringLiteral("/bin/codex"),
                                                  AgentModel::haiku(), QStringLiteral("/tmp/p.txt")),
              QStringLiteral("cat \"/tmp/p.txt\" | \"/bin/codex\" \"exec\" \"--ephemeral\" \"--sandbox\" \"read-only\" "
                             "\"--skip-git-repo-check\" \"--color\" \"never\" \"--json\" \"-m\" \"gpt-5.4-mini\" \"-\""));
}

TEST(MemoryExtractionPromptTest, PromptHoldsTheIndexOrNoneAndTheConversationsEnd)
{
    const QString empty = MemoryExtractionPrompt::build(QStringLiteral("talk"), QString());
    // The size in bytes: 6 for "(none)", 4 for "talk", and the fixed text before and between them,
    // 1439 in total. Any edit to the prompt's wording has to update these numbers.
    EXPECT_EQ(empty.toUtf8().size(), 1059 + 6 + 370 + 4);
    EXPECT_TRUE(empty.contains(QStringLiteral("## Existing memories (for deduplication)\n(none)\n\n## Output format\n")));
    EXPECT_TRUE(empty.endsWith(QStringLiteral("## Conversation log\ntalk")));

    // One character over the limit, with a different first character. The cut must drop the "x" at
    // the start and keep the newest part of the conversation.
    const QString longConversation = QStringLiteral("x") + QString(MemoryExtractionPrompt::kMaxConversationLength, QLatin1Char('y'));
    const QString cut = MemoryExtractionPrompt::build(longConversation, QStringLiteral("- [a.md](a.md) - a"));
    EXPECT_TRUE(cut.endsWith(QStringLiteral("## Conversation log\n") + longConversation.mid(1)));
    EXPECT_TRUE(cut.contains(QStringLiteral("(for deduplication)\n- [a.md](a.md) - a\n\n## Output format")));
    // A conversation of exactly the maximum length is not cut. The two prompts then differ only in
    // the index, whose line has 18 characters against 6 for "(none)".
    EXPECT_EQ(MemoryExtractionPrompt::build(longConversation.mid(1), QString()).size(), cut.size() - 18 + 6);
}

class MemoryExtractionReplyTest : public TempHomeTest {};

TEST_F(MemoryExtractionReplyTest, RepliesGiveTheirActionsOrAnError)
{
    // The same action as the value below, as JSON. Several cases wrap it in different output
    // formats and expect the identical result.
    const QByteArray createJson = R"({"memories":[{"action":"create","name":"n","description":"d","type":"feedback","content":"c"}]})";
    const MemoryAction create {MemoryAction::Create {QStringLiteral("n"), QStringLiteral("d"), AgentMemoryType::Feedback,
                                                     QStringLiteral("c")}};
    struct Case {
        const char* name;
        CLIProviderType provider;
        QByteArray output;
        Result<QList<MemoryAction>> result;
    };
    // The JSON is looked for between braces, so prose and code fences around it do no harm; braces
    // in the wrong order count as no JSON. The Codex case needs its JSON as an escaped string,
    // made by serializing a one-element array and cutting off the brackets. In the last case the
    // capitalized type, the missing content and the unknown action each drop just their own entry,
    // and a delete without a name is kept with an empty one.
    const Case cases[] = {
        {"claude wrapper around fenced JSON", CLIProviderType::Claude,
         R"({"result":"Here:\n```json\n{\"memories\":[{\"action\":\"create\",\"name\":\"n\",\"description\":\"d\",\"type\":\"feedback\",\"content\":\"c\"}]}\n```\nDone."})",
         QList<MemoryAction> {create}},
        {"claude without wrapper", CLIProviderType::Claude, "prose " + createJson + " more", QList<MemoryAction> {create}},
        {"reversed braces", CLIProviderType::Claude, R"({"result":"} words {"})",
         Failure {QStringLiteral("Extraction result was not valid JSON: } words {")}},
        {"no brace", CLIProviderType::Claude, "garbage", Failure {QStringLiteral("Extraction result was not valid JSON: garbage")}},
        {"not UTF-8", CLIProviderType::Claude, QByteArray("\xff\xfe"), Failure {QStringLiteral("CLI output was not valid UTF-8")}},
        {"codex: the later message wins", CLIProviderType::Codex,
         "{\"type\":\"item.completed\",\"item\":{\"type\":\"agent_message\",\"text\":\"{\\\"memories\\\":[]}\"}}\n"
         "{\"type\":\"item.completed\",\"item\":{\"type\":\"agent_message\",\"text\":"
             + QJsonDocument(QJsonArray {QString::fromUtf8(createJson)}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
             + "}}\n{\"type\":\"turn.completed\"}\n",
         QList<MemoryAction> {create}},
        {"codex without a message", CLIProviderType::Codex, "{\"type\":\"turn.completed\"}\n",
         Failure {QStringLiteral("codex JSONL output contained no agent_message event")}},
        {"entries that do not qualify are left out", CLIProviderType::Claude,
         R"({"memories":[{"action":"create","name":"n","description":"d","type":"Feedback","content":"c"},
            {"action":"create","name":"n","description":"d","type":"user"},{"action":"rename","existing_file":"a.md"},
            {"action":"update","existing_file":"a.md","content":"new"},{"action":"delete","existing_file":"b.md"}]})",
         QList<MemoryAction> {MemoryAction {MemoryAction::Update {QStringLiteral("a.md"), QStringLiteral("new")}},
                              MemoryAction {MemoryAction::Delete {QStringLiteral("b.md"), QString()}}}},
    };
    // Successful lists are compared with their order, and failures by their message, so rewording
    // an error breaks these cases.
    for (const Case& test : cases)
        EXPECT_EQ(MemoryExtractionReply::parse(test.output, test.provider), test.result) << test.name;
}

class ExtractionOffsetsTest : public TempHomeTest {};

TEST_F(ExtractionOffsetsTest, DamagedFilesReadAsEmptyAndSavingKeepsOtherEntries)
{
    const QString path = writeHomeFile(QStringLiteral("memory/.extraction_offsets.json"), "{\"a.jsonl\":3,\"b.jsonl\":7}");
    EXPECT_EQ(ExtractionOffsets::read(path, QStringLiteral("b.jsonl")), 7);
    // An unknown transcript reads as 0, the offset at which parsing starts from the first line.
    EXPECT_EQ(ExtractionOffsets::read(path, QStringLiteral("c.jsonl")), 0);
    ASSERT_TRUE(ExtractionOffsets::save(path, QStringLiteral("c.jsonl"), 12).ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: compact JSON without a final newline, the new entry added and the
    // two others unchanged.
    EXPECT_EQ(file.readAll(), QByteArray("{\"a.jsonl\":3,\"b.jsonl\":7,\"c.jsonl\":12}"));

    // Cut-off JSON, an array instead of an object, a number stored as text and a fraction: each
    // reads as 0 rather than as an error or a rounded value.
    for (const QByteArray& damaged : {QByteArray("{\"a.jsonl\":"), QByteArray("[3]"), QByteArray("{\"a.jsonl\":\"3\"}"),
                                      QByteArray("{\"a.jsonl\":1.5}")}) {
        writeHomeFile(QStringLiteral("memory/.extraction_offsets.json"), damaged);
        EXPECT_EQ(ExtractionOffsets::read(path, QStringLiteral("a.jsonl")), 0) << damaged.constData();
    }
    // Saving does not create a missing folder; it returns a failure.
    EXPECT_FALSE(ExtractionOffsets::save(home() + QStringLiteral("/missing/.extraction_offsets.json"),
                                         QStringLiteral("a.jsonl"), 1).ok());
}
