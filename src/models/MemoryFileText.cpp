/*
 * Writes a memory as YAML front matter plus content and reads it back. serialize() sends free text
 * through scalar(), so that YAML readers see it as text. parse() splits the file, loads the header
 * and fills each field separately, so a malformed value costs that field and not the memory. The
 * id is not stored in the file but derived from its path.
 */
#include "MemoryFileText.h"

#include "Frontmatter.h"
#include "JsonDate.h"
#include "YamlLoader.h"
#include "YamlWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Fixed, so that ids stay the same from one run to the next.
const QUuid kMemoryIdNamespace(QStringLiteral("{8c2e5b1a-4f6d-5e3a-9b7c-2d1f0a6e4c93}"));

// YAML 1.1 readers take such plain text as a time stamp, though this project's loader keeps it text.
bool looksLikeTimestamp(const QString& text)
{
    // Matches "2024-01-05" and "2024-1-5 10:00:00", but not "2024-01". The end is `\z` because `$`
    // would also accept a trailing line break.
    static const QRegularExpression form(
        QStringLiteral("^[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}(([Tt]|[ \\t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}(\\.[0-9]*)?"
                       "([ \\t]*(Z|[-+][0-9]{1,2}(:[0-9]{2})?))?)?\\z"));
    return form.match(text).hasMatch();
}

QString scalar(const QString& text)
{
    return looksLikeTimestamp(text) ? YamlWriter::doubleQuoted(text) : YamlWriter::scalar(text);
}

QDateTime dateValue(const YamlValue* value, const QDateTime& fallback)
{
    // The pointer is null when the header lacks the key.
    if (!value || !value->isString())
        return fallback;
    return MemoryFileText::parseDate(value->toString()).value_or(fallback);
}

}  // namespace

namespace MemoryFileText {

QString serialize(const AgentMemory& memory)
{
    QStringList lines {
        QStringLiteral("---"),
        QStringLiteral("name: ") + scalar(memory.name),
        QStringLiteral("description: ") + scalar(memory.description),
        QStringLiteral("type: ") + toRaw(memory.type),
        QStringLiteral("createdAt: ") + JsonDate::toInternetDateTime(memory.createdAt),
        QStringLiteral("updatedAt: ") + JsonDate::toInternetDateTime(memory.updatedAt),
    };
    // The line is left out for an unpinned memory, and parse() reads its absence as not pinned.
    if (memory.pinned)
        lines << QStringLiteral("pinned: true");
    // The empty strings give the blank line after the fence and the final line break. Reading
    // trims the body, so white space around the content does not survive a round trip.
    lines << QStringLiteral("---") << QString() << memory.content << QString();
    return lines.join(QLatin1Char('\n'));
}

std::optional<AgentMemory> parse(const QString& text, const QString& filePath, const QDateTime& readTime)
{
    const Frontmatter parts = Frontmatter::split(text);
    if (!parts.header || parts.header->isEmpty())
        return std::nullopt;
    const Result<YamlDocument> document = YamlLoader::load(*parts.header);
    if (!document.ok() || !document.value().root.isMap() || !document.value().root.isStringKeyedMap())
        return std::nullopt;
    const YamlValue& header = document.value().root;
    // A value of another kind counts as missing: a name the loader reads as a number gives way to
    // the file's base name.
    auto textValue = [&header](const char* key) -> std::optional<QString> {
        const YamlValue* value = header.value(QLatin1String(key));
        return value && value->isString() ? std::optional<QString>(value->toString()) : std::nullopt;
    };

    AgentMemory memory;
    memory.id = idForPath(filePath);
    memory.name = textValue("name").value_or(QFileInfo(filePath).completeBaseName());
    memory.description = textValue("description").value_or(QString());
    // An unknown type becomes Learned instead of refusing the file.
    memory.type = fromRaw<AgentMemoryType>(textValue("type").value_or(QString())).value_or(AgentMemoryType::Learned);
    memory.createdAt = dateValue(header.value(QStringLiteral("createdAt")), readTime);
    memory.updatedAt = dateValue(header.value(QStringLiteral("updatedAt")), readTime);
    const YamlValue* pinned = header.value(QStringLiteral("pinned"));
    // A YAML boolean is required; the quoted text "true" does not pin.
    memory.pinned = pinned && pinned->isBool() && pinned->toBool();
    memory.content = parts.body;
    memory.filePath = filePath;
    return memory;
}

QUuid idForPath(const QString& filePath)
{
    // A version 5 UUID is a hash of namespace and name, so equal paths give equal ids and a moved
    // file gets a new one. Cleaning makes "/m/a/../b.md" and "/m/b.md" agree; links are not
    // resolved.
    return QUuid::createUuidV5(kMemoryIdNamespace, QDir::cleanPath(QFileInfo(filePath).absoluteFilePath()));
}

std::optional<QDateTime> parseDate(const QString& text)
{
    // This checks the shape and digit counts, not the ranges, and keeps out fractions of a second
    // and times without a zone.
    static const QRegularExpression form(QStringLiteral(
        "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:?[0-9]{2})\\z"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    if (text.endsWith(QLatin1Char('Z')))
        return JsonDate::fromInternetDateTime(text);
    // Month 13 fits the pattern above but gives an invalid date here.
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    // Offsets are folded into UTC: 10:00:00+09:00 becomes 01:00:00 UTC.
    return date.toUTC();
}

}  // namespace MemoryFileText
