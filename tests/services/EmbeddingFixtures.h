#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <vector>

// The generated tiny encoder and the reference results computed for it by independent implementations
// (token identifiers by a tokenizer library, vectors by a separate forward pass).
namespace EmbeddingFixtures {

inline QString tinyModelFolder()
{
    return QStringLiteral(BRINDLOW_TEST_TINY_E5);
}

struct Reference {
    QString text;
    std::vector<std::int32_t> ids;
    std::vector<float> vector;
};

// The entries of `expected_token_ids.json` or `expected_vectors.json`.
inline std::vector<Reference> references(const QString& fileName)
{
    QFile file(QStringLiteral(BRINDLOW_TEST_EMBEDDING_REFERENCES "/") + fileName);
    file.open(QIODevice::ReadOnly);
    std::vector<Reference> result;
    for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).array()) {
        Reference reference;
        reference.text = entry.toObject().value(QLatin1String("text")).toString();
        for (const QJsonValue& id : entry.toObject().value(QLatin1String("ids")).toArray())
            reference.ids.push_back(id.toInt());
        for (const QJsonValue& value : entry.toObject().value(QLatin1String("vector")).toArray())
            reference.vector.push_back(float(value.toDouble()));
        result.push_back(std::move(reference));
    }
    return result;
}

}  // namespace EmbeddingFixtures
