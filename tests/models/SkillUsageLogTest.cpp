/*
 * Checks how a log with one JSON object per line becomes use counts per skill and a list of dated
 * entries. SkillUsageLog::parse asks more of an entry than of a count: a line with a non-empty
 * skill name is counted, but it becomes an entry only if its timestamp can be read too. Broken
 * lines are skipped one at a time, whereas invalid UTF-8 empties the whole result.
 */
#include "SkillUsageLog.h"

#include <gtest/gtest.h>

namespace {

QDateTime utc(int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::UTC);
}

}  // namespace

TEST(SkillUsageLogTest, CountsEveryLineNamingASkillAndDatesThoseWithAWholeSecondTimestamp)
{
    // 18:30:05+09:00 is 09:30:05 in UTC, so the first two rows must give the same date. A fraction
    // of a second or a numeric timestamp costs the line its date but not its count.
    const struct {
        const char* line;
        int counted;
        std::optional<QDateTime> date;
    } cases[] = {
        {R"({"timestamp": "2026-03-01T09:30:05Z", "skill": "pdf"})", 1, utc(1, 9, 30, 5)},
        {R"({"skill": "pdf", "timestamp": "2026-03-01T18:30:05+09:00", "extra": 1})", 1, utc(1, 9, 30, 5)},
        {R"({"skill": "pdf"})", 1, std::nullopt},
        {R"({"timestamp": "2026-03-01T09:30:05.250Z", "skill": "pdf"})", 1, std::nullopt},
        {R"({"timestamp": 794050205, "skill": "pdf"})", 1, std::nullopt},
        {R"({"timestamp": "2026-03-01T09:30:05Z", "skill": ""})", 0, std::nullopt},
        {R"({"timestamp": "2026-03-01T09:30:05Z", "skill": 7})", 0, std::nullopt},
        {R"({"timestamp": "2026-03-01T09:30:05Z"})", 0, std::nullopt},
        {R"({})", 0, std::nullopt},
        {R"(["pdf"])", 0, std::nullopt},
        {"   ", 0, std::nullopt},
        {R"({"skill": "pdf")", 0, std::nullopt},
    };
    for (const auto& entry : cases) {
        const SkillUsageLog log = SkillUsageLog::parse(QByteArray(entry.line) + "\n");
        EXPECT_EQ(log.counts.value(QStringLiteral("pdf")), entry.counted) << entry.line;
        // Fatal, because first() below must not be called on an empty list.
        ASSERT_EQ(log.entries.size(), entry.date ? 1 : 0) << entry.line;
        if (entry.date) {
            EXPECT_EQ(log.entries.first().date, *entry.date) << entry.line;
            EXPECT_EQ(log.entries.first().skill, QStringLiteral("pdf"));
        }
    }
}

TEST(SkillUsageLogTest, KeepsFileOrderNamesExactlyAndSkipsBrokenLinesAmongGoodOnes)
{
    const SkillUsageLog log = SkillUsageLog::parse(
        "{\"timestamp\": \"2026-03-01T09:30:05Z\", \"skill\": \"pdf\"}\n"
        "not json\n"
        "{\"timestamp\": \"2026-03-02T10:00:00Z\", \"skill\": \"Pdf\"}\n"
        "{\"timestamp\": \"2026-03-02T10:00:00Z\", \"skill\": \" pdf\"}\n"
        "\n"
        "{\"timestamp\": \"2026-03-02T10:00:00Z\", \"skill\": \"pdf\"}\n");
    EXPECT_EQ(log.counts, (QMap<QString, int> {{QStringLiteral("pdf"), 2}, {QStringLiteral("Pdf"), 1},
                                               {QStringLiteral(" pdf"), 1}}));
    ASSERT_EQ(log.entries.size(), 4);
    EXPECT_EQ(log.entries.at(0).date, utc(1, 9, 30, 5));
    EXPECT_EQ(log.entries.at(1).skill, QStringLiteral("Pdf"));
    EXPECT_EQ(log.entries.at(3).date, utc(2, 10, 0, 0));
    // These two lines carry the same timestamp, so the id cannot rest on the time alone.
    EXPECT_NE(log.entries.at(2).id, log.entries.at(3).id);
}

TEST(SkillUsageLogTest, EveryLineBreakEndsALineAndInvalidUtf8EmptiesTheWholeLog)
{
    const QByteArray line = R"({"timestamp": "2026-03-01T09:30:05Z", "skill": "pdf"})";
    // A lone carriage return and two multi-byte Unicode breaks end a line too, so splitting on the
    // newline byte would not be enough.
    const QByteArray separators[] = {"\n", "\r\n", "\r", "\xE2\x80\xA8", "\xC2\x85"};
    for (const QByteArray& separator : separators) {
        const SkillUsageLog log = SkillUsageLog::parse(line + separator + line + separator);
        EXPECT_EQ(log.counts.value(QStringLiteral("pdf")), 2) << separator.toHex().constData();
        EXPECT_EQ(log.entries.size(), 2) << separator.toHex().constData();
    }
    // The byte FF cannot occur in UTF-8. The intact first line is lost as well, since the text is
    // refused as a whole.
    const SkillUsageLog broken = SkillUsageLog::parse(line + "\n" + line + "\xFF\n");
    EXPECT_TRUE(broken.counts.isEmpty());
    EXPECT_TRUE(broken.entries.isEmpty());
}

TEST(SkillUsageLogTest, NamesOutsideAsciiComeBackFromTheirEscapes)
{
    const SkillUsageLog log = SkillUsageLog::parse(R"({"timestamp": "2026-03-01T09:30:05Z", "skill": "\u65e5\u672c"})");
    EXPECT_EQ(log.counts.value(QStringLiteral("日本")), 1);
}
