#pragma once

#include "Result.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QString>

// A list of records stored as one JSON array, each element the object of one record: `Record` reads
// its own object with `static std::optional<Record> fromJson(const QJsonValue&)` and writes it with
// `QJsonObject toJson() const`.
template <typename Record>
struct JsonRecordList {
    // The array in list order: compact (no white space), or indented with one member per line.
    static QByteArray encode(const QList<Record>& records, QJsonDocument::JsonFormat format = QJsonDocument::Compact)
    {
        QJsonArray array;
        for (const Record& record : records)
            array.append(record.toJson());
        return QJsonDocument(array).toJson(format);
    }

    // The whole list, or a failure when the text is no JSON array or any element fails to decode that
    // names the reason, an element by its position and `recordKind`. With `skipped` given, elements that
    // fail to decode are left out and counted there instead.
    static Result<QList<Record>> decode(const QByteArray& json, const QString& recordKind, int* skipped = nullptr)
    {
        if (skipped)
            *skipped = 0;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return Failure(parseError.errorString());
        if (!document.isArray())
            return Failure(QStringLiteral("the file does not hold a list of %1s").arg(recordKind));
        QList<Record> records;
        const QJsonArray array = document.array();
        for (int index = 0; index < array.size(); ++index) {
            const std::optional<Record> record = Record::fromJson(array.at(index));
            if (!record && skipped) {
                ++*skipped;
                continue;
            }
            if (!record)
                return Failure(QStringLiteral("entry %1 is not a valid %2").arg(index + 1).arg(recordKind));
            records.append(*record);
        }
        return records;
    }
};
