/*
 * Stores points by name as one JSON object, going through a GuardedFile that takes decode() as its
 * test of valid content. Both read() and write() build that guard anew for their path; read()
 * turns a failure into an empty map, while write() hands the result on.
 */
#include "OrgChartPositionsFile.h"

#include "AppPaths.h"
#include "GuardedFile.h"
#include "Logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const Logger kLog(QStringLiteral("OrgChart"));

GuardedFile guarded(const QString& path)
{
    return GuardedFile(
        path, [](const QByteArray& bytes) { return OrgChartPositionsFile::decode(bytes).has_value(); }, kLog);
}

}  // namespace

QString OrgChartPositionsFile::defaultPath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/orgchart_positions.json");
}

OrgChartPositionsFile::Positions OrgChartPositionsFile::read() const
{
    const Result<std::optional<QByteArray>> read = guarded(m_path).read();
    if (!read.ok() || !read.value())
        return {};
    return decode(*read.value()).value_or(Positions {});
}

Result<void> OrgChartPositionsFile::write(const Positions& positions) const
{
    return guarded(m_path).replace(encode(positions));
}

std::optional<OrgChartPositionsFile::Positions> OrgChartPositionsFile::decode(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Positions positions;
    for (auto member = object.begin(); member != object.end(); ++member) {
        // A member of the wrong type rejects the whole file, whereas a wrong count of numbers
        // drops just that member: {"a":[1,2],"b":[3]} gives a alone, but {"a":[1,2],"b":["x",3]}
        // gives nothing.
        if (!member.value().isArray())
            return std::nullopt;
        const QJsonArray numbers = member.value().toArray();
        for (const QJsonValue& number : numbers) {
            if (!number.isDouble())
                return std::nullopt;
        }
        if (numbers.size() == 2)
            positions.insert(member.key(), QPointF(numbers.at(0).toDouble(), numbers.at(1).toDouble()));
    }
    // An empty object gives an empty map, not nullopt, so it counts as valid content.
    return positions;
}

QByteArray OrgChartPositionsFile::encode(const Positions& positions)
{
    // QJsonObject keeps its keys sorted, so equal positions give equal bytes whatever the order of
    // the hash.
    QJsonObject object;
    for (auto entry = positions.cbegin(); entry != positions.cend(); ++entry)
        object.insert(entry.key(), QJsonArray {entry.value().x(), entry.value().y()});
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
