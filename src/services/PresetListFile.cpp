/*
 * Words the messages for presets that fail to load, fail to save or are partly left out, for the
 * header's templates to return. The two failures also log the bare error.
 */
#include "PresetListFile.h"

#include <QFileInfo>

PresetListFile::PresetListFile(QString path, const Logger& log) : m_path(std::move(path)), m_log(log) {}

Result<void> PresetListFile::saveFailure(const QString& error) const
{
    m_log.info(QStringLiteral("Failed to save presets: ") + error);
    // Both texts go into one arg() call, which fills its markers in a single pass, so a "%2"
    // inside the path is not replaced by the error.
    return Failure {QStringLiteral("The presets could not be saved to %1 (%2). Move that file away, then try again.")
                        .arg(m_path, error)};
}

QString PresetListFile::keptAsideName() const
{
    return QFileInfo(m_path).fileName() + QStringLiteral(".bad");
}

Failure PresetListFile::loadFailure(const QString& error) const
{
    m_log.info(QStringLiteral("Failed to load presets: ") + error);
    return Failure {QStringLiteral("No presets were loaded from %1 (%2). Fix the file or move it away; a file that "
                                   "cannot be read is kept beside it as \"%3\" when presets are next saved.")
                        .arg(m_path, error, keptAsideName())};
}

std::optional<QString> PresetListFile::leftOutNotice(int skipped) const
{
    if (skipped == 0)
        return std::nullopt;
    // The number is filled in first, before the path could bring in a "%1" of its own.
    return QStringLiteral("%1 preset(s) in %2 could not be read and are not shown. The file is kept beside it "
                          "as \"%3\" when presets are next saved, so they are not lost.")
        .arg(skipped)
        .arg(m_path, keptAsideName());
}
