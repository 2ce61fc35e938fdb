#include "JsonDate.h"

#include <gtest/gtest.h>

TEST(JsonDateTest, ReferenceDateIsFirstOfJanuary2001Utc)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_DOUBLE_EQ(JsonDate::toReferenceSeconds(reference), 0.0);
    EXPECT_EQ(JsonDate::fromReferenceSeconds(0), reference);
    EXPECT_DOUBLE_EQ(JsonDate::toReferenceSeconds(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), -978307200.0);
}

TEST(JsonDateTest, RoundTripKeepsMilliseconds)
{
    const double stored = 787654321.125;
    EXPECT_DOUBLE_EQ(JsonDate::toReferenceSeconds(JsonDate::fromReferenceSeconds(stored)), stored);
    const QDateTime local = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15, 250), Qt::OffsetFromUTC, 9 * 3600);
    EXPECT_EQ(JsonDate::fromReferenceSeconds(JsonDate::toReferenceSeconds(local)), local);
}

TEST(JsonDateTest, InternetDateTimeIsWrittenInUtcWithWholeSeconds)
{
    const QDateTime tokyo = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15, 750), Qt::OffsetFromUTC, 9 * 3600);
    EXPECT_EQ(JsonDate::toInternetDateTime(tokyo), QStringLiteral("2026-12-16T00:30:15Z"));
    EXPECT_EQ(JsonDate::fromInternetDateTime(QStringLiteral("2026-12-16T00:30:15Z")),
              QDateTime(QDate(2026, 12, 16), QTime(0, 30, 15), Qt::UTC));
}

TEST(JsonDateTest, InternetDateTimeReadsOnlyTheWrittenForm)
{
    const char* refused[] = {
        "2026-12-16T00:30:15.250Z", "2026-12-16T00:30:15+09:00", "2026-12-16T00:30:15", "2026-12-16 00:30:15Z",
        "2026-02-30T00:30:15Z",     "2026-12-16T24:30:15Z",      "2026-12-16T00:30:15Z\n", "",
    };
    for (const char* text : refused)
        EXPECT_EQ(JsonDate::fromInternetDateTime(QString::fromLatin1(text)), std::nullopt) << text;
}
