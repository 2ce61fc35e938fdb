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
    int offsetSeconds = 0;
    if (match.capturedLength(3) > 0) {
        const int hours = match.captured(4).toInt();
        const int minutes = match.captured(5).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.captured(3) == QLatin1String("-") ? -1 : 1);
    }
    return utcDateTime(match.captured(1), match.captured(2), offsetSeconds);
}

}  // namespace JsonDate
