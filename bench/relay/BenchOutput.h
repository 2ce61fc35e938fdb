#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// What the relay benchmarks feed and how they wait for it.
namespace BenchOutput {

// `bytes` of terminal output as the writer tool prints it: numbered text lines, every fourth with
// coloured words.
QByteArray styledText(int bytes);
// `bytes` of plain text lines without an escape sequence.
QByteArray plainText(int bytes);

// The writer tool's command line that writes `bytes` as fast as the terminal takes them.
QStringList writerArguments(qint64 bytes);
QString writerProgram();

// Runs the event loop until `done` says so; false when `limitMs` passed first (the benchmark then
// reports an error instead of a figure).
bool runUntil(const std::function<bool()>& done, int limitMs = 60000);

}  // namespace BenchOutput
