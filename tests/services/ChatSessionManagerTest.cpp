/*
 * Runs ChatSessionManager against a fixture claude executable and checks the conversation it
 * builds from real process output. A test writes files such as reply.jsonl, stderr, status or hang
 * into a shared folder to steer the tool, then reads back numbered records such as arguments-1 or
 * prompt-1 to see what it received. Those steering files must be in place before sendMessage
 * starts the turn. Results arrive through the Qt event loop, so tests wait with finishTurn or
 * waitFor before checking them. The last test calls the prompt builder alone and needs no process.
 */
#include "ChatSessionManager.h"
#include "ManualRuntimeClock.h"
#include "ProcessLiveness.h"
#include "TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>


namespace {

// Wraps an event body as one newline-ended JSON record, always under session-1.
QByteArray streamEvent(const QByteArray& body)
{
    return R"({"type":"stream_event","session_id":"session-1","event":)" + body + "}\n";
}

// The text is pasted into the JSON string unescaped, so callers must escape quotes themselves, as
// the markup test does.
QByteArray textDelta(const QByteArray& text)
{
    return streamEvent(R"({"type":"content_block_delta","delta":{"type":"text_delta","text":")" + text + R"("}})");
}


}  // namespace

// Ties the test to the fixture tool through one folder: write leaves its instructions there and
// read collects what it recorded.
class ChatSessionManagerTest : public TempHomeTest {
protected:
    // The base set-up comes first because the following lines use its helpers. The variable must
    // be set before a manager starts the tool, since a child process gets its environment when it
    // is started.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_folder = makeHomeFolder(QStringLiteral("stream"));
        setEnvironment("STANDIN_CLAUDE_STREAM", m_folder.toUtf8());
    }

    // Leaving memory out keeps memoryContext empty, so only the memory test supplies a block.
    std::unique_ptr<ChatSessionManager> manager(std::optional<QString> memory = std::nullopt)
    {
        ChatSessionManager::Config config;
        config.claudePath = fixturesBinDirectory() + QStringLiteral("/claude");
        config.agentName = QStringLiteral("reviewer");
        config.memoryContext = std::move(memory);
        config.workingDirectory = home();
        return std::make_unique<ChatSessionManager>(m_clock, config);
    }

    // Opening for writing truncates, so a later call replaces the earlier content, even with
    // nothing. The file is closed when the helper returns, which puts the bytes in place before a
    // turn starts. A failed ASSERT leaves this helper only, not the calling test.
    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A missing file reads as empty, which lets waitFor poll for a record that hasn't been written
    // yet.
    QByteArray read(const QString& name) const
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Waits (up to a generous bound) for the turn to end.
    static void finishTurn(ChatSessionManager& chat)
    {
        // If the turn is already over, no further change signal would come and the wait would run
        // to its timeout.
        if (!chat.isProcessing())
            return;
        // The spy is connected before the event loop runs again, so the ending signal can't slip
        // past between the check and the wait.
        QSignalSpy idle(&chat, &ChatSessionManager::isProcessingChanged);
        ASSERT_TRUE(idle.wait(20000));
        ASSERT_FALSE(chat.isProcessing());
    }

    // Polls up to 400 times at 25 ms, about ten seconds, and qWait keeps events flowing meanwhile.
    // The condition is tested once more at the end, so a success during the last pause still
    // counts.
    static bool waitFor(const std::function<bool()>& condition)
    {
        for (int round = 0; round < 400 && !condition(); ++round)
            QTest::qWait(25);
        return condition();
    }

    QString m_folder;
    // As a fixture member it outlives the managers that the test bodies hold as locals.
    ManualRuntimeClock m_clock;
};

