/*
 * Drives a chat view against the `claude` executable from the fixtures folder, and builds bubbles
 * and tool cards on their own where no process is needed. A streaming test writes the files that
 * script the reply, types and presses Return, waits or polls until the session manager has taken
 * the output in, and then reads the bubbles. The files lie in a folder named by an environment
 * variable, so they are written before the send that uses them. View and manager share one
 * conversation, so a change made through the field is checked in the manager's messages, and a
 * reply in the view's bubbles.
 */
#include "ChatConversation.h"
#include "ChatSessionManager.h"
#include "ManualRuntimeClock.h"
#include "TempHomeTest.h"
#include "chat/ChatBubbleView.h"
#include "chat/ChatInputField.h"
#include "chat/ChatTextView.h"
#include "chat/ChatView.h"
#include "chat/RecallMemoryToolCardView.h"
#include "chat/ToolCardHeader.h"
#include "chat/ToolUseCardView.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Builds one line of the stream with a piece of reply text. The text goes into the JSON unescaped,
// so it must hold no quote, backslash or line break. The newline at the end closes the record,
// which lets a test join several of them.
QByteArray textDelta(const QByteArray& text)
{
    // The raw literal stops just after the opening quote of the text value; the second literal
    // closes that quote and the three nested objects.
    return R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"text_delta","text":")" + text
           + "\"}}}\n";
}

// A call is complete unless a test says otherwise; passing false gives a call still running, whose
// card shows a spinner.
ChatToolUse toolUse(const QString& id, const QString& name, const QString& input, bool complete = true)
{
    return ChatToolUse {id, name, input, complete};
}

// Sets only the role, the content and the tool calls; the other fields keep their defaults.
ChatMessage reply(const QString& content, const QList<ChatToolUse>& toolUses = {})
{
    ChatMessage message;
    message.role = ChatMessageRole::Assistant;
    message.content = content;
    message.toolUses = toolUses;
    return message;
}

}  // namespace

class ChatViewTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the folder made next lies under the home it provides.
        TempHomeTest::SetUp();
        m_folder = makeHomeFolder(QStringLiteral("stream"));
        // A child process gets its environment when it starts, so this has to be set before the
        // first send.
        setEnvironment("STANDIN_CLAUDE_STREAM", m_folder.toUtf8());
        ChatSessionManager::Config config;
        config.claudePath = fixturesBinDirectory() + QStringLiteral("/claude");
        m_chat = std::make_unique<ChatSessionManager>(m_clock, config);
        m_view = std::make_unique<ChatView>(*new ChatConversation(*m_chat));
        // No test shows the view, so its size is set by hand.
        m_view->resize(700, 600);
    }

    // Takes things down in the reverse order of SetUp: the view goes while the manager behind its
    // conversation still exists, and the base class comes last.
    void TearDown() override
    {
        m_view.reset();
        m_chat.reset();
        TempHomeTest::TearDown();
    }

    // The file is closed when the helper returns, so its content is on disk before the next step.
    // A failed open ends only this helper, not the test that called it.
    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Replaces the whole text of the field. The cursor then has to be moved, because setPlainText
    // leaves it at the start: Shift+Return after "first line" would otherwise put the line break
    // in front of the text.
    void type(const QString& text) const
    {
        m_view->inputField()->setPlainText(text);
        m_view->inputField()->moveCursor(QTextCursor::End);
    }

    void pressReturn(Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(m_view->inputField(), Qt::Key_Return, modifiers);
    }

    // Returns at once when no turn is running, since the signal waited for would then have passed
    // already.
    void finishTurn() const
    {
        if (!m_chat->isProcessing())
            return;
        QSignalSpy idle(m_chat.get(), &ChatSessionManager::isProcessingChanged);
        // Runs the event loop until the first change of the processing state, for at most 20
        // seconds; a timeout fails the assertion.
        ASSERT_TRUE(idle.wait(20000));
    }

    QString m_folder;
    // Declared before the manager built from it, so it is destroyed after it.
    ManualRuntimeClock m_clock;
    std::unique_ptr<ChatSessionManager> m_chat;
    std::unique_ptr<ChatView> m_view;
};

