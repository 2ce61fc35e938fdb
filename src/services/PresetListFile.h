#pragma once

#include "AtomicFile.h"
#include "GuardedFile.h"
#include "LoadedPresets.h"
#include "Logger.h"
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One file holding a list of presets as a JSON array, read whole and replaced atomically. `Preset`
// brings its list codec: `static QByteArray encodeList(const QList<Preset>&)` and
// `static Result<QList<Preset>> decodeList(const QByteArray&, int* skipped)`.
//
// A file that cannot be read or no longer decodes is moved aside (as "<name>.bad", or "<name>.bad.<n>"
// when that is taken) before the first save replaces it, so that presets this build cannot read are
// not lost.
class PresetListFile {
public:
    static constexpr qint64 kMaxBytes = GuardedFile::kMaxBytes;

    // `log` prints the console lines, under the name of the owning service.
    PresetListFile(QString path, const Logger& log);

    // The presets of the file, in file order; nothing when the file is missing; a failure with the
    // reason when it cannot be read or decoded. Prints nothing.
    template <typename Preset>
    Result<std::optional<QList<Preset>>> read() const
    {
        const Result<std::optional<QByteArray>> stored = file<Preset>().read();
        if (!stored.ok())
            return stored.reason();
        if (!stored.value())
            return std::optional<QList<Preset>>();
        Result<QList<Preset>> presets = Preset::decodeList(*stored.value());
        if (!presets.ok())
            return presets.reason();
        return std::optional<QList<Preset>>(std::move(presets).value());
    }

    // The presets of the file, in file order, leaving out presets that do not decode, with a notice
    // when some were left out; none when the file is missing. A file that cannot be read or decoded
    // prints "Failed to load presets: <error>" and fails with which file, why and what to do.
    template <typename Preset>
    Result<LoadedPresets<Preset>> load() const
    {
        const Result<std::optional<QByteArray>> stored = file<Preset>().read();
        if (!stored.ok())
            return loadFailure(stored.error());
        if (!stored.value())
            return LoadedPresets<Preset>();
        int skipped = 0;
        Result<QList<Preset>> decoded = Preset::decodeList(*stored.value(), &skipped);
        if (!decoded.ok())
            return loadFailure(decoded.error());
        return LoadedPresets<Preset> {std::move(decoded).value(), leftOutNotice(skipped)};
    }

    // Replaces the file with the list, creating its folder. A failure prints "Failed to save presets:
    // <error>" and says why for the user; the old file is then still there, or kept aside when it did
    // not decode.
    template <typename Preset>
    Result<void> save(const QList<Preset>& presets) const
    {
        const Result<void> written = file<Preset>().replace(Preset::encodeList(presets));
        if (written.ok())
            return {};
        return saveFailure(written.error());
    }

    // Writes an empty list where no file is; a file there, or one made meanwhile, is never replaced. A
    // failure prints "Failed to save presets: <error>" and says why for the user.
    template <typename Preset>
    Result<void> createEmptyIfMissing() const
    {
        const auto created = AtomicFile::createNew(m_path, Preset::encodeList({}));
        if (created.ok() || created.reason().existed)
            return {};
        return saveFailure(created.error());
    }

private:
    Result<void> saveFailure(const QString& error) const;

    template <typename Preset>
    GuardedFile file() const
    {
        return GuardedFile(
            m_path, [](const QByteArray& bytes) { return Preset::decodeList(bytes).ok(); }, m_log);
    }

    // "<name>.bad": what the file is kept aside as.
    QString keptAsideName() const;
    Failure loadFailure(const QString& error) const;
    // The user's message for a file read with `skipped` presets left out; none when none was.
    std::optional<QString> leftOutNotice(int skipped) const;

    QString m_path;
    Logger m_log;
};
