#pragma once

#include <QByteArray>
#include <QList>

// Cuts a chat turn's output, as it arrives in pieces, into lines. Empty lines are skipped, a carriage
// return before a line feed stays part of its line, and bytes not yet followed by a line feed wait
// for the next piece (they are lost when the output ends). A line longer than the cap is skipped
// whole, and only the cap's worth of it is ever held, so a tool that never ends a line cannot fill
// the memory.
class ChatLineSplitter {
public:
    // Large enough for the final result line of a long reply, which repeats the whole reply.
    static constexpr qsizetype kDefaultLineCap = 16 * 1024 * 1024;

    explicit ChatLineSplitter(qsizetype lineCap = kDefaultLineCap) : m_lineCap(lineCap) {}

    // The complete lines that `bytes` finishes, in order.
    QList<QByteArray> push(const QByteArray& bytes);

    // How many lines were skipped for being over the cap.
    int skippedLongLines() const { return m_skippedLongLines; }

private:
    void finishLine(QList<QByteArray>& lines);

    qsizetype m_lineCap;
    QByteArray m_pending;
    // The current line went over the cap: its bytes are dropped up to its line feed.
    bool m_overCap = false;
    int m_skippedLongLines = 0;
};
