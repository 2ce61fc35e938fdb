/*
 * Converts a memory change to a JSON object whose single key names the case, and back. toJson()
 * tries the variant's alternatives in turn. fromJson() uses the case name to choose which keys
 * stringValues() must find, then builds the alternative from the returned texts by position. The
 * first problem met ends the reading with a Failure that says what was wrong.
 */
#include "MemoryAction.h"

#include <QJsonValue>
#include <QStringList>

namespace {

// The case's values; fails naming the first key that is missing or not text.
Result<QStringList> stringValues(const QJsonObject& object, const QStringList& keys)
{
    // The texts come back in the order of `keys`, which is what lets fromJson() address them by
    // index.
    QStringList values;
    for (const QString& key : keys) {
        const QJsonValue value = object.value(key);
        if (!value.isString())
            return Failure {QStringLiteral("No value for key \"%1\".").arg(key)};
        values << value.toString();
    }
    return values;
}

}  // namespace

QJsonObject MemoryAction::toJson() const
{
    if (const auto* create = std::get_if<Create>(&change)) {
        return {{QStringLiteral("create"), QJsonObject {{QStringLiteral("name"), create->name},
                                                        {QStringLiteral("description"), create->description},
                                                        {QStringLiteral("type"), toRaw(create->type)},
                                                        {QStringLiteral("content"), create->content}}}};
    }
    if (const auto* update = std::get_if<Update>(&change)) {
        return {{QStringLiteral("update"), QJsonObject {{QStringLiteral("existingFile"), update->existingFile},
                                                        {QStringLiteral("content"), update->content}}}};
    }
    // Delete is the one alternative left here. A further alternative needs its own branch above,
    // or std::get would throw for it.
    const auto& removal = std::get<Delete>(change);
    return {{QStringLiteral("delete"), QJsonObject {{QStringLiteral("existingFile"), removal.existingFile},
                                                    {QStringLiteral("reason"), removal.reason}}}};
}

Result<MemoryAction> MemoryAction::fromJson(const QJsonObject& object)
{
    // This has to come before begin() is read, since an empty object has no first entry.
    if (object.size() != 1)
        return Failure {QStringLiteral("Invalid number of keys found, expected one.")};
    const QString caseName = object.begin().key();
    // A value that is no object turns into an empty one, so {"update": 5} is refused below with
    // "No value for key "existingFile"."
    const QJsonObject values = object.begin().value().toObject();
    QStringList keys;
    if (caseName == QLatin1String("create"))
        keys = QStringList {QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("type"), QStringLiteral("content")};
    else if (caseName == QLatin1String("update"))
        keys = QStringList {QStringLiteral("existingFile"), QStringLiteral("content")};
    else if (caseName == QLatin1String("delete"))
        keys = QStringList {QStringLiteral("existingFile"), QStringLiteral("reason")};
    else
        return Failure {QStringLiteral("Unknown memory action \"%1\".").arg(caseName)};

    const Result<QStringList> read = stringValues(values, keys);
    if (!read.ok())
        return read.reason();
    // Indexes below follow the key lists above: for "create", 2 is the type and 3 the content.
    // Reordering a list means changing the indexes too.
    const QStringList& texts = read.value();
    if (caseName == QLatin1String("create")) {
        // The type is looked up after all four texts were found, so a number there is reported as
        // a missing value, not as an unknown type.
        const auto type = fromRaw<AgentMemoryType>(texts.at(2));
        if (!type)
            return Failure {QStringLiteral("Unknown memory type \"%1\".").arg(texts.at(2))};
        return MemoryAction {Create {texts.at(0), texts.at(1), *type, texts.at(3)}};
    }
    if (caseName == QLatin1String("update"))
        return MemoryAction {Update {texts.at(0), texts.at(1)}};
    // Other case names were refused above, so this is "delete".
    return MemoryAction {Delete {texts.at(0), texts.at(1)}};
}
