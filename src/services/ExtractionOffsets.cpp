/*
 * Stores one whole number per transcript file name in a JSON object. read() and save() share
 * readObject(), so a missing or malformed file counts as empty: read() gives 0, and save() writes
 * a file with just the new entry. save() reads, changes and rewrites the whole object, so calls
 * for the same file must not overlap.
 */
#include "ExtractionOffsets.h"

#include "AtomicFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The file's object when every value is a whole number; otherwise an empty one.
QJsonObject readObject(const QString& offsetsFile)
{
    QFile file(offsetsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // 3.0 passes; 2.5 becomes 2 in the cast and differs. One bad value discards the whole
        // object.
        const double value = it.value().toDouble(-1.5);
        if (!it.value().isDouble() || value != double(qint64(value)))
            return {};
    }
    return object;
}

}  // namespace

namespace ExtractionOffsets {

QString filePath(const Agent& agent)
{
    const QString folder = agent.memoryDirectory(agent.memoryStorage);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/.extraction_offsets.json");
}

int read(const QString& offsetsFile, const QString& transcriptFileName)
{
    return readObject(offsetsFile).value(transcriptFileName).toInt(0);
}

Result<void> save(const QString& offsetsFile, const QString& transcriptFileName, int count)
{
    QJsonObject object = readObject(offsetsFile);
    object.insert(transcriptFileName, count);
    AtomicFile::Options options;
    // Saving is not meant to create the memory folder.
    options.createParentDirectories = false;
    return AtomicFile::write(offsetsFile, QJsonDocument(object).toJson(QJsonDocument::Compact), options);
}

}  // namespace ExtractionOffsets
