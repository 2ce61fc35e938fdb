#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The forms dates take in JSON: seconds since 1 January 2001 00:00:00 UTC as a JSON number, internet
// date-time text in UTC with whole seconds ("2026-12-16T09:30:15Z"), and, from outside services,
// internet date-time text with a fraction of a second.
namespace JsonDate {

constexpr qint64 kReferenceEpochOffsetSeconds = 978307200;

double toReferenceSeconds(const QDateTime& date);
QDateTime fromReferenceSeconds(double seconds);

// The date in UTC, its fraction of a second dropped.
QString toInternetDateTime(const QDateTime& date);
// Only the exact form toInternetDateTime() writes: nothing for fractions of a second, another zone
// than "Z", a missing part or a day that does not exist.
std::optional<QDateTime> fromInternetDateTime(const QString& text);
// Internet date-time text with whole seconds in any zone, "Z" or an offset such as "+09:00"; the
// instant in UTC. Nothing for fractions of a second, another zone form or a day that does not exist.
std::optional<QDateTime> fromZonedInternetDateTime(const QString& text);
// Internet date-time text with a fraction of a second (one to nine digits) in any zone, "Z" or an
// offset ("2025-06-01T09:00:00.000Z"); the instant in UTC, to the millisecond. Nothing for text without
// the fraction, another zone form or a day that does not exist.
std::optional<QDateTime> fromFractionalInternetDateTime(const QString& text);

}  // namespace JsonDate
