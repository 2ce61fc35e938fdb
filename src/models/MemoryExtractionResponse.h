#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One entry of an extraction run's reply. Only `action` must be there.
struct MemoryExtractionEntry {
    QString action;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> type;
    std::optional<QString> content;
    // The file name of the memory to update or delete, as the index lists it.
    std::optional<QString> existingFile;
    std::optional<QString> reason;
};

// The JSON object an extraction run answers with: {"memories": [entry, ...]}.
struct MemoryExtractionResponse {
    QList<MemoryExtractionEntry> memories;

    // Nothing when the JSON is not such an object, `memories` is missing or an entry has no action.
    static std::optional<MemoryExtractionResponse> decode(const QByteArray& json);
};