TEST_F(ChatSessionManagerTest, StreamedTextAndToolUsesFillTheReply)
{
    // The tool use arrives in three steps: a start with its name, its input as a JSON string, then
    // a stop. The closing result says "x", yet the reply must stay "Hello world", so streamed text
    // wins over the result text.
    write(QStringLiteral("reply.jsonl"),
          R"({"type":"system","subtype":"init","session_id":"session-1"})" "\n" + textDelta("Hello") + textDelta(" world")
              + streamEvent(R"({"type":"content_block_start","content_block":{"type":"tool_use","id":"t1","name":"Read"}})")
              + streamEvent(R"({"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":"{\"file_path\":\"/tmp/a.md\"}"}})")
              + streamEvent(R"({"type":"content_block_stop"})") + R"({"type":"result","session_id":"session-1","result":"x"})" "\n");
    auto chat = manager();
    QSignalSpy appended(chat.get(), &ChatSessionManager::messageTextAppended);
    chat->sendMessage(QStringLiteral("-v please"));
    EXPECT_TRUE(chat->isProcessing());
    // Both messages exist before any output is read: the user's and an empty reply that is marked
    // as streaming.
    ASSERT_EQ(chat->messages().size(), 2);
    EXPECT_EQ(chat->messages()[1].role, ChatMessageRole::Assistant);
    EXPECT_TRUE(chat->messages()[1].isStreaming);
    finishTurn(*chat);

    ASSERT_EQ(chat->messages().size(), 2);
    const ChatMessage& user = chat->messages()[0];
    const ChatMessage& reply = chat->messages()[1];
    EXPECT_EQ(user.content, QStringLiteral("-v please"));
    EXPECT_EQ(reply.content, QStringLiteral("Hello world"));
    EXPECT_FALSE(reply.isStreaming);
    ASSERT_EQ(reply.toolUses.size(), 1);
    // The summary shortens /tmp/a.md to its file name.
    EXPECT_EQ(reply.toolUses[0].inputSummary(), QStringLiteral("a.md"));
    EXPECT_EQ(chat->claudeSessionId(), QStringLiteral("session-1"));
    EXPECT_EQ(chat->error(), std::nullopt);
    // Argument 1 of the signal is the new piece, so joining "Hello" and " world" must give the
    // full reply without repeats.
    QString joined;
    for (const QList<QVariant>& signal : appended)
        joined += signal[1].toString();
    EXPECT_EQ(joined, QStringLiteral("Hello world")) << "the reply grows by appended pieces";
    EXPECT_EQ(read(QStringLiteral("prompt-1")), "-v please") << "a message starting with - is the prompt, not an option";
    const QList<QByteArray> arguments = read(QStringLiteral("arguments-1")).split('\n');
    EXPECT_TRUE(arguments.contains("--include-partial-messages"));
    EXPECT_TRUE(arguments.contains("reviewer"));

    // The next turn resumes the session and only that.
    chat->sendMessage(QStringLiteral("again"));
    finishTurn(*chat);
    // The agent is still configured but is not passed again. The recorded last argument is "again"
    // itself, because the shell has expanded the prompt variable by then.
    EXPECT_EQ(read(QStringLiteral("arguments-2")),
              "-p\n--verbose\n--output-format\nstream-json\n--include-partial-messages\n--resume\nsession-1\n--\nagain\n");
}

TEST_F(ChatSessionManagerTest, AMessageWhileATurnRunsIsIgnored)
{
    // The hang file keeps the tool running, so the first turn is still open when the second
    // message comes.
    write(QStringLiteral("hang"), "");
    auto chat = manager();
    chat->sendMessage(QStringLiteral("first"));
    chat->sendMessage(QStringLiteral("second"));
    // These are the first message and its reply; the second message adds neither.
    EXPECT_EQ(chat->messages().size(), 2);
    chat->cancel();
}

