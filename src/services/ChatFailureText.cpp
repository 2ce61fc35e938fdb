/*
 * Turns the raw output of a turn without a reply into the text the chat shows. Both failedTurn and
 * unreadableReply cut the output down through lastLines, and failedTurn passes that shortened text
 * on to nextStep, so a cause is recognised by its words only when they stand in the lines the user
 * sees.
 */
#include "ChatFailureText.h"

#include "TypedText.h"

#include <QRegularExpression>
#include <QStringList>

namespace ChatFailureText {

namespace {

// Colours and cursor moves of a terminal-minded tool, and its window-title commands.
const QRegularExpression& escapeSequence()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\x{1B}(?:\\[[0-9;?]*[ -/]*[@-~]|\\][^\\x{07}\\x{1B}]*(?:\\x{07}|\\x{1B}\\\\)?|[()][A-Za-z0-9]|.)"));
    return pattern;
}

bool mentions(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace

QString lastLines(const QString& output)
{
    QString plain = output;
    // Goes before the control characters are removed: with the escape character already gone, the
    // "[31m" of a colour change would stay as text.
    plain.remove(escapeSequence());
    QStringList kept;
    const QStringList lines = plain.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    // Walks back from the end, so of eight non-blank lines the first two are left out; prepending
    // keeps the order.
    for (auto line = lines.crbegin(); line != lines.crend() && kept.size() < kShownLines; ++line) {
        const QString shown = TypedText::withoutControlCharacters(*line).trimmed();
        if (!shown.isEmpty())
            kept.prepend(shown);
    }
    return kept.join(QLatin1Char('\n'));
}

QString nextStep(int status, const QString& lastLines)
{
    // Tested before the status, so a 127 whose text says "unauthorized" gets the sign-in advice.
    if (mentions(lastLines, {"/login", "api key", "not logged in", "authentication", "unauthorized"}))
        return QStringLiteral("Sign in: run claude in a terminal tab, type /login, then send the message again.");
    if (status == 127 || mentions(lastLines, {"command not found"}))
        return QStringLiteral("Install the claude tool, or set its path in Settings.");
    return QString();
}

QString failedTurn(int status, const QString& errorOutput, const QString& unreadOutput)
{
    QString said = lastLines(errorOutput);
    if (said.isEmpty())
        said = lastLines(unreadOutput);
    // The tool's words go in last, so a "%1" inside them is not taken for a placeholder.
    QString text = said.isEmpty() ? QStringLiteral("Process exited with code %1").arg(status)
                                  : QStringLiteral("Error (exit code %1): %2").arg(status).arg(said);
    const QString step = nextStep(status, said);
    if (!step.isEmpty())
        text += QStringLiteral("\n\n") + step;
    return text;
}

QString unreadableReply(const QString& unreadOutput)
{
    return QStringLiteral("The reply could not be read: claude wrote no output in the form this app reads.\n\n")
        + lastLines(unreadOutput) + QStringLiteral("\n\nUpdate the claude tool, then send the message again.");
}

}  // namespace ChatFailureText
