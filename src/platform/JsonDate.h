#pragma once

#include <QDateTime>

// Stored dates are seconds since 1 January 2001 00:00:00 UTC, as a JSON number.
namespace JsonDate {

constexpr qint64 kReferenceEpochOffsetSeconds = 978307200;

double toReferenceSeconds(const QDateTime& date);
QDateTime fromReferenceSeconds(double seconds);

}  // namespace JsonDate
