#pragma once

#include <QByteArray>
#include <QString>

// What an outside tool wrote, made fit to show or to keep: nothing in it acts on a terminal or turns
// the text around, and nothing after a stray NUL is lost.
namespace ToolOutputText {

// The text without escape sequences, control characters and the invisible marks that change the
// direction of what follows; line breaks and tabs stay ("\r\n" and a lone "\r" become "\n"). A NUL is
// dropped, never the text after it.
QString printable(const QString& text);

// The last `count` lines of `output` that are not blank, printable and trimmed, decoded from UTF-8 with
// bad bytes replaced; empty when there are none.
QString lastLines(const QByteArray& output, int count);

}  // namespace ToolOutputText
