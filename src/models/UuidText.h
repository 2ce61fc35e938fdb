#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// UUIDs in stored files: the canonical 36-character form with upper-case hexadecimal digits.
namespace UuidText {

QString format(const QUuid& uuid);
// Accepts exactly the 36-character form, in either case.
std::optional<QUuid> parse(const QString& text);

}  // namespace UuidText
