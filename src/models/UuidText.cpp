/*
 * Writes UUIDs in one upper-case form and reads them back after matching the text against a
 * pattern.
 */
#include "UuidText.h"

#include <QRegularExpression>

namespace UuidText {

QString format(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parse(const QString& text)
{
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    // QUuid::fromString() also takes a UUID in braces, which the pattern rules out.
    if (!canonical.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

}  // namespace UuidText