TEST_F(ChatViewTest, ReturnSendsAndShiftReturnNeverDoes)
{
    write(QStringLiteral("reply.jsonl"), textDelta("Hi there"));
    type(QStringLiteral("first line"));
    pressReturn(Qt::ShiftModifier);
    EXPECT_TRUE(m_chat->messages().isEmpty());
    EXPECT_EQ(m_view->inputField()->toPlainText(), QStringLiteral("first line\n")) << "Shift+Return starts a line";

    // The two leading spaces and the trailing space and newline are dropped, while the newline
    // between the words stays.
    type(QStringLiteral("  hello\nworld \n"));
    pressReturn();
    // Both messages exist as soon as the key is handled: the user's, and the reply that is filled
    // in later.
    ASSERT_EQ(m_chat->messages().size(), 2);
    EXPECT_EQ(m_chat->messages()[0].content, QStringLiteral("hello\nworld")) << "trimmed at the ends only";
    EXPECT_TRUE(m_view->inputField()->toPlainText().isEmpty());
    finishTurn();
    ASSERT_EQ(m_view->bubbles().size(), 2);
    EXPECT_EQ(m_view->bubbles()[1]->shownText(), QStringLiteral("Hi there"));
}

TEST_F(ChatViewTest, OnlyBlanksSendNothingButAnAttachmentAloneDoes)
{
    type(QStringLiteral("  \n  "));
    EXPECT_FALSE(m_view->canSend());
    EXPECT_FALSE(m_view->sendButton()->isEnabled());
    EXPECT_EQ(m_view->sendSymbol(), QStringLiteral("arrow.up.circle.fill"));
    pressReturn();
    EXPECT_TRUE(m_chat->messages().isEmpty());
    EXPECT_EQ(m_view->inputField()->toPlainText(), QStringLiteral("  \n  ")) << "the field keeps what was typed";

    // The blanks are still in the field, so the attachment is the only thing that makes sending
    // possible.
    m_view->addFiles({home() + QStringLiteral("/notes.txt")});
    EXPECT_TRUE(m_view->canSend());
    EXPECT_TRUE(m_view->sendButton()->isEnabled());
    m_view->sendButton()->click();
    ASSERT_EQ(m_chat->messages().size(), 2);
    // The blanks trim to nothing, which leaves an empty content beside the attachment.
    EXPECT_EQ(m_chat->messages()[0].content, QString());
    ASSERT_EQ(m_chat->messages()[0].attachments.size(), 1);
    EXPECT_TRUE(m_view->attachments().isEmpty());
    EXPECT_TRUE(m_view->attachmentChipNames().isEmpty());
    EXPECT_TRUE(m_view->inputField()->toPlainText().isEmpty());
    EXPECT_EQ(m_view->bubbles()[0]->attachmentNames(), QStringList {QStringLiteral("notes.txt")});
    finishTurn();
}

TEST_F(ChatViewTest, WhileATurnRunsTheButtonAndReturnStopItAndKeepTheInput)
{
    // No reply is written next to this file, so the reply stays empty, as the check for the
    // thinking sign needs.
    write(QStringLiteral("hang"), "");
    type(QStringLiteral("go"));
    pressReturn();
    ASSERT_TRUE(m_chat->isProcessing());
    EXPECT_EQ(m_view->sendSymbol(), QStringLiteral("stop.fill"));
    EXPECT_TRUE(m_view->sendButton()->isEnabled()) << "enabled with an empty field";
    EXPECT_TRUE(m_view->showsThinking()) << "the reply has nothing yet";

    type(QStringLiteral("draft"));
    m_view->addFiles({home() + QStringLiteral("/a.png")});
    // This adds a line break to the draft, so the draft is typed again before the plain Return;
    // the comparison with "draft" would fail otherwise.
    pressReturn(Qt::ShiftModifier);
    EXPECT_TRUE(m_chat->isProcessing()) << "Shift+Return never stops a turn";
    type(QStringLiteral("draft"));
    pressReturn();
    // The stop takes effect within the key press, so nothing is waited for here.
    EXPECT_FALSE(m_chat->isProcessing());
    EXPECT_EQ(m_view->inputField()->toPlainText(), QStringLiteral("draft"));
    EXPECT_EQ(m_view->attachments().size(), 1);
    EXPECT_FALSE(m_view->showsThinking());
    EXPECT_EQ(m_view->sendSymbol(), QStringLiteral("arrow.up.circle.fill"));
}

