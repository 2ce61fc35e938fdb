#pragma once

#include "Logger.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One file holding a list of presets as a JSON array, read whole and replaced atomically. `Preset`
// brings its list codec: `static QByteArray encodeList(const QList<Preset>&)` and
// `static std::optional<QList<Preset>> decodeList(const QByteArray&, QString* error)`.
//
// A file that no longer decodes is copied aside (as "<name>.bad", or "<name>.bad.<n>" when that is
// taken) before the first save replaces it, so that presets this build cannot read are not lost. One
// that cannot be read at all (no regular file, larger than kMaxBytes, unreadable) is never replaced.
class PresetListFile {
public:
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // `log` prints the console lines, under the name of the owning service.
    PresetListFile(QString path, const Logger& log);

    // The presets of the file, in file order. An empty list when the file is missing (silently) or
    // cannot be read or decoded (with the console line "Failed to load presets: <error>").
    template <typename Preset>
    QList<Preset> load() const
    {
        QString error;
        const std::optional<QByteArray> bytes = readExisting(&error);
        if (bytes) {
            if (const auto presets = Preset::decodeList(*bytes, &error))
                return *presets;
        }
        if (!error.isEmpty())
            reportLoadFailure(error);
        return {};
    }

    // Replaces the file with the list, creating its folder. A failure leaves the file as it was and
    // prints "Failed to save presets: <error>".
    template <typename Preset>
    void save(const QList<Preset>& presets) const
    {
        write(Preset::encodeList(presets),
              [](const QByteArray& bytes) { return Preset::decodeList(bytes, nullptr).has_value(); });
    }

private:
    // The file's bytes; nothing with an empty `error` when there is no file, nothing with the reason
    // (naming the file) when it cannot be read.
    std::optional<QByteArray> readExisting(QString* error) const;
    void reportLoadFailure(const QString& error) const;
    void write(const QByteArray& bytes, const std::function<bool(const QByteArray&)>& decodes) const;
    // True when the file on disk decodes, is empty or missing, or was copied aside.
    bool keepUndecodableFileAside(const std::function<bool(const QByteArray&)>& decodes, QString* error) const;

    QString m_path;
    Logger m_log;
};