TEST_F(ChatSessionManagerTest, HowATurnEndsDecidesWhatTheReplyBecomes)
{
    const struct {
        QByteArray reply;
        QByteArray stderrText;
        int status;
        std::optional<QString> content;
        ChatMessageRole role;
        std::optional<QString> error;
    } cases[] = {
        {"", "", 0, std::nullopt, ChatMessageRole::Assistant, std::nullopt},
        {"", "boom\n", 1, QStringLiteral("Error (exit code 1): boom"), ChatMessageRole::System, QStringLiteral("boom")},
        {"", "", 2, QStringLiteral("Process exited with code 2"), ChatMessageRole::System, std::nullopt},
        {textDelta("partial"), "failed late\n", 1, QStringLiteral("partial"), ChatMessageRole::Assistant,
         QStringLiteral("failed late")},
        // The tool's own words, wherever it wrote them, as plain text, with the next step the app knows.
        {"Invalid API key \xC2\xB7 Please run /login\n", "", 1,
         QStringLiteral("Error (exit code 1): Invalid API key \u00B7 Please run /login\n\n"
                        "Sign in: run claude in a terminal tab, type /login, then send the message again."),
         ChatMessageRole::System, std::nullopt},
        {"", "\x1b[31mfirst\x1b[0m\r\n\n   second\x07  \n", 3, QStringLiteral("Error (exit code 3): first\nsecond"),
         ChatMessageRole::System, QStringLiteral("first\nsecond")},
        {"", "1\n2\n3\n4\n5\n6\n7\n8\n", 1, QStringLiteral("Error (exit code 1): 3\n4\n5\n6\n7\n8"), ChatMessageRole::System,
         QStringLiteral("3\n4\n5\n6\n7\n8")},
        // A reply in a form the app does not read says so instead of vanishing.
        {"<html>Service Unavailable</html>\n", "", 0,
         QStringLiteral("The reply could not be read: claude wrote no output in the form this app reads.\n\n"
                        "<html>Service Unavailable</html>\n\nUpdate the claude tool, then send the message again."),
         ChatMessageRole::System, std::nullopt},
        {R"({"type":"system","subtype":"init","session_id":"s"})" "\nnot json\n", "", 0, std::nullopt,
         ChatMessageRole::Assistant, std::nullopt},
    };
    for (const auto& entry : cases) {
        // All three files are rewritten for every row, so nothing from the row before leaks in.
        write(QStringLiteral("reply.jsonl"), entry.reply);
        write(QStringLiteral("stderr"), entry.stderrText);
        write(QStringLiteral("status"), QByteArray::number(entry.status));
        // A new manager starts with no messages and no session, so the counts below belong to this
        // row alone.
        auto chat = manager();
        chat->sendMessage(QStringLiteral("go"));
        finishTurn(*chat);
        if (!entry.content) {
            EXPECT_EQ(chat->messages().size(), 1) << "a silent success leaves the user's message only";
        } else {
            ASSERT_EQ(chat->messages().size(), 2) << entry.status;
            EXPECT_EQ(chat->messages()[1].content, *entry.content) << entry.reply.constData() << entry.stderrText.constData();
            EXPECT_EQ(chat->messages()[1].role, entry.role);
        }
        EXPECT_EQ(chat->error(), entry.error) << entry.status;
    }
}

// Status 127 is what a shell reports when it can't find a command. The config is built by hand
// because the helper always points at the fixture tool.
TEST_F(ChatSessionManagerTest, AToolThatCannotBeFoundSaysSoInTheConversation)
{
    ChatSessionManager::Config config;
    config.claudePath = home() + QStringLiteral("/missing dir/claude");
    ChatSessionManager chat(m_clock, config);
    chat.sendMessage(QStringLiteral("hello"));
    finishTurn(chat);
    ASSERT_EQ(chat.messages().size(), 2);
    EXPECT_EQ(chat.messages()[1].role, ChatMessageRole::System);
    EXPECT_TRUE(chat.messages()[1].content.startsWith(QStringLiteral("Error (exit code 127)")))
        << chat.messages()[1].content.toStdString();
}