TEST_F(ChatViewTest, AStreamingReplyGrowsInOneBubbleAndItsToolCardsKeepTheirState)
{
    // The tool call stands between two pieces of text, so the second piece must find its way back
    // into the same bubble. The partial_json value is JSON inside a JSON string: the backslashes
    // in the raw literal belong to the stream, and the value decodes to {"command":"ls -la"}.
    write(QStringLiteral("reply.jsonl"),
          textDelta("Part one.")
              + R"({"type":"stream_event","event":{"type":"content_block_start","content_block":{"type":"tool_use","id":"t1","name":"Bash"}}})"
                "\n"
                R"({"type":"stream_event","event":{"type":"content_block_delta","delta":{"type":"input_json_delta","partial_json":"{\"command\":\"ls -la\"}"}}})"
                "\n"
                R"({"type":"stream_event","event":{"type":"content_block_stop"}})"
                "\n"
              + textDelta(" Part two."));
    write(QStringLiteral("hang"), "");
    type(QStringLiteral("go"));
    pressReturn();
    // The reply is the last message right after the send, while still empty, so its bubble can be
    // held on to before any text arrives.
    const QUuid replyId = m_chat->messages().last().id;
    ChatBubbleView* bubble = m_view->bubble(replyId);
    ASSERT_NE(bubble, nullptr);
    QSignalSpy grew(m_chat.get(), &ChatSessionManager::messageTextAppended);
    // Polls for at most 400 times 25 ms, which is 10 seconds. Running out of rounds does not fail
    // by itself; the comparison after the loop does.
    for (int round = 0; round < 400 && bubble->shownText() != QStringLiteral("Part one. Part two."); ++round)
        QTest::qWait(25);
    EXPECT_EQ(bubble->shownText(), QStringLiteral("Part one. Part two."));
    EXPECT_EQ(m_view->bubble(replyId), bubble) << "appended to, not rebuilt";
    EXPECT_FALSE(m_view->showsThinking());
    ASSERT_EQ(bubble->toolCards().size(), 1);
    auto* card = qobject_cast<ToolUseCardView*>(bubble->toolCards().first());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->header()->title(), QStringLiteral("コマンドを実行"));
    // The summary is the command taken out of the call's JSON input.
    EXPECT_EQ(card->header()->summary(), QStringLiteral("ls -la"));
    EXPECT_FALSE(card->isExpanded());
    // A card starts closed, so opening it makes a kept card distinguishable from a rebuilt one.
    card->setExpanded(true);

    // The settled reply keeps the card, still open.
    m_chat->cancel();
    finishTurn();
    // The live turn is a state of its own beside isProcessing, so it is waited for separately,
    // again for at most 10 seconds.
    for (int round = 0; round < 400 && m_chat->hasLiveTurn(); ++round)
        QTest::qWait(25);
    EXPECT_EQ(bubble->toolCards().first(), card);
    EXPECT_TRUE(card->isExpanded());
}

TEST_F(ChatViewTest, MarkupInAReplyIsShownAsTheCharactersItIs)
{
    ChatBubbleView bubble(reply(QStringLiteral("<img src=\"/dev/zero\"> <b>x</b>")));
    EXPECT_EQ(bubble.shownText(), QStringLiteral("<img src=\"/dev/zero\"> <b>x</b>"));
    // Appended text takes another path than the text given at construction, so both are tried with
    // markup.
    bubble.appendText(QStringLiteral(" <img src=\"/etc/passwd\">"));
    const auto* text = bubble.findChild<ChatTextView*>();
    ASSERT_NE(text, nullptr);
    // A literal "<" is written as an entity by toHtml, so "<img" could appear only if the document
    // held a real image.
    EXPECT_FALSE(text->document()->toHtml().contains(QStringLiteral("<img"))) << "no image element was made";
    EXPECT_TRUE(text->toPlainText().endsWith(QStringLiteral("<img src=\"/etc/passwd\">")));

    ChatMessage user;
    user.content = QStringLiteral("<i>typed</i>");
    ChatBubbleView userBubble(user);
    const auto* label = userBubble.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(ChatViewTest, RolesDecideTheLook)
{
    ChatMessage system;
    system.role = ChatMessageRole::System;
    system.content = QStringLiteral("Process exited with code 2");
    ChatBubbleView line(system);
    const auto* label = line.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), system.content);
    EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction) << "a system line is not selectable";
    // The alignment is a set of flags and may hold a vertical part too, so only the one bit is
    // tested.
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);

    ChatBubbleView empty(reply(QString()));
    EXPECT_FALSE(empty.showsTextBubble());
    EXPECT_TRUE(empty.toolCards().isEmpty());

    ChatBubbleView cardsOnly(reply(QString(), {toolUse(QStringLiteral("a"), QStringLiteral("Read"), QStringLiteral("{}"))}));
    EXPECT_FALSE(cardsOnly.showsTextBubble());
    EXPECT_EQ(cardsOnly.toolCards().size(), 1);

    // A failed reply turns into a system line in place.
    ChatMessage failed = reply(QString());
    // The bubble starts from the empty reply. The same variable is then changed and handed back,
    // so the message keeps its id while its role and text change.
    ChatBubbleView turning(failed);
    failed.role = ChatMessageRole::System;
    failed.content = QStringLiteral("Error (exit code 1): boom");
    turning.setMessage(failed);
    EXPECT_EQ(turning.role(), ChatMessageRole::System);
    EXPECT_EQ(turning.shownText(), failed.content);
}

