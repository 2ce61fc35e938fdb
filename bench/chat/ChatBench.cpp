// A long chat reply as it streams: reading 1 MB of text in 20,000 text deltas from the tool's output,
// what one turn of the event loop reads of a reply however long, what one frame of the growing reply
// costs the GUI thread once the reply is long, and a whole 50 MB reply from a tool into a shown chat.

#include "ChatLineSplitter.h"
#include "ChatConversation.h"
#include "ChatSessionManager.h"
#include "ChatStreamParser.h"
#include "ChatTurn.h"
#include "SystemRuntimeClock.h"
#include "chat/ChatBubbleView.h"
#include "chat/ChatView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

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

// The tool's whole output for a reply of at least `replyBytes` characters, written to `path` as the
// tool streams it: JSON lines of short text deltas, then the result line.
bool writeReplyOutput(const QString& path, qint64 replyBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    qint64 written = 0;
    for (int index = 0; written < replyBytes; ++index) {
        block += R"({"type":"stream_event","session_id":"s","event":{"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")"
                 + piece(index) + "\"}}}\n";
        written += kPieceLength - 1;
        if (block.size() > (1 << 20)) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    block += R"({"type":"result","subtype":"success","is_error":false,"session_id":"s","result":"done"})" "\n";
    return file.write(block) == block.size();
}

// The process's resident memory now (VmRSS) or at its peak (VmHWM), in bytes; -1 when unknown.
qint64 residentBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// A whole reply of range(0) MB, from a stand-in tool that prints it as fast as the pipe takes it, into a
// shown chat (without one when range(1) is 0: what the conversation alone holds): the longest the GUI
// thread was held in one turn of the event loop (longest_turn_ms; goal 16 ms, a frame) and how far the
// process's resident memory rose above where it started (peak_growth_mb), against the reply's own size
// (reply_mb). Paints run as they come, as on screen.
void ChatWholeReply(benchmark::State& state)
{
    const qint64 replyBytes = state.range(0) * 1024 * 1024;
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("reply.jsonl"));
    const QString tool = folder.filePath(QStringLiteral("claude"));
    QFile script(tool);
    if (!folder.isValid() || !writeReplyOutput(output, replyBytes) || !script.open(QIODevice::WriteOnly)
        || script.write("#!/bin/sh\ncat > /dev/null\nexec cat '" + QFile::encodeName(output) + "'\n") < 0) {
        state.SkipWithError("the stand-in tool could not be written");
        return;
    }
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    SystemRuntimeClock clock;
    double longest = 0;
    double growth = 0;
    qsizetype replyLength = 0;
    for (auto _ : state) {
        ChatSessionManager::Config config;
        config.claudePath = tool;
        ChatSessionManager chat(clock, config);
        ChatConversation conversation(chat);
        std::optional<ChatView> view;
        if (state.range(1)) {
            view.emplace(conversation);
            view->resize(900, 700);
            view->show();
        }
        QCoreApplication::processEvents();
        // The peak is counted from here: the reply's memory, not what the process had before.
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        if (clearRefs.open(QIODevice::WriteOnly))
            clearRefs.write("5");
        clearRefs.close();
        const qint64 before = residentBytes("VmRSS:");
        chat.sendMessage(QStringLiteral("Write it all"));
        QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
        while (chat.isProcessing()) {
            const auto started = std::chrono::steady_clock::now();
            if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
                QThread::usleep(200);
                continue;
            }
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
        // What the end of the reply left to lay out and paint.
        for (bool more = true; more;) {
            const auto started = std::chrono::steady_clock::now();
            more = dispatcher->processEvents(QEventLoop::AllEvents);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
        growth = std::max(growth, double(residentBytes("VmHWM:") - before) / (1024 * 1024));
        replyLength = chat.messages().isEmpty() ? 0 : chat.messages().last().content.size();
    }
    state.counters["longest_turn_ms"] = longest;
    state.counters["peak_growth_mb"] = growth;
    state.counters["reply_mb"] = double(replyBytes) / (1024 * 1024);
    state.counters["reply_text_mb"] = double(replyLength) / (1024 * 1024);
}
BENCHMARK(ChatWholeReply)->Args({50, 1})->Args({50, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
