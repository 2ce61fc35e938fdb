/*
 * Checks that CodePointOrder::less() sorts text by Unicode code point. Each pair is tried both
 * ways round, so a comparison that always answers true would fail too.
 */
#include "CodePointOrder.h"
#include "TempHomeTest.h"

#include <gtest/gtest.h>

class CodePointOrderTest : public TempHomeTest {};

TEST_F(CodePointOrderTest, OrdersByCodePointNotByUtf16Unit)
{
    // In UTF-16 the emoji U+1F600 starts with the unit D83D, which is below E000 and FF21.
    // Comparing units would put it before the other two characters, though its code point is the
    // largest.
    const QString fullwidthA = QString::fromUtf8("\xEF\xBC\xA1");       // U+FF21
    const QString grinning = QString::fromUtf8("\xF0\x9F\x98\x80");     // U+1F600, a surrogate pair
    const QString privateUse = QString::fromUtf8("\xEE\x80\x80");       // U+E000
    struct Case {
        QString smaller;
        QString larger;
    };
    const Case cases[] = {
        {"Beta", "alpha"},
        {"a", "ab"},
        {"", "a"},
        {fullwidthA, grinning},
        {privateUse, grinning},
        {"x" + grinning, "x" + grinning + "a"},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x81")},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(CodePointOrder::less(c.smaller, c.larger)) << c.smaller.toStdString() << " < " << c.larger.toStdString();
        EXPECT_FALSE(CodePointOrder::less(c.larger, c.smaller)) << c.larger.toStdString();
    }
    // Equal strings are not less than each other, as std::sort requires of its comparison.
    EXPECT_FALSE(CodePointOrder::less("same", "same"));
}
