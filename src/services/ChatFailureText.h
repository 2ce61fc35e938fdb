#pragma once

#include <QString>

// What a chat turn that brought no reply tells the user: the tool's own last words and, where the
// cause is one the app knows, what to do about it.
namespace ChatFailureText {

// Lines of the tool's output kept for the message.
constexpr int kShownLines = 6;

// The last kShownLines non-blank lines of `output` as plain text: escape sequences and other control
// characters removed, each line trimmed. "" when nothing is left.
QString lastLines(const QString& output);

// The user's next step for a failed turn that ended with `status` and said `lastLines`; "" when the
// cause is not one the app knows.
QString nextStep(int status, const QString& lastLines);

// The system line for a turn that ended with a status other than 0 and no reply: the tool's last
// lines from its error output, or else from what it wrote that was not a reply, then the next step.
QString failedTurn(int status, const QString& errorOutput, const QString& unreadOutput);

// The system line for a turn that ended well but wrote only lines that are not the tool's streamed
// replies: says so, with those lines.
QString unreadableReply(const QString& unreadOutput);

}  // namespace ChatFailureText