TEST_F(ChatViewTest, CardsAreKeyedByToolIdAndOnlyTheExactRecallNameGetsTheMemoryCard)
{
    // The two names differ only in the case of the first letter, which is enough to give the
    // second an ordinary card.
    ChatMessage message = reply(QString(), {toolUse(QStringLiteral("1"), QStringLiteral("recall_memory"), QStringLiteral("{}")),
                                            toolUse(QStringLiteral("2"), QStringLiteral("Recall_memory"), QStringLiteral("{}"))});
    ChatBubbleView bubble(message);
    ASSERT_EQ(bubble.toolCards().size(), 2);
    auto* recall = qobject_cast<RecallMemoryToolCardView*>(bubble.toolCards()[0]);
    ASSERT_NE(recall, nullptr);
    EXPECT_TRUE(recall->isExpanded()) << "the memory card starts open";
    auto* plain = qobject_cast<ToolUseCardView*>(bubble.toolCards()[1]);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->header()->title(), QStringLiteral("Recall_memory"));
    // Both cards are moved away from their starting states, the plain one opened and the memory
    // card closed. Cards rebuilt by setMessage would fall back to those states and fail the checks
    // below.
    plain->setExpanded(true);
    recall->setExpanded(false);

    message.toolUses.append(toolUse(QStringLiteral("3"), QStringLiteral("Glob"), QStringLiteral("{\"pattern\":\"*.md\"}")));
    bubble.setMessage(message);
    ASSERT_EQ(bubble.toolCards().size(), 3);
    EXPECT_EQ(bubble.toolCards()[0], recall);
    EXPECT_EQ(bubble.toolCards()[1], plain);
    EXPECT_FALSE(recall->isExpanded());
    EXPECT_TRUE(plain->isExpanded());
}

TEST_F(ChatViewTest, ToolCardsShowTheirInputAsSortedJson)
{
    // Keys are sorted at every depth: b, a becomes a, b, and inside a the keys d, c become c, d.
    // No newline follows the last brace.
    EXPECT_EQ(ToolUseCardView::formatJson(QStringLiteral("{\"b\":1,\"a\":{\"d\":2,\"c\":3}}")),
              QStringLiteral("{\n    \"a\": {\n        \"c\": 3,\n        \"d\": 2\n    },\n    \"b\": 1\n}"));
    // A cut-off object, a bare string, a number and an empty text come back as they are.
    for (const char* unchanged : {"{\"cut\": \"off", "\"a bare string\"", "42", ""})
        EXPECT_EQ(ToolUseCardView::formatJson(QString::fromLatin1(unchanged)), QString::fromLatin1(unchanged)) << unchanged;

    ToolUseCardView running(toolUse(QStringLiteral("x"), QStringLiteral("Edit"), QString(), false));
    EXPECT_TRUE(running.header()->showsSpinner());
    EXPECT_FALSE(running.header()->showsCheckMark());
    // Expanding is allowed without any input: the state changes, but there is no detail to show.
    running.setExpanded(true);
    EXPECT_TRUE(running.isExpanded()) << "the chevron flips";
    EXPECT_TRUE(running.detailText().isEmpty()) << "no detail for an empty input";

    ToolUseCardView done(toolUse(QStringLiteral("y"), QStringLiteral("Read"), QStringLiteral("{\"file_path\":\"/a/b/main.c\"}")));
    EXPECT_TRUE(done.header()->showsCheckMark());
    // The summary keeps only the last part of the path, so "/a/b/main.c" gives "main.c"; the
    // opened detail has the full path.
    EXPECT_EQ(done.header()->summary(), QStringLiteral("main.c"));
    EXPECT_TRUE(done.detailText().isEmpty()) << "closed at first";
    done.header()->clicked();
    EXPECT_EQ(done.detailText(), QStringLiteral("{\n    \"file_path\": \"/a/b/main.c\"\n}"));
}

