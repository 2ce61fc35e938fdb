// A long chat reply as it streams: reading 1 MB of text in 20,000 text deltas from the tool's output,
// what one turn of the event loop reads of a reply however long, and what one frame of the growing
// reply costs the GUI thread once the reply is long.

#include "ChatLineSplitter.h"
#include "ChatStreamParser.h"
#include "ChatTurn.h"
#include "chat/ChatBubbleView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDeltas = 20000;
constexpr int kPieceLength = 52;

// A piece of reply text of kPieceLength characters; every other piece ends a line, as prose with
// short paragraphs and code does.
QByteArray piece(int index)
{
    QByteArray text = QByteArray::number(index).rightJustified(6, '0') + " lorem ipsum dolor sit amet consectetur adip";
    text.resize(kPieceLength - 2);
    return text + (index % 2 ? "\\n" : "  ");
}

// The tool's whole output for the reply, as it arrives: JSON lines in pipe-sized chunks.
QList<QByteArray> outputChunks()
{
    QByteArray output;
    for (int index = 0; index < kDeltas; ++index)
        output += R"({"type":"stream_event","session_id":"s","event":{"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")"
                  + piece(index) + "\"}}}\n";
    QList<QByteArray> chunks;
    for (int at = 0; at < output.size(); at += 65536)
        chunks << output.mid(at, 65536);
    return chunks;
}

// Splitting and parsing the whole reply; the text only ever grows by appending.
void ChatParseReply(benchmark::State& state)
{
    const QList<QByteArray> chunks = outputChunks();
    for (auto _ : state) {
        ChatLineSplitter splitter;
        ChatParseState parse;
        for (const QByteArray& chunk : chunks) {
            for (const QByteArray& line : splitter.push(chunk))
                ChatStreamParser::parseLine(line, parse);
        }
        benchmark::DoNotOptimize(parse.currentText.size());
    }
    state.counters["reply_bytes"] = double(kDeltas * (kPieceLength - 1));
}
BENCHMARK(ChatParseReply)->Unit(benchmark::kMillisecond);

// What one turn of the event loop reads and parses of a reply that arrives faster than it is shown (a
// 50 MB reply): one read budget of the turn, whatever the reply's length. Must stay within a frame.
void ChatReadTurn(benchmark::State& state)
{
    QByteArray output;
    for (int index = 0; output.size() < ChatTurn::kReadPerTurn; ++index)
        output += R"({"type":"stream_event","session_id":"s","event":{"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")"
                  + piece(index) + "\"}}}\n";
    output.truncate(ChatTurn::kReadPerTurn);
    for (auto _ : state) {
        ChatLineSplitter splitter;
        ChatParseState parse;
        for (const QByteArray& line : splitter.push(output))
            ChatStreamParser::parseLine(line, parse);
        benchmark::DoNotOptimize(parse.currentText.size());
    }
    state.counters["read_bytes"] = double(ChatTurn::kReadPerTurn);
}
BENCHMARK(ChatReadTurn)->Unit(benchmark::kMillisecond);

// One frame at the end of a 1 MB reply: the text of one pipe read (about 1,300 deltas) appended to the
// bubble and the bubble measured for the layout. Stays flat however long the reply already is.
void ChatReplyFrameAtEnd(benchmark::State& state)
{
    ChatMessage message;
    message.role = ChatMessageRole::Assistant;
    ChatBubbleView bubble(message);
    bubble.resize(700, 400);
    QString frame;
    for (int index = 0; index < 1300; ++index)
        frame += QString::fromLatin1(piece(index)).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    const int framesToOneMegabyte = int(state.range(0));
    for (int index = 0; index < framesToOneMegabyte; ++index)
        bubble.appendText(frame);
    for (auto _ : state) {
        bubble.appendText(frame);
        benchmark::DoNotOptimize(bubble.sizeHint());
    }
}
BENCHMARK(ChatReplyFrameAtEnd)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

}  // namespace
