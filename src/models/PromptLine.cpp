#include "PromptLine.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace PromptLine {

namespace {

const QString kMarkers[] = {
    QStringLiteral("\u276F\u00A0"),
    QStringLiteral("\u276F "),
    QStringLiteral("> "),
};

// Rules drawn with these characters sit next to prompt markers without being prompts.
bool isRuleOnly(const QString& text)
{
    for (const QChar character : text) {
        if (character != QChar(0x2500) && character != QLatin1Char('-'))
            return false;
    }
    return true;
}

// An escape character with what it introduces: a control sequence with numeric parameters, an
// operating-system command up to its terminator, a character-set selection, or else the one character
// after it when that is no line break. A sequence of another shape loses only its first two characters.
const QRegularExpression& escapeSequence()
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\x{1B}(?:\\[[0-9;]*[A-Za-z]|\\][^\\x{07}\\x{1B}]*(?:\\x{07}|\\x{1B}\\\\)|[()][A-Za-z0-9]"
        "|[^\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}])"));
    return pattern;
}

const QRegularExpression& lineBreak()
{
    static const QRegularExpression pattern(QStringLiteral("[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    return pattern;
}

}  // namespace

std::optional<QString> promptText(const QString& line)
{
    // Split lines hold no line breaks, so trimming removes blanks only.
    const QString trimmed = line.trimmed();
    for (const QString& marker : kMarkers) {
        if (!trimmed.startsWith(marker))
            continue;
        const QString rest = trimmed.mid(marker.size()).trimmed();
        if (!rest.isEmpty() && !isRuleOnly(rest))
            return firstCharacters(rest, kLongestPrompt);
    }
    return std::nullopt;
}

std::optional<QString> firstPromptIn(const QString& terminalText)
{
    QString text = terminalText;
    text.remove(escapeSequence());
    text.remove(QChar(0));
    for (const QString& line : text.split(lineBreak())) {
        if (std::optional<QString> prompt = promptText(line))
            return prompt;
    }
    return std::nullopt;
}

QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    return taken < count ? text : text.left(finder.position());
}

}  // namespace PromptLine
