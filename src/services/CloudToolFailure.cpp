/*
 * Builds the text shown for a failed tool run: the failure, then the end of what the tool said,
 * then advice if those words call for it. Output passes through tail(), which cleans and shortens
 * it, and nextStep() sees only that shortened text.
 */
#include "CloudToolFailure.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace CloudToolFailure {

namespace {

constexpr int kLines = 3;
constexpr int kMaxCharacters = 300;

// Text as a terminal would leave it readable: no escape sequences, no control characters but line breaks.
QString printable(const QString& text)
{
    // Matches colour and cursor sequences, title strings and two-character escapes. They must go
    // before the loop below, which would drop just the escape character and leave "[31m" as text.
    static const QRegularExpression escapes(QStringLiteral("\x1b(\\[[0-?]*[ -/]*[@-~]|\\][^\x07\x1b]*(\x07|\x1b\\\\)|[@-Z\\\\-_])"));
    QString cleaned = QString(text).remove(escapes);
    QString out;
    out.reserve(cleaned.size());
    for (const QChar character : cleaned) {
        // A tab becomes a space so the words around it stay apart; a carriage return is dropped as
        // a control character.
        if (character == QLatin1Char('\n') || character == QLatin1Char('\t'))
            out.append(character == QLatin1Char('\t') ? QLatin1Char(' ') : character);
        else if (character.category() != QChar::Other_Control && character.category() != QChar::Other_Format)
            out.append(character);
    }
    return out;
}

QString tail(const QString& text)
{
    QStringList lines;
    for (const QString& line : printable(text).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    // The max() keeps the start at 0 when there are fewer than kLines lines.
    QString joined = lines.mid(std::max(0, int(lines.size()) - kLines)).join(QLatin1Char('\n'));
    // Cuts from the front, possibly inside a word: 450 characters become the last 300 behind an
    // ellipsis.
    if (joined.size() > kMaxCharacters)
        joined = QStringLiteral("\u2026") + joined.right(kMaxCharacters);
    return joined;
}

}  // namespace

QString lastLines(const QByteArray& standardOutput, const QByteArray& standardError)
{
    // Output that is not JSON gives a null document, which is no object, so the plain streams are
    // used.
    const QJsonDocument reply = QJsonDocument::fromJson(standardOutput.trimmed());
    if (reply.isObject() && reply.object().value(QStringLiteral("result")).isString()) {
        const QString words = tail(reply.object().value(QStringLiteral("result")).toString());
        // A "result" with nothing readable in it also falls through to the streams.
        if (!words.isEmpty())
            return words;
    }
    const QString errors = tail(QString::fromUtf8(standardError));
    return errors.isEmpty() ? tail(QString::fromUtf8(standardOutput)) : errors;
}

std::optional<QString> nextStep(const QString& toolLines)
{
    // Matched in any letter case, so "Please run /login" and "Unauthorized" both lead to the
    // sign-in advice.
    static const QRegularExpression signIn(
        QStringLiteral("/login|\\b(log ?in|logged in|sign ?in|api key)\\b|authenticat|unauthori[sz]ed|oauth token"),
        QRegularExpression::CaseInsensitiveOption);
    if (signIn.match(toolLines).hasMatch())
        return QStringLiteral("Sign in to Claude Code: run claude in a terminal and use /login, then try again.");
    return std::nullopt;
}

QString describe(const QString& failure, const QByteArray& standardOutput, const QByteArray& standardError)
{
    QString text = failure;
    const QString lines = lastLines(standardOutput, standardError);
    if (!lines.isEmpty())
        text += QLatin1Char('\n') + lines;
    // With no lines nothing matches, so a silent tool leaves the failure text as it was.
    if (const std::optional<QString> step = nextStep(lines))
        text += QLatin1Char('\n') + *step;
    return text;
}

}  // namespace CloudToolFailure
