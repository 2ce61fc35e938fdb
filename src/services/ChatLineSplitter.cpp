/*
 * Gathers the bytes between line feeds in m_pending, across pushes if need be, until finishLine
 * hands the line out or counts it as skipped.
 */
#include "ChatLineSplitter.h"

QList<QByteArray> ChatLineSplitter::push(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype feed = bytes.indexOf('\n', start);
        const qsizetype end = feed < 0 ? bytes.size() : feed;
        if (!m_overCap) {
            // With a cap of 10, 8 bytes held and 3 more make 11 and drop the line; exactly 10
            // still passes.
            if (m_pending.size() + (end - start) > m_lineCap) {
                m_overCap = true;
                m_pending.clear();
                m_pending.squeeze();
            } else {
                m_pending.append(bytes.constData() + start, end - start);
            }
        }
        if (feed < 0)
            break;
        finishLine(lines);
        start = feed + 1;
    }
    return lines;
}

void ChatLineSplitter::finishLine(QList<QByteArray>& lines)
{
    if (m_overCap) {
        m_overCap = false;
        ++m_skippedLongLines;
    } else if (!m_pending.isEmpty()) {
        lines.append(m_pending);
    }
    m_pending.clear();
}
