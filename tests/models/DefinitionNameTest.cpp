/*
 * Checks the two rules for the name of a new definition: normalised() turns what was typed into
 * the saved form, and hasText() tells whether anything was typed at all. They are separate
 * questions, and a name can pass the second and still be saved as an empty string.
 */
#include "DefinitionName.h"

#include <QList>

#include <gtest/gtest.h>

TEST(DefinitionNameTest, TheSavedFormOfATypedName)
{
    struct Case {
        const char* what;
        QString typed;
        QString saved;
    };
    // Each ordinary space becomes one hyphen, so " first  second " with its four spaces gets four
    // hyphens. The ideographic space, tabs and line breaks are dropped instead. Accents typed as
    // separate marks end up composed, so both ways of typing "café" lead to the same name.
    const QList<Case> cases {
        {"words", QStringLiteral("Code Reviewer"), QStringLiteral("code-reviewer")},
        {"underscore and full stop dropped", QStringLiteral("My_Agent 2.0"), QStringLiteral("myagent-20")},
        {"spaces are not trimmed or merged", QStringLiteral(" first  second "), QStringLiteral("-first--second-")},
        {"hyphens stay", QStringLiteral("a--b"), QStringLiteral("a--b")},
        {"Japanese", QStringLiteral("レビュー担当"), QStringLiteral("レビュー担当")},
        {"precomposed accents", QStringLiteral("Ünïcode"), QStringLiteral("ünïcode")},
        {"combining accents compose", QStringLiteral("U\u0308ni\u0308code"), QStringLiteral("ünïcode")},
        {"composed and decomposed save alike", QStringLiteral("Cafe\u0301 Notes"), QStringLiteral("café-notes")},
        {"ideographic space dropped", QStringLiteral("日本語\u3000エージェント"), QStringLiteral("日本語エージェント")},
        {"Japanese words with a space", QStringLiteral("日本語 スキル"), QStringLiteral("日本語-スキル")},
        {"tab and line break dropped", QStringLiteral("a\tb\nc"), QStringLiteral("abc")},
        {"other scripts' digits are numbers", QStringLiteral("Agent ٣"), QStringLiteral("agent-٣")},
        {"symbols dropped", QStringLiteral("deploy 🚀!"), QStringLiteral("deploy-")},
        {"punctuation only", QStringLiteral("!!!"), QString()},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefinitionName::normalised(c.typed), c.saved) << c.what;
}

TEST(DefinitionNameTest, ANameNeedsMoreThanSpacesAndTabs)
{
    struct Case {
        QString typed;
        bool hasText;
    };
    // The wide and no-break spaces count as blank, but a line break counts as text. Both "\n" and
    // "!!!" pass here although normalised() leaves nothing of them.
    const QList<Case> cases {
        {QString(), false},
        {QStringLiteral("  \t "), false},
        {QStringLiteral("\u3000\u00a0"), false},
        {QStringLiteral(" a "), true},
        {QStringLiteral("\n"), true},
        {QStringLiteral("!!!"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefinitionName::hasText(c.typed), c.hasText) << c.typed.toStdString();
}