// Covers two overlapping turns: the cancelled one, whose process is still ending, and the new one
// started before that has finished.
TEST_F(ChatSessionManagerTest, CancelStopsTheWholeGroupAtOnceAndANewTurnIsItsOwn)
{
    // The number in the name ties a reply to one turn, so the two turns can give different
    // answers.
    write(QStringLiteral("reply-1.jsonl"), textDelta("before the stop"));
    write(QStringLiteral("hang"), "");
    auto chat = manager();
    chat->sendMessage(QStringLiteral("long job"));
    // Both waits must pass before the cancel: one proves the tool has a child of its own to stop,
    // the other that its text has reached the conversation and can be kept.
    ASSERT_TRUE(waitFor([&] { return !read(QStringLiteral("child-pid-1")).isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return chat->messages().last().content == QStringLiteral("before the stop"); }));
    const qint64 child = read(QStringLiteral("child-pid-1")).trimmed().toLongLong();
    // Without this check, the later one that the child is gone would also pass for a process that
    // never ran.
    ASSERT_TRUE(processExists(child));

    chat->cancel();
    // No event loop runs between the cancel and these checks, so the visible state has to change
    // inside cancel itself. The process is collected later, which is why the turn still counts as
    // live.
    EXPECT_FALSE(chat->isProcessing()) << "the stop shows at once";
    EXPECT_FALSE(chat->messages().last().isStreaming);
    EXPECT_TRUE(chat->hasLiveTurn()) << "the stopped child has not been waited for";

    // A new turn at once: the old one's end must not touch it.
    QFile::remove(m_folder + QStringLiteral("/hang"));
    // The hang file had to go first, or the second turn would not end either.
    write(QStringLiteral("reply-2.jsonl"), textDelta("second answer") + R"({"type":"result","session_id":"session-2"})" "\n");
    chat->sendMessage(QStringLiteral("next"));
    EXPECT_TRUE(chat->isProcessing());
    finishTurn(*chat);
    // finishTurn covers the new turn only. The old process may take longer, so the child is
    // checked after no turn is live.
    ASSERT_TRUE(waitFor([&] { return !chat->hasLiveTurn(); }));
    EXPECT_FALSE(processExists(child)) << "the tool's own child ended with it";
    // Two user messages and two replies: the late end of the first turn neither removed its
    // partial text nor added an error message.
    ASSERT_EQ(chat->messages().size(), 4);
    EXPECT_EQ(chat->messages()[1].content, QStringLiteral("before the stop"));
    EXPECT_EQ(chat->messages()[3].content, QStringLiteral("second answer"));
    // The identifier comes from the second turn's result record.
    EXPECT_EQ(chat->claudeSessionId(), QStringLiteral("session-2"));
    EXPECT_FALSE(chat->isProcessing());
}

TEST_F(ChatSessionManagerTest, TheMemoryBlockIsInAPrivateFileThatGoesWithTheTurn)
{
    write(QStringLiteral("reply.jsonl"), R"({"type":"result","session_id":"s","result":"ok"})" "\n");
    auto chat = manager(QStringLiteral("## Memories\n- likes tea"));
    chat->sendMessage(QStringLiteral("hi"));
    finishTurn(*chat);
    // The tool recorded the content and mode during the turn, since the file itself is gone by
    // now. Mode 600 lets only the owner read and write it.
    EXPECT_EQ(read(QStringLiteral("system-prompt-1")), "## Memories\n- likes tea");
    EXPECT_EQ(read(QStringLiteral("system-prompt-mode-1")).trimmed(), "600");
    const QList<QByteArray> arguments = read(QStringLiteral("arguments-1")).split('\n');
    const int at = arguments.indexOf("--append-system-prompt-file");
    ASSERT_GE(at, 0);
    // The path is the argument right after the flag, and the checks below use it to look for
    // leftovers.
    const QString file = QString::fromUtf8(arguments.at(at + 1));
    EXPECT_FALSE(QFileInfo::exists(file)) << "removed after the turn";
    EXPECT_TRUE(QDir(QFileInfo(file).absolutePath()).isEmpty());
    // The arguments may name the file but must not carry the memory text, as other processes can
    // often see a command line.
    EXPECT_FALSE(read(QStringLiteral("arguments-1")).contains("likes tea"));

    // The first result record supplied session "s", so this turn resumes it.
    chat->sendMessage(QStringLiteral("more"));
    finishTurn(*chat);
    EXPECT_FALSE(read(QStringLiteral("arguments-2")).contains("--append-system-prompt-file"))
        << "a resumed session has its system prompt already";
}

