#include "QtPrinters.h"
#include "ResumeIdentifier.h"

#include <gtest/gtest.h>

namespace {
const QString kFirst = QStringLiteral("11111111-2222-4333-8444-555555555555");
const QString kSecond = QStringLiteral("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
}  // namespace

TEST(ResumeIdentifierTest, TheFirstPatternWithAValidIdentifierWinsAndWithinItTheLastLine)
{
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"two bare lines", QStringLiteral("claude --resume %1\nclaude --resume %2\n").arg(kFirst, kSecond), kSecond},
        {"quoted before a later bare one", QStringLiteral("--resume \"%1\"\n--resume %2").arg(kFirst, kSecond), kFirst},
        {"quoted text that is not an identifier",
         QStringLiteral("--resume %1\n--resume \"$(rm -rf ~)\"").arg(kFirst), kFirst},
        {"a later invalid quoted line keeps the earlier valid one",
         QStringLiteral("--resume \"%1\" then --resume \"../../x\"").arg(kFirst), kFirst},
        {"codex, quoted", QStringLiteral("run codex  resume \"%1\"").arg(kSecond), kSecond},
        {"codex, bare", QStringLiteral("To continue this session, run codex resume %1").arg(kFirst), kFirst},
        {"claude beats codex", QStringLiteral("--resume %1 codex resume %2").arg(kFirst, kSecond), kFirst},
        {"a bare word that is no identifier", QStringLiteral("--resume latest"), std::nullopt},
        {"nothing", QStringLiteral("Welcome\n> "), std::nullopt},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(ResumeIdentifier::extract(testCase.text), testCase.expected) << testCase.name;
}

TEST(ResumeIdentifierTest, OnlyTheToolsUuidFormIsValid)
{
    EXPECT_TRUE(ResumeIdentifier::isValid(kFirst));
    EXPECT_TRUE(ResumeIdentifier::isValid(kSecond.toLower()));
    for (const char* invalid : {"", "11111111-2222-4333-8444-55555555555", "11111111-2222-4333-8444-555555555555 ",
                                "../11111111-2222-4333-8444-555555555555", "g1111111-2222-4333-8444-555555555555"})
        EXPECT_FALSE(ResumeIdentifier::isValid(QString::fromLatin1(invalid))) << invalid;
}
