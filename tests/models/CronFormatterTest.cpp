/*
 * Checks that CronFormatter::describe() turns simple five-field cron expressions into a short
 * English phrase and hands back the rest unchanged.
 */
#include "CronFormatter.h"

#include <gtest/gtest.h>

TEST(CronFormatterTest, DescribesTheKnownFormsAndReturnsEveryOtherExpressionUnchanged)
{
    const struct {
        const char* expression;
        const char* description;
    } cases[] = {
        {"0 9 * * *", "Daily at 09:00 UTC"},
        {"30 14 * * 1-5", "Weekdays at 14:30 UTC"},
        {"0 9 * * 1", "Monday at 09:00 UTC"},
        {"0 9 * * 6", "Saturday at 09:00 UTC"},
        {"0 9 * * 7", "Sunday at 09:00 UTC"},
        {"0 9 * * 0", "Sunday at 09:00 UTC"},
        {"5 * * * *", "Every hour at :05"},
        {"45 * * * *", "Every hour at :45"},
        {"0 9 * * 1,3", "1,3 at 09:00 UTC"},
        {"*/15 * * * *", "Every hour at :*/15"},
        {"0 */2 * * *", "Daily at */2:00 UTC"},
        {"  0   9 * *  *  ", "Daily at 09:00 UTC"},
        {"* * * * *", "* * * * *"},
        {"0 9 1 * *", "0 9 1 * *"},
        {"0 9 * 6 *", "0 9 * 6 *"},
        {"0 * * * 1", "0 * * * 1"},
        {"0 9 * *", "0 9 * *"},
        {"0 9 * * * *", "0 9 * * * *"},
        {"0\t9 * * *", "0\t9 * * *"},
        {"", ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(CronFormatter::describe(QString::fromLatin1(test.expression)), QString::fromLatin1(test.description))
            << test.expression;
    }
}
