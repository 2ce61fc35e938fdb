/*
 * Checks how typed limit text becomes a number, no limit or a refusal, and how a limit is written
 * back as text. Each row goes through read with its own locale.
 */
#include "inspector/MaxTurnsInput.h"

#include <gtest/gtest.h>

TEST(MaxTurnsInputTest, CommittedTextReadsAsALimitNoLimitOrNothing)
{
    struct Case {
        QString text;
        QLocale locale;
        // Blank text and bad text both leave limit empty, so only parsed tells "no limit" from
        // "not understood".
        bool parsed;
        std::optional<int> limit;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {"", english, true, std::nullopt},
        {"   ", english, true, std::nullopt},
        {"10", english, true, 10},
        {" 7 ", english, true, 7},
        {"1,000", english, true, 1000},
        {"1.000", german, true, 1000},
        {"0", english, true, 0},
        {"ten", english, false, std::nullopt},
        {"2.5", english, false, std::nullopt},
        {"5x", english, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const MaxTurnsInput::Reading reading = MaxTurnsInput::read(c.text, c.locale);
        EXPECT_EQ(reading.parsed, c.parsed) << c.text.toStdString();
        EXPECT_EQ(reading.limit, c.limit) << c.text.toStdString();
    }
    EXPECT_EQ(MaxTurnsInput::text(std::nullopt, english), QString());
    EXPECT_EQ(MaxTurnsInput::text(1500, english), QStringLiteral("1,500"));
}