TEST_F(ChatViewTest, TheMemoryCardShowsTheQueryAndScopeAskedFor)
{
    // The badge appears for the exact scope "all" only; "All" is shown as the scope but earns no
    // badge. A missing scope or one that is not a string reads as "self", and a query that is cut
    // off or not a string reads as empty.
    const struct {
        const char* input;
        const char* query;
        const char* scope;
        const char* badge;
    } cases[] = {
        {"{\"query\":\"tea\",\"scope\":\"all\"}", "tea", "all", "all"},
        {"{\"query\":\"tea\",\"scope\":\"All\"}", "tea", "All", ""},
        {"{\"query\":\"tea\"}", "tea", "self", ""},
        {"{\"query\":\"tea\",\"scope\":3}", "tea", "self", ""},
        {"{\"query\":\"te", "", "self", ""},
        {"{\"query\":7}", "", "self", ""},
    };
    for (const auto& entry : cases) {
        RecallMemoryToolCardView card(toolUse(QStringLiteral("m"), QStringLiteral("recall_memory"), QString::fromLatin1(entry.input)));
        EXPECT_EQ(card.header()->title(), QStringLiteral("recall_memory"));
        EXPECT_EQ(card.header()->summary(), QString::fromLatin1(entry.query)) << entry.input;
        EXPECT_EQ(card.header()->badge(), QString::fromLatin1(entry.badge)) << entry.input;
        EXPECT_EQ(card.detailQuery(), QString::fromLatin1(entry.query)) << entry.input;
        EXPECT_EQ(card.detailScope(), QString::fromLatin1(entry.scope)) << entry.input;
    }
    RecallMemoryToolCardView card(toolUse(QStringLiteral("m"), QStringLiteral("recall_memory"), QStringLiteral("{}"), false));
    EXPECT_TRUE(card.header()->showsSpinner());
    // The memory card starts open, so the first click closes it and empties the detail; the second
    // brings back the default scope.
    card.header()->clicked();
    EXPECT_FALSE(card.isExpanded());
    EXPECT_TRUE(card.detailScope().isEmpty());
    card.header()->clicked();
    EXPECT_EQ(card.detailScope(), QStringLiteral("self"));
}

TEST_F(ChatViewTest, AttachmentsAreTypedByExtensionAndEachPickIsItsOwn)
{
    m_view->addFiles({home() + QStringLiteral("/shot.png"), home() + QStringLiteral("/README"),
                      home() + QStringLiteral("/data.csv")});
    ASSERT_EQ(m_view->attachments().size(), 3);
    EXPECT_EQ(m_view->attachments()[0].type, ChatAttachment::AttachmentType::Image);
    EXPECT_EQ(m_view->attachments()[1].type, ChatAttachment::AttachmentType::File);
    EXPECT_EQ(m_view->attachments()[2].type, ChatAttachment::AttachmentType::File);

    // The path is already in the list, and it still gets a second entry of its own.
    m_view->addAttachments({home() + QStringLiteral("/shot.png")}, ChatAttachment::AttachmentType::Image);
    EXPECT_EQ(m_view->attachmentChipNames(),
              (QStringList {"shot.png", "README", "data.csv", "shot.png"}));
    // Removal goes by id, so only the first "shot.png" leaves and the later pick of the same path
    // stays.
    m_view->removeAttachment(m_view->attachments()[0].id);
    EXPECT_EQ(m_view->attachmentChipNames(), (QStringList {"README", "data.csv", "shot.png"}));
}

TEST_F(ChatViewTest, TheFixedTextsAreJapaneseInEitherLanguage)
{
    EXPECT_EQ(m_view->inputField()->placeholderText(), QStringLiteral("メッセージを入力..."));
    EXPECT_EQ(m_view->imageButton()->toolTip(), QStringLiteral("画像を添付"));
    EXPECT_EQ(m_view->fileButton()->toolTip(), QStringLiteral("ファイルを添付"));
    EXPECT_FALSE(m_view->showsThinking());
}

TEST_F(ChatViewTest, TheFieldGrowsToEightLinesAndNoFurther)
{
    ChatInputField* field = m_view->inputField();
    const int one = field->sizeHint().height();
    field->setPlainText(QStringLiteral("1\n2\n3"));
    const int three = field->sizeHint().height();
    EXPECT_GT(three, one);
    field->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    const int eight = field->sizeHint().height();
    field->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11"));
    EXPECT_EQ(field->sizeHint().height(), eight);
    // Two more lines add (three - one), so one line adds half of that and eight lines add seven
    // times the half. With 16 pixels a line, three - one is 32 and eight - one is 7 * 32 / 2 =
    // 112. Multiplying first keeps the division from rounding early.
    EXPECT_EQ(eight - one, 7 * (three - one) / 2);
}
