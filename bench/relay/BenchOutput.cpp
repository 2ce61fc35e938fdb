/*
 * Builds repeatable numbered text in memory, names the external writer program with its arguments,
 * and runs Qt events until a condition holds. Both text functions share one row builder; the
 * coloured kind adds colour sequences to every fourth row.
 */
#include "BenchOutput.h"

#include <QElapsedTimer>

namespace BenchOutput {

namespace {

QByteArray lines(int bytes, bool coloured)
{
    static const char* const words[] = {"relay", "emulator", "terminal", "session", "output", "screen", "agent"};
    QByteArray text;
    // The spare 128 bytes hold the overshoot: rows are added whole, so the last one can run past
    // the requested size.
    text.reserve(bytes + 128);
    for (int line = 0; text.size() < bytes; ++line) {
        QByteArray row = QByteArray::number(line).rightJustified(6, '0') + ' ';
        // Escape bytes count towards the 72, so coloured rows show less text. Row 0 colours words
        // 0, 3 and 6 with codes 31, 34 and 31.
        for (int word = 0; row.size() < 72; ++word) {
            const char* chosen = words[(line + word) % 7];
            if (coloured && line % 4 == 0 && word % 3 == 0)
                row += QByteArray("\x1b[3") + char('1' + word % 6) + 'm' + chosen + "\x1b[0m ";
            else
                row += QByteArray(chosen) + ' ';
        }
        text += row + "\r\n";
    }
    // Gives exactly the requested size, even if that cuts a row or an escape sequence short.
    text.truncate(bytes);
    return text;
}

}  // namespace

QByteArray styledText(int bytes)
{
    return lines(bytes, true);
}

QByteArray plainText(int bytes)
{
    return lines(bytes, false);
}

QString writerProgram()
{
    return QStringLiteral(BRINDLOW_BENCH_OUTPUT_WRITER);
}

QStringList writerArguments(qint64 bytes)
{
    return {QStringLiteral("--bytes"), QString::number(bytes)};
}

bool runUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    // The condition is tested before the time limit, so one that already holds succeeds without
    // running any events.
    while (!done()) {
        if (elapsed.elapsed() > limitMs)
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

}  // namespace BenchOutput
