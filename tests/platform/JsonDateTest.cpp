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
