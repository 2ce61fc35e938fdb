/*
 * Reads a file whole and, before writing over or deleting it, checks whether its present content
 * must be kept. replace() and remove() both start with keepAsideUnlessDecodable() and stop when it
 * fails, so neither touches the path until that check has cleared it. The check reads the disk
 * afresh each time and does not rely on an earlier read().
 */
#include "GuardedFile.h"

#include "AtomicFile.h"
#include "RegularFile.h"

#include <QFile>

GuardedFile::GuardedFile(QString path, Decodes decodes, const Logger& log, Refused refused)
    : m_path(std::move(path)), m_decodes(std::move(decodes)), m_log(log), m_refused(refused)
{
}

Result<std::optional<QByteArray>> GuardedFile::read() const
{
    auto bytes = RegularFile::read(m_path, kMaxBytes);
    if (!bytes.ok()) {
        // Only a missing file becomes an empty value, so a caller can tell it from one that could
        // not be read.
        if (bytes.reason().reason != FileReadError::Reason::Missing)
            return failureOf(bytes.reason());
        return std::optional<QByteArray>();
    }
    return std::optional<QByteArray>(std::move(bytes).value());
}

Result<void> GuardedFile::replace(const QByteArray& bytes) const
{
    if (Result<void> cleared = keepAsideUnlessDecodable(); !cleared.ok())
        return cleared;
    return AtomicFile::write(m_path, bytes);
}

Result<void> GuardedFile::remove() const
{
    if (Result<void> cleared = keepAsideUnlessDecodable(); !cleared.ok())
        return cleared;
    QFile file(m_path);
    // The check may just have moved the file away, so finding none here is success.
    if (file.exists() && !file.remove())
        return Failure(file.errorString());
    return {};
}

Result<void> GuardedFile::keepAsideUnlessDecodable() const
{
    const auto current = RegularFile::read(m_path, kMaxBytes);
    if (!current.ok()) {
        const FileReadError& refused = current.reason();
        if (refused.reason == FileReadError::Reason::Missing)
            return {};
        // Other read errors, and refusals under MoveAside, go on to the renaming below.
        if (refused.isRefusal() && m_refused == Refused::LeaveInPlace)
            return Failure(refused.message() + QStringLiteral("; it is left as it is"));
    } else if (const QByteArray& bytes = current.value(); bytes.trimmed().isEmpty() || m_decodes(bytes)) {
        return {};
    }
    // Tries .bad, then .bad.2, .bad.3 and so on. Only a taken name leads to the next try; any
    // other failure ends the loop and is returned.
    for (int attempt = 1;; ++attempt) {
        const QString keptPath =
            m_path + (attempt == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad.%1").arg(attempt));
        const Result<void, AtomicFile::NotPlaced> kept = AtomicFile::moveWithoutReplacing(m_path, keptPath);
        if (kept.ok()) {
            m_log.info(QStringLiteral("Kept the file that could not be read as %1").arg(keptPath));
            return {};
        }
        if (!kept.reason().existed)
            return failureOf(kept.reason());
    }
}
