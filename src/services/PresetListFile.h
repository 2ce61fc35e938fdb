#pragma once

#include "GuardedFile.h"
#include "Logger.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One file holding a list of presets as a JSON array, read whole and replaced atomically. `Preset`
// brings its list codec: `static QByteArray encodeList(const QList<Preset>&)` and
// `static std::optional<QList<Preset>> decodeList(const QByteArray&, QString* error)`.
//
// A file that cannot be read or no longer decodes is moved aside (as "<name>.bad", or "<name>.bad.<n>"
// when that is taken) before the first save replaces it, so that presets this build cannot read are
// not lost.
class PresetListFile {
public:
    static constexpr qint64 kMaxBytes = GuardedFile::kMaxBytes;

    // `log` prints the console lines, under the name of the owning service.
    PresetListFile(QString path, const Logger& log);

    // The presets of the file, in file order; nothing when the file is missing (with an empty `error`)
    // or cannot be read or decoded (with the reason). Prints nothing.
    template <typename Preset>
    std::optional<QList<Preset>> read(QString* error) const
    {
        const std::optional<QByteArray> bytes = file<Preset>().read(error);
        return bytes ? Preset::decodeList(*bytes, error) : std::nullopt;
    }

    // The presets of the file, in file order. An empty list when the file is missing (silently) or
    // cannot be read or decoded (with the console line "Failed to load presets: <error>").
    template <typename Preset>
    QList<Preset> load() const
    {
        QString error;
        if (const auto presets = read<Preset>(&error))
            return *presets;
        if (!error.isEmpty())
            m_log.info(QStringLiteral("Failed to load presets: ") + error);
        return {};
    }

    // Replaces the file with the list, creating its folder. A failure prints "Failed to save presets:
    // <error>"; the old file is then still there, or kept aside when it did not decode.
    template <typename Preset>
    void save(const QList<Preset>& presets) const
    {
        QString error;
        if (!file<Preset>().replace(Preset::encodeList(presets), &error))
            m_log.info(QStringLiteral("Failed to save presets: ") + error);
    }

private:
    template <typename Preset>
    GuardedFile file() const
    {
        return GuardedFile(
            m_path, [](const QByteArray& bytes) { return Preset::decodeList(bytes, nullptr).has_value(); }, m_log);
    }

    QString m_path;
    Logger m_log;
};
