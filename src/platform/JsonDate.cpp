#include "JsonDate.h"

#include <QRegularExpression>

#include <cmath>

namespace JsonDate {

double toReferenceSeconds(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpochOffsetSeconds;
}

QDateTime fromReferenceSeconds(double seconds)
{
    const auto msecs = static_cast<qint64>(std::llround((seconds + kReferenceEpochOffsetSeconds) * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

namespace {

void appendDigits(QString& text, int value, int width)
{
    QChar digits[4];
    for (int index = width - 1; index >= 0; --index) {
        digits[index] = QLatin1Char(char('0' + value % 10));
        value /= 10;
    }
    text.append(digits, width);
}

}  // namespace

// Built by hand: a format string goes through the locale machinery, which costs more than the whole
// record around the date when a history of hundreds is written.
QString toInternetDateTime(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    QString text;
    text.reserve(20);
    appendDigits(text, day.year(), 4);
    text.append(QLatin1Char('-'));
    appendDigits(text, day.month(), 2);
    text.append(QLatin1Char('-'));
    appendDigits(text, day.day(), 2);
    text.append(QLatin1Char('T'));
    appendDigits(text, time.hour(), 2);
    text.append(QLatin1Char(':'));
    appendDigits(text, time.minute(), 2);
    text.append(QLatin1Char(':'));
    appendDigits(text, time.second(), 2);
    text.append(QLatin1Char('Z'));
    return text;
}

namespace {

// The value of `count` ASCII digits from `at`; -1 when one of them is no digit.
int digitsAt(QStringView text, int at, int count)
{
    int value = 0;
    for (int index = at; index < at + count; ++index) {
        const char16_t character = text[index].unicode();
        if (character < u'0' || character > u'9')
            return -1;
        value = value * 10 + (character - u'0');
    }
    return value;
}

// "yyyy-MM-dd" and "HH:mm:ss" read by position (the callers have matched their shape): date parsing with
// a format string re-reads the time-zone data for every date. Day and time apart: read as one local
// date-time, an hour skipped by summer time would not exist.
std::optional<QDateTime> utcDateTime(QStringView dayText, QStringView timeText, int offsetSeconds)
{
    const int year = digitsAt(dayText, 0, 4);
    // Qt counts years before 1 as negative: a year that is no four digits must not become one.
    if (year <= 0)
        return std::nullopt;
    const QDate day(year, digitsAt(dayText, 5, 2), digitsAt(dayText, 8, 2));
    const int hours = digitsAt(timeText, 0, 2);
    const int minutes = digitsAt(timeText, 3, 2);
    const int seconds = digitsAt(timeText, 6, 2);
    if (!day.isValid() || !QTime::isValid(hours, minutes, seconds))
        return std::nullopt;
    return QDateTime(day, QTime(hours, minutes, seconds), Qt::UTC).addSecs(-offsetSeconds);
}

// The zone of a match whose groups `sign`, `sign + 1` and `sign + 2` hold an offset's sign, hours and
// minutes (all empty for "Z"): its offset in seconds, nothing for an offset that cannot be.
std::optional<int> zoneOffsetSeconds(const QRegularExpressionMatch& match, int sign)
{
    if (match.capturedLength(sign) == 0)
        return 0;
    const int hours = match.captured(sign + 1).toInt();
    const int minutes = match.captured(sign + 2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return (hours * 3600 + minutes * 60) * (match.captured(sign) == QLatin1String("-") ? -1 : 1);
}

}  // namespace

std::optional<QDateTime> fromInternetDateTime(const QString& text)
{
    // "2026-12-16T09:30:15Z", checked by position: this runs for every date of every stored record.
    if (text.size() != 20 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') || text[10] != QLatin1Char('T')
        || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':') || text[19] != QLatin1Char('Z'))
        return std::nullopt;
    const QStringView view(text);
    return utcDateTime(view.mid(0, 10), view.mid(11, 8), 0);
}

std::optional<QDateTime> fromZonedInternetDateTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4}-[0-9]{2}-[0-9]{2})T([0-9]{2}:[0-9]{2}:[0-9]{2})(?:Z|([+-])([0-9]{2}):([0-9]{2}))\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<int> offsetSeconds = zoneOffsetSeconds(match, 3);
    if (!offsetSeconds)
        return std::nullopt;
    return utcDateTime(match.captured(1), match.captured(2), *offsetSeconds);
}

std::optional<QDateTime> fromFractionalInternetDateTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2})T([0-9]{2}:[0-9]{2}:[0-9]{2})"
                                                        "\\.([0-9]{1,9})(?:Z|([+-])([0-9]{2}):([0-9]{2}))\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<int> offsetSeconds = zoneOffsetSeconds(match, 4);
    if (!offsetSeconds)
        return std::nullopt;
    const std::optional<QDateTime> whole = utcDateTime(match.captured(1), match.captured(2), *offsetSeconds);
    if (!whole)
        return std::nullopt;
    const int milliseconds = (match.captured(3) + QStringLiteral("00")).left(3).toInt();
    return whole->addMSecs(milliseconds);
}

}  // namespace JsonDate
