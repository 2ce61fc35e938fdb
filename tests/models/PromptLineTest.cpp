/*
 * Checks how the first prompt is found in the raw text of a terminal. Control sequences are
 * dropped, the text is split into lines, and the first line that starts with a > or ❯ marker and
 * holds more than blanks or a ruled line gives the prompt, cut to 120 characters. A second test
 * covers the cutting by itself.
 */
#include "PromptLine.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString kEscape = QStringLiteral("\x1b");

}  // namespace

TEST(PromptLineTest, TheFirstPromptOfATerminalText)
{
    struct Case {
        const char* label;
        QString text;
        // No value means no usable prompt; a marker followed only by blanks gives no value, not an
        // empty text.
        std::optional<QString> prompt;
    };
    const QString emoji = QStringLiteral("\U0001F600");
    // Each emoji takes two QChars, so 130 of them make 260. The limit of 120 counts whole emoji,
    // which is why the expected prompt is the first 240 QChars.
    QString manyEmoji;
    for (int count = 0; count < 130; ++count)
        manyEmoji += emoji;
    // The title case spans a line break, so sequences have to go before the text is split;
    // otherwise its marker would not start a line. Sequences that are not recognised whole lose
    // just the escape and the bracket, which leaves ?25lhidden in one row and ab in another.
    const Case cases[] = {
        {"no prompt", QStringLiteral("Welcome\nplain output\n"), std::nullopt},
        {"rules are skipped for a later prompt",
         QStringLiteral("> \u2500\u2500\u2500\n\u276F ----\n\u276F  fix the build  \n> later"),
         QStringLiteral("fix the build")},
        {"no-break space marker", QStringLiteral("\u276F\u00A0run tests"), QStringLiteral("run tests")},
        {"no-break space marker alone", QStringLiteral("\u276F\u00A0"), std::nullopt},
        {"blanks of every kind around the line", QStringLiteral("\t\u3000> hello\u00A0\u2003"), QStringLiteral("hello")},
        {"colour sequences around marker and text",
         kEscape + QStringLiteral("[1;32m\u276F ") + kEscape + QStringLiteral("[0mcolour") + kEscape + QStringLiteral("[39m"),
         QStringLiteral("colour")},
        {"a parameter with a question mark leaves the rest after its bracket",
         QStringLiteral("> ") + kEscape + QStringLiteral("[?25lhidden"), QStringLiteral("?25lhidden")},
        {"title command up to its bell, over a line break",
         kEscape + QStringLiteral("]0;title\nmore\a> titled"), QStringLiteral("titled")},
        {"title command ended by escape and backslash", kEscape + QStringLiteral("]2;t") + kEscape + QStringLiteral("\\> ended"),
         QStringLiteral("ended")},
        {"unterminated title command loses its first two characters", QStringLiteral("> a") + kEscape + QStringLiteral("]b"),
         QStringLiteral("ab")},
        {"character-set selection", QStringLiteral("> ") + kEscape + QStringLiteral("(Bset"), QStringLiteral("set")},
        {"an escape before a line break stays", QStringLiteral("> x") + kEscape + QStringLiteral("\n> y"),
         QStringLiteral("x") + kEscape},
        {"NUL characters removed", QStringLiteral("> a") + QChar(0) + QStringLiteral("b"), QStringLiteral("ab")},
        {"carriage return splits", QStringLiteral("prompt \r> typed"), QStringLiteral("typed")},
        {"line separator splits", QStringLiteral("x\u2028> after"), QStringLiteral("after")},
        {"marker inside a line is no marker", QStringLiteral("say > this"), std::nullopt},
        {"300 characters keep 120", QStringLiteral("> ") + QString(300, QLatin1Char('p')), QString(120, QLatin1Char('p'))},
        {"emoji count as one character each", QStringLiteral("> ") + manyEmoji, manyEmoji.left(240)},
    };
    for (const Case& item : cases)
        EXPECT_EQ(PromptLine::firstPromptIn(item.text), item.prompt) << item.label;
}

TEST(PromptLineTest, FirstCharactersKeepsClustersWhole)
{
    const QString accented = QStringLiteral("e\u0301");
    // Each accented letter is an e plus a combining mark, two QChars but one character, so asking
    // for 2 returns four QChars and leaves out the x.
    EXPECT_EQ(PromptLine::firstCharacters(accented + accented + QStringLiteral("x"), 2), accented + accented);
    EXPECT_EQ(PromptLine::firstCharacters(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    EXPECT_EQ(PromptLine::firstCharacters(QString(), 3), QString());
}
