/*
 * Pins down the two ways JsonDate stores a moment: as seconds counted from a reference date, and
 * as internet date-time text. The number form is checked in both directions. For text there are
 * three readers of different strictness, and each must return nullopt, not a guess, for input
 * outside its own form.
 */
#include "JsonDate.h"

#include <gtest/gtest.h>

TEST(JsonDateTest, ReferenceDateIsFirstOfJanuary2001Utc)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_DOUBLE_EQ(JsonDate::toReferenceSeconds(reference), 0.0);
    EXPECT_EQ(JsonDate::fromReferenceSeconds(0), reference);
    // 1970 to 2001 spans 31 years with 8 leap days: 11323 days of 86400 seconds are 978307200,
    // negative because 1970 lies before the reference.
    EXPECT_DOUBLE_EQ(JsonDate::toReferenceSeconds(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), -978307200.0);
}

TEST(JsonDateTest, RoundTripKeepsMilliseconds)
{
    // The fraction .125 is a whole 125 milliseconds and also exact in binary, so neither QDateTime
    // nor double has to round it.
    const double stored = 787654321.125;
    EXPECT_DOUBLE_EQ(JsonDate::toReferenceSeconds(JsonDate::fromReferenceSeconds(stored)), stored);
    const QDateTime local = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15, 250), Qt::OffsetFromUTC, 9 * 3600);
    // QDateTime compares instants, so the result may carry another time zone than local and still
    // be equal.
    EXPECT_EQ(JsonDate::fromReferenceSeconds(JsonDate::toReferenceSeconds(local)), local);
}

TEST(JsonDateTest, InternetDateTimeIsWrittenInUtcWithWholeSeconds)
{
    const QDateTime tokyo = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15, 750), Qt::OffsetFromUTC, 9 * 3600);
    // 09:30:15 at +09:00 is 00:30:15 in UTC. The 750 milliseconds are cut off, not rounded up to
    // :16.
    EXPECT_EQ(JsonDate::toInternetDateTime(tokyo), QStringLiteral("2026-12-16T00:30:15Z"));
    EXPECT_EQ(JsonDate::fromInternetDateTime(QStringLiteral("2026-12-16T00:30:15Z")),
              QDateTime(QDate(2026, 12, 16), QTime(0, 30, 15), Qt::UTC));
}

TEST(JsonDateTest, InternetDateTimeReadsOnlyTheWrittenForm)
{
    const char* refused[] = {
        "2026-12-16T00:30:15.250Z", "2026-12-16T00:30:15+09:00", "2026-12-16T00:30:15", "2026-12-16 00:30:15Z",
        "2026-02-30T00:30:15Z",     "2026-12-16T24:30:15Z",      "2026-12-16T00:30:15Z\n", "",
        "2026-13-16T00:30:15Z",     "2026-12-16T0a:30:15Z",      "+026-12-16T00:30:15Z",   "2026-12-16T00:30:60Z",
    };
    for (const char* text : refused)
        EXPECT_EQ(JsonDate::fromInternetDateTime(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(JsonDateTest, ZonedInternetDateTimeReadsAnyOffsetAsTheInstantInUtc)
{
    // Every accepted text names this instant: 18:30:05 less 9 hours and 04:00:05 plus 5 hours 30
    // both give 09:30:05.
    const QDateTime utc(QDate(2026, 3, 1), QTime(9, 30, 5), Qt::UTC);
    const struct {
        const char* text;
        std::optional<QDateTime> instant;
    } cases[] = {
        {"2026-03-01T09:30:05Z", utc},
        {"2026-03-01T18:30:05+09:00", utc},
        {"2026-03-01T04:00:05-05:30", utc},
        {"2026-03-01T09:30:05+00:00", utc},
        {"2026-03-01T09:30:05.250Z", std::nullopt},
        {"2026-03-01T09:30:05+0900", std::nullopt},
        {"2026-03-01T09:30:05+24:00", std::nullopt},
        {"2026-03-01T09:30:05", std::nullopt},
        {"2026-02-30T09:30:05Z", std::nullopt},
        {"2026-03-01T09:30:05Z ", std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(JsonDate::fromZonedInternetDateTime(QString::fromLatin1(entry.text)), entry.instant) << entry.text;
}

TEST(JsonDateTest, FractionalInternetDateTimeReadsAFractionInAnyZoneAndNothingWithoutOne)
{
    EXPECT_EQ(JsonDate::fromFractionalInternetDateTime(QStringLiteral("2025-06-01T09:00:00.000Z")),
              QDateTime(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC));
    // Nine digits are accepted but only milliseconds kept: .123456789 becomes 123.
    EXPECT_EQ(JsonDate::fromFractionalInternetDateTime(QStringLiteral("2025-06-01T09:00:00.123456789+09:00")),
              QDateTime(QDate(2025, 6, 1), QTime(0, 0, 0, 123), Qt::UTC));
    // A short fraction is scaled, so .25 is 250 milliseconds, and 09:00 at -01:30 is 10:30 in UTC.
    EXPECT_EQ(JsonDate::fromFractionalInternetDateTime(QStringLiteral("2025-06-01T09:00:00.25-01:30")),
              QDateTime(QDate(2025, 6, 1), QTime(10, 30, 0, 250), Qt::UTC));
    // A point needs at least one digit after it, and ten digits are one too many.
    const char* refused[] = {
        "2025-06-01T09:00:00Z", "2025-06-01", "2025-06-01T09:00:00.Z", "2025-06-01T09:00:00.0000000000Z",
        "2025-02-30T09:00:00.000Z", "2025-06-01T09:00:00.000+24:00", "2025-06-01T09:00:00.000", "",
    };
    for (const char* text : refused)
        EXPECT_EQ(JsonDate::fromFractionalInternetDateTime(QString::fromLatin1(text)), std::nullopt) << text;
}
