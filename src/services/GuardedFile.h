#pragma once

#include "Logger.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// A file the program rewrites whole from what it holds in memory. A file there that cannot be read or
// does not decode may hold what this build cannot understand (written by a newer version, or damaged
// and repairable by hand), so before it is replaced or removed it is moved aside next to it, as
// "<name>.bad" (or "<name>.bad.<n>" when that name is taken), where nothing overwrites it. What is no
// regular file (a FIFO, a device, a folder, a link to one) or is larger than kMaxBytes is never read;
// whether it is moved aside like an unreadable file or left in place (refusing every write) is the
// owner's choice.
class GuardedFile {
public:
    using Decodes = std::function<bool(const QByteArray&)>;
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    enum class Refused { LeaveInPlace, MoveAside };

    // `log` prints the line that tells where a file was kept.
    GuardedFile(QString path, Decodes decodes, const Logger& log, Refused refused = Refused::LeaveInPlace);

    const QString& path() const { return m_path; }

    // The file's bytes; none when there is no file. Fails with the reason when it cannot be read.
    Result<std::optional<QByteArray>> read() const;
    // Writes the bytes atomically in place of the file, creating its folder. Fails with the reason
    // when a file that does not decode (or, with Refused::LeaveInPlace, one that is refused) could not
    // be moved aside (it is then left as it was) or the write failed.
    Result<void> replace(const QByteArray& bytes) const;
    // Removes the file; succeeds when none is left at the path.
    Result<void> remove() const;

private:
    // Succeeds when nothing at the path needs keeping: no file, an empty one, one that decodes, or one
    // just moved aside.
    Result<void> keepAsideUnlessDecodable() const;

    QString m_path;
    Decodes m_decodes;
    Logger m_log;
    Refused m_refused;
};
