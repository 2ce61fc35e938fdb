/*
 * Turns the bytes of a usage log into a count per skill name and a list of dated uses. The bytes
 * are decoded as a whole, then split and parsed line by line, so a broken line costs no more than
 * itself.
 */
#include "SkillUsageLog.h"

#include "JsonDate.h"
#include "Utf8Text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace {

// Every line-break character ends a line, so a CR LF ending leaves an empty piece, which is skipped.
const QRegularExpression& lineBreak()
{
    // Static, so the pattern is built once and reused by later calls.
    static const QRegularExpression pattern(QStringLiteral("[\\n\\x{000B}\\x{000C}\\r\\x{0085}\\x{2028}\\x{2029}]"));
    return pattern;
}

}  // namespace

SkillUsageLog SkillUsageLog::parse(const QByteArray& bytes)
{
    SkillUsageLog log;
    const std::optional<QString> text = Utf8Text::decode(bytes);
    if (!text)
        return log;
    for (const QString& line : text->split(lineBreak())) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            continue;
        const QJsonObject object = document.object();
        const QJsonValue skill = object.value(QStringLiteral("skill"));
        if (!skill.isString() || skill.toString().isEmpty())
            continue;
        const QString name = skill.toString();
        // Counted before the timestamp is looked at: three lines for "pdf", one of them without a
        // timestamp, give a count of 3 and at most two entries.
        ++log.counts[name];
        const QJsonValue timestamp = object.value(QStringLiteral("timestamp"));
        if (!timestamp.isString())
            continue;
        if (const std::optional<QDateTime> date = JsonDate::fromZonedInternetDateTime(timestamp.toString()))
            log.entries.append(SkillUsageEntry {QUuid::createUuid(), name, *date});
    }
    return log;
}
