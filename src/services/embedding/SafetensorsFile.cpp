/*
 * Reads a whole safetensors file into a map of named float matrices, from which callers take them
 * one by one. read maps the file into memory, parses the JSON header, checks each tensor's type,
 * shape and byte range, and copies its values out; the first bad tensor fails the whole read. take
 * moves a matrix out after comparing shapes, so a tensor can be taken once.
 */
#include "SafetensorsFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstring>
#include <limits>

namespace {

// Far more than any header needs; refuses a corrupt length before allocating it.
constexpr quint64 kMaxHeaderBytes = 100 * 1024 * 1024;

QString shapeText(const std::vector<qint64>& shape)
{
    QStringList parts;
    for (qint64 size : shape)
        parts << QString::number(size);
    return QStringLiteral("[%1]").arg(parts.join(QStringLiteral(", ")));
}

}  // namespace

Result<SafetensorsFile> SafetensorsFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure {QStringLiteral("cannot open %1: %2").arg(path, file.errorString())};
    const qint64 fileSize = file.size();
    // The mapping ends when `file` is destroyed on return, so nothing kept may point into it.
    const uchar* bytes = file.map(0, fileSize);
    if (!bytes)
        return Failure {QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};

    quint64 headerLength = 0;
    if (fileSize < 8)
        return Failure {QStringLiteral("%1 is too short to be a safetensors file").arg(path)};
    // The last byte is the highest: bytes 10 01 followed by zeros (hexadecimal) give 0x110, or
    // 272.
    for (int index = 7; index >= 0; --index)
        headerLength = (headerLength << 8) | bytes[index];
    // The subtraction cannot go negative after the check above, and the cap lets the length fit
    // the int below.
    if (headerLength > kMaxHeaderBytes || headerLength > quint64(fileSize - 8))
        return Failure {QStringLiteral("%1 has a header longer than the file").arg(path)};
    const QByteArray headerText(reinterpret_cast<const char*>(bytes + 8), int(headerLength));
    QJsonParseError parseError;
    const QJsonDocument header = QJsonDocument::fromJson(headerText, &parseError);
    if (!header.isObject())
        return Failure {QStringLiteral("%1 has an unreadable header: %2").arg(path, parseError.errorString())};

    // The header's data offsets count from here, not from the start of the file.
    const quint64 dataSize = quint64(fileSize - 8) - headerLength;
    const uchar* data = bytes + 8 + headerLength;
    SafetensorsFile result;
    const QJsonObject entries = header.object();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry.key() == QLatin1String("__metadata__"))
            continue;
        const QJsonObject description = entry.value().toObject();
        const QString type = description.value(QLatin1String("dtype")).toString();
        if (type != QLatin1String("F32"))
            return Failure {QStringLiteral("tensor %1 in %2 holds %3 values; only F32 is read").arg(entry.key(), path, type)};
        Tensor tensor;
        // An empty shape keeps this count of one, a single value.
        quint64 count = 1;
        for (const QJsonValue& size : description.value(QLatin1String("shape")).toArray()) {
            const qint64 dimension = size.toVariant().toLongLong();
            // Dividing first keeps the product within 32 bits, so count * 4 cannot overflow: for
            // [65536, 65536], 65536 exceeds 4294967295 / 65536 = 65535 and the shape is refused.
            if (dimension < 0 || (dimension > 0 && count > std::numeric_limits<quint32>::max() / quint64(dimension)))
                return Failure {QStringLiteral("tensor %1 in %2 has an invalid shape").arg(entry.key(), path)};
            tensor.shape.push_back(dimension);
            count *= quint64(dimension);
        }
        const QJsonArray range = description.value(QLatin1String("data_offsets")).toArray();
        const qint64 begin = range.at(0).toVariant().toLongLong();
        const qint64 end = range.at(1).toVariant().toLongLong();
        // Missing offsets read as zero above, so the array's size is checked too. A [2, 3] tensor
        // must span exactly 24 bytes.
        if (range.size() != 2 || begin < 0 || end < begin || quint64(end) > dataSize || quint64(end - begin) != count * 4)
            return Failure {QStringLiteral("tensor %1 in %2 lies outside the file or does not fit its shape").arg(entry.key(), path)};
        const qint64 rows = tensor.shape.size() < 2 ? 1 : tensor.shape.front();
        // Later dimensions are folded into the columns: [2, 3, 4] becomes 2 rows of 12. Zero rows
        // must not reach the division.
        const qint64 columns = rows == 0 ? 0 : qint64(count) / rows;
        tensor.values.resize(rows, columns);
        // Little-endian on disk as in memory on the machines this runs on.
        std::memcpy(tensor.values.data(), data + begin, count * 4);
        result.m_tensors.emplace(entry.key(), std::move(tensor));
    }
    return result;
}

Result<SafetensorsFile::Matrix> SafetensorsFile::take(const QString& name, const std::vector<qint64>& shape)
{
    const auto found = m_tensors.find(name);
    if (found == m_tensors.end())
        return Failure {QStringLiteral("the weights have no tensor %1").arg(name)};
    if (found->second.shape != shape)
        return Failure {QStringLiteral("tensor %1 has the shape %2, expected %3")
            .arg(name, shapeText(found->second.shape), shapeText(shape))};
    // Moved out before the erase destroys the entry; a tensor of the wrong shape stays in the map.
    Matrix values = std::move(found->second.values);
    m_tensors.erase(found);
    return values;
}
