#include "PresetListFile.h"

#include <QFileInfo>

PresetListFile::PresetListFile(QString path, const Logger& log) : m_path(std::move(path)), m_log(log) {}

Result<void> PresetListFile::saveFailure(const QString& error) const
{
    m_log.info(QStringLiteral("Failed to save presets: ") + error);
    return Failure {QStringLiteral("The presets could not be saved to %1 (%2). Move that file away, then try again.")
                        .arg(m_path, error)};
}

QString PresetListFile::problemText(const QString& error, int skipped) const
{
    const QString kept = QFileInfo(m_path).fileName() + QStringLiteral(".bad");
    if (!error.isEmpty())
        return QStringLiteral("No presets were loaded from %1 (%2). Fix the file or move it away; a file that "
                              "cannot be read is kept beside it as \"%3\" when presets are next saved.")
            .arg(m_path, error, kept);
    if (skipped > 0)
        return QStringLiteral("%1 preset(s) in %2 could not be read and are not shown. The file is kept beside it "
                              "as \"%3\" when presets are next saved, so they are not lost.")
            .arg(skipped)
            .arg(m_path, kept);
    return {};
}
