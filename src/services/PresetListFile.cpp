#include "PresetListFile.h"

#include "AtomicFile.h"
#include "RegularFile.h"

PresetListFile::PresetListFile(QString path, const Logger& log) : m_path(std::move(path)), m_log(log) {}

std::optional<QByteArray> PresetListFile::readExisting(QString* error) const
{
    auto bytes = RegularFile::read(m_path, kMaxBytes);
    if (const auto* refused = std::get_if<FileReadError>(&bytes)) {
        if (refused->reason != FileReadError::Reason::Missing)
            *error = refused->message();
        return std::nullopt;
    }
    return std::get<QByteArray>(std::move(bytes));
}

void PresetListFile::reportLoadFailure(const QString& error) const
{
    m_log.info(QStringLiteral("Failed to load presets: ") + error);
}

void PresetListFile::write(const QByteArray& bytes, const std::function<bool(const QByteArray&)>& decodes) const
{
    QString error;
    if (!keepUndecodableFileAside(decodes, &error) || !AtomicFile::write(m_path, bytes, &error))
        m_log.info(QStringLiteral("Failed to save presets: ") + error);
}

bool PresetListFile::keepUndecodableFileAside(const std::function<bool(const QByteArray&)>& decodes,
                                              QString* error) const
{
    const std::optional<QByteArray> current = readExisting(error);
    if (!current)
        return error->isEmpty();
    if (current->trimmed().isEmpty() || decodes(*current))
        return true;
    for (int attempt = 1;; ++attempt) {
        const QString keptPath = m_path + (attempt == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad.%1").arg(attempt));
        bool existed = false;
        if (AtomicFile::createNew(keptPath, *current, error, &existed)) {
            m_log.info(QStringLiteral("Kept the presets file that could not be read as %1").arg(keptPath));
            return true;
        }
        if (!existed)
            return false;
    }
}