TEST_F(ChatSessionManagerTest, ALongPromptArrivesWholeThroughStandardInput)
{
    // No text is streamed here, so the reply takes its content from the result record.
    write(QStringLiteral("reply.jsonl"), R"({"type":"result","result":"ok"})" "\n");
    // That is 204,800 one-byte characters, so the recorded byte count can be compared directly
    // with the string's length.
    const QString prompt = QString(200 * 1024, QLatin1Char('p'));
    auto chat = manager();
    chat->sendMessage(prompt);
    finishTurn(*chat);
    EXPECT_EQ(read(QStringLiteral("prompt-1")).size(), prompt.size());
    EXPECT_EQ(chat->messages().last().content, QStringLiteral("ok"));
}

TEST_F(ChatSessionManagerTest, ALineOverTheCapIsSkippedAndTheRestStillRead)
{
    // The filler alone is ten bytes over the cap, before the JSON around it is counted. Dropping
    // this line must not disturb its neighbours, so "before " and "after" join up.
    const QByteArray huge = "{\"type\":\"stream_event\",\"junk\":\"" + QByteArray(ChatLineSplitter::kDefaultLineCap + 10, 'j')
                            + "\"}\n";
    write(QStringLiteral("reply.jsonl"), textDelta("before ") + huge + textDelta("after"));
    auto chat = manager();
    chat->sendMessage(QStringLiteral("go"));
    finishTurn(*chat);
    EXPECT_EQ(chat->messages().last().content, QStringLiteral("before after"));
}

TEST_F(ChatSessionManagerTest, MarkupInAReplyIsKeptAsText)
{
    // The backslashes belong to the JSON escaping and vanish when it is parsed; the tags must come
    // through untouched.
    write(QStringLiteral("reply.jsonl"), textDelta(R"(<img src=\"/dev/zero\"> and <b>bold</b>)"));
    auto chat = manager();
    chat->sendMessage(QStringLiteral("go"));
    finishTurn(*chat);
    EXPECT_EQ(chat->messages().last().content, QStringLiteral("<img src=\"/dev/zero\"> and <b>bold</b>"));
}

TEST_F(ChatSessionManagerTest, CancelWithoutATurnChangesNothing)
{
    auto chat = manager();
    // The spies are attached before the cancel, so even a signal sent from inside the call would
    // be counted.
    QSignalSpy processing(chat.get(), &ChatSessionManager::isProcessingChanged);
    QSignalSpy messages(chat.get(), &ChatSessionManager::messagesChanged);
    chat->cancel();
    EXPECT_EQ(processing.count(), 0);
    EXPECT_EQ(messages.count(), 0);
}

// buildPrompt is called on the class, so no fixture or manager is needed.
TEST(ChatSessionManagerPromptTest, AttachmentsComeFirstAsPathLines)
{
    ChatAttachment image;
    image.path = QStringLiteral("/tmp/shot 1.png");
    image.type = ChatAttachment::AttachmentType::Image;
    // The type is left at its default, which is listed as [file].
    ChatAttachment file;
    file.path = QStringLiteral("/tmp/notes.txt");
    // A path with a space is written as it is, without quotes, and a blank line separates the
    // block from the message.
    EXPECT_EQ(ChatSessionManager::buildPrompt(QStringLiteral("look"), {image, file}),
              QStringLiteral("<attachments>\n- [image] /tmp/shot 1.png\n- [file] /tmp/notes.txt\n</attachments>\n\nlook"));
    // Without a message the block ends at its closing tag, with no trailing blank line. Without
    // attachments the message is returned unchanged.
    EXPECT_EQ(ChatSessionManager::buildPrompt(QString(), {file}),
              QStringLiteral("<attachments>\n- [file] /tmp/notes.txt\n</attachments>"));
    EXPECT_EQ(ChatSessionManager::buildPrompt(QStringLiteral("plain"), {}), QStringLiteral("plain"));
}
