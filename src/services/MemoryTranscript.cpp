/*
 * Turns a JSON-lines transcript into labelled plain text and strips escape sequences from terminal
 * text. parse passes over the lines before fromLine and hands each later JSON object to
 * appendEntries, which adds no entry, one or several. The line count it returns can be the next
 * call's fromLine, so that only lines added since are read.
 */
#include "MemoryTranscript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

void appendEntries(const QJsonObject& line, QStringList& entries)
{
    const QString type = line.value(QStringLiteral("type")).toString();
    QString label;
    if (type == QLatin1String("user"))
        label = QStringLiteral("User");
    else if (type == QLatin1String("assistant"))
        label = QStringLiteral("Assistant");
    else
        return;
    const QJsonValue message = line.value(QStringLiteral("message"));
    const QJsonValue content = message.toObject().value(QStringLiteral("content"));
    if (!message.isObject() || !content.isArray())
        return;
    const QString prefix = QLatin1Char('[') + label + QStringLiteral("] ");
    QString plainStrings;
    for (const QJsonValue& element : content.toArray()) {
        if (element.isString()) {
            // Bare strings are joined without a separator and added after the blocks, wherever
            // they stood: a user's "a", text block "b", "c" gives "[User] b", then "[User] ac".
            plainStrings += element.toString();
            continue;
        }
        const QJsonObject block = element.toObject();
        const QJsonValue blockType = block.value(QStringLiteral("type"));
        if (!blockType.isString())
            continue;
        const QJsonValue text = block.value(QStringLiteral("text"));
        const QJsonValue name = block.value(QStringLiteral("name"));
        if (blockType.toString() == QLatin1String("text") && text.isString() && !text.toString().isEmpty())
            entries << prefix + text.toString();
        else if (blockType.toString() == QLatin1String("tool_use") && name.isString())
            entries << QStringLiteral("[Assistant used tool: ") + name.toString() + QLatin1Char(']');
    }
    if (!plainStrings.trimmed().isEmpty())
        entries << prefix + plainStrings;
}

}  // namespace

namespace MemoryTranscript {

Conversation parse(const QByteArray& jsonLines, int fromLine)
{
    const QList<QByteArray> lines = jsonLines.split('\n');
    QStringList entries;
    int lineNumber = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        // Empty lines are not counted, but a line that fails to parse is, so it is not read again.
        // With four non-empty lines and fromLine 2, the first two are skipped and 4 is returned.
        if (lineNumber++ < fromLine)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            appendEntries(document.object(), entries);
    }
    return {entries.join(QStringLiteral("\n\n")), lineNumber};
}

QString stripAnsi(const QString& terminalText)
{
    // The first branch takes colour codes such as ESC[31m but allows no question mark, so ESC[?25l
    // needs the last one. The second runs from ESC] to the closing BEL.
    static const QRegularExpression escapes(
        QStringLiteral("\\x1B\\[[0-9;]*[A-Za-z]|\\x1B\\][^\\x07]*\\x07|\\x1B\\([A-Z]|\\x1B\\[\\?[0-9;]*[A-Za-z]"));
    QString text = terminalText;
    text.remove(escapes);
    return text;
}

}  // namespace MemoryTranscript
