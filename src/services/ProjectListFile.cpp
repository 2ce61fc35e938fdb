/*
 * Loads and saves the project list, with read() as the one place that sorts out what state the
 * file is in. load() adds log lines to that result. save() reads the file again first, so that it
 * decides by what is on disk now, and renames a file with undecoded content before it writes the
 * new list.
 */
#include "ProjectListFile.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "Logger.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QFile>

namespace {

const Logger kLog(QStringLiteral("ProjectListFile"));

}  // namespace

ProjectListFile::ProjectListFile(QString path) : m_path(std::move(path)) {}

QString ProjectListFile::defaultPath()
{
    return AppPaths::appSupportDirectory() + QStringLiteral("/recent_projects.json");
}

ProjectListFile::LoadResult ProjectListFile::load() const
{
    const LoadResult result = read();
    if (result.refusal)
        kLog.warning(QStringLiteral("%1; no projects were loaded from it, and it is left as it is").arg(result.refusal->message()));
    else if (result.state == State::Unreadable)
        kLog.warning(QStringLiteral("Could not read %1 (%2); no projects were loaded from it").arg(m_path, result.unreadableReason));
    if (result.skipped > 0)
        kLog.warning(QStringLiteral("Skipped %1 unreadable entries of %2").arg(result.skipped).arg(m_path));
    return result;
}

ProjectListFile::LoadResult ProjectListFile::read() const
{
    LoadResult result;
    const auto bytes = RegularFile::read(m_path, kMaxBytes);
    if (!bytes.ok()) {
        // A missing file is no failure: the result goes back as constructed, with no reason set.
        if (bytes.reason().reason == FileReadError::Reason::Missing)
            return result;
        if (bytes.reason().isRefusal()) {
            result.state = State::Refused;
            result.refusal = bytes.reason();
            return result;
        }
        result.state = State::Unreadable;
        result.unreadableReason = bytes.reason().reasonText();
        return result;
    }
    // The state can be Read while skipped is above 0, so callers have to look at both.
    const Result<QList<Project>> projects = Project::decodeList(bytes.value(), &result.skipped);
    if (!projects.ok()) {
        result.state = State::Unreadable;
        result.unreadableReason = projects.error();
        return result;
    }
    result.projects = projects.value();
    result.state = State::Read;
    return result;
}

Result<void> ProjectListFile::save(const QList<Project>& projects) const
{
    const LoadResult current = read();
    if (current.refusal)
        return Failure {QStringLiteral("%1, so the project list was not saved. Move it away, then try again.").arg(current.refusal->message())};
    // If 2 of 10 entries were skipped, the loaded list holds 8 and saving it would lose the other
    // 2, so a partly read file is set aside like an unreadable one.
    if (current.state == State::Unreadable || current.skipped > 0) {
        const QString aside = m_path + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        // QFile::rename() does not overwrite: if the new name is taken it fails, and the save
        // stops with the old list still in place.
        if (!QFile::rename(m_path, aside)) {
            return Failure {QStringLiteral("The project list %1 could not be read and could not be set aside, so it "
                                           "was not replaced. Move or repair it, then try again.")
                                .arg(m_path)};
        }
        // Logged before the write, so the new name is on record even if the write fails.
        kLog.warning(QStringLiteral("Kept the unreadable project list as %1").arg(aside));
    }
    return AtomicFile::write(m_path, Project::encodeList(projects));
}
