/*
 * Recognises resume identifiers, which must have the 8-4-4-4-12 hexadecimal form of a UUID, and
 * picks one out of terminal text.
 */
#include "ResumeIdentifier.h"

#include <QRegularExpression>

namespace ResumeIdentifier {

bool isValid(const QString& identifier)
{
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(identifier).hasMatch();
}

std::optional<QString> extract(const QString& text)
{
    static const QLatin1String uuid("([0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})");
    // The order is a precedence: a valid match of an earlier pattern wins even when a later
    // pattern matches further down the text.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("--resume\\s+\"([^\"]+)\"")),
        QRegularExpression(QStringLiteral("--resume\\s+") + uuid),
        QRegularExpression(QStringLiteral("codex\\s+resume\\s+\"([^\"]+)\"")),
        QRegularExpression(QStringLiteral("codex\\s+resume\\s+") + uuid),
    };
    for (const QRegularExpression& pattern : patterns) {
        // Each valid match replaces the one before, so the last in the text is returned. A quoted
        // name such as "my-task" matches the pattern but fails isValid and is passed over.
        std::optional<QString> found;
        auto matches = pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QString candidate = matches.next().captured(1);
            if (isValid(candidate))
                found = candidate;
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

}  // namespace ResumeIdentifier
