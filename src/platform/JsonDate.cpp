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

QString toInternetDateTime(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

namespace {

// Day and time apart: read as one local date-time, an hour skipped by summer time would not exist.
std::optional<QDateTime> utcDateTime(const QString& dayText, const QString& timeText, int offsetSeconds)
{
    const QDate day = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(timeText, QStringLiteral("HH:mm:ss"));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC).addSecs(-offsetSeconds);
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
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2})T([0-9]{2}:[0-9]{2}:[0-9]{2})Z\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return utcDateTime(match.captured(1), match.captured(2), 0);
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
