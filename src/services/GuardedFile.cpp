#include "GuardedFile.h"

#include "AtomicFile.h"
#include "RegularFile.h"

#include <QFile>

GuardedFile::GuardedFile(QString path, Decodes decodes, const Logger& log, Refused refused)
    : m_path(std::move(path)), m_decodes(std::move(decodes)), m_log(log), m_refused(refused)
{
}

std::optional<QByteArray> GuardedFile::read(QString* error) const
{
    error->clear();
    auto bytes = RegularFile::read(m_path, kMaxBytes);
    if (const auto* refused = std::get_if<FileReadError>(&bytes)) {
        if (refused->reason != FileReadError::Reason::Missing)
            *error = refused->message();
        return std::nullopt;
    }
    return std::get<QByteArray>(std::move(bytes));
}

bool GuardedFile::replace(const QByteArray& bytes, QString* error) const
{
    if (!keepAsideUnlessDecodable(error))
        return false;
    const Result<void> written = AtomicFile::write(m_path, bytes);
    if (!written.ok() && error)
        *error = written.error();
    return written.ok();
}

bool GuardedFile::remove(QString* error) const
{
    if (!keepAsideUnlessDecodable(error))
        return false;
    QFile file(m_path);
    if (file.exists() && !file.remove()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool GuardedFile::keepAsideUnlessDecodable(QString* error) const
{
    const auto current = RegularFile::read(m_path, kMaxBytes);
    if (const auto* refused = std::get_if<FileReadError>(&current)) {
        if (refused->reason == FileReadError::Reason::Missing)
            return true;
        if (refused->isRefusal() && m_refused == Refused::LeaveInPlace) {
            *error = refused->message() + QStringLiteral("; it is left as it is");
            return false;
        }
    } else if (const QByteArray& bytes = std::get<QByteArray>(current); bytes.trimmed().isEmpty() || m_decodes(bytes)) {
        return true;
    }
    for (int attempt = 1;; ++attempt) {
        const QString keptPath =
            m_path + (attempt == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad.%1").arg(attempt));
        const Result<void, AtomicFile::NotPlaced> kept = AtomicFile::moveWithoutReplacing(m_path, keptPath);
        if (kept.ok()) {
            m_log.info(QStringLiteral("Kept the file that could not be read as %1").arg(keptPath));
            return true;
        }
        if (!kept.reason().existed) {
            if (error)
                *error = kept.error();
            return false;
        }
    }
}
