#include "ProjectListFile.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "Logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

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
    LoadResult result;
    if (!QFileInfo::exists(m_path))
        return result;
    QFile file(m_path);
    std::optional<QList<Project>> projects;
    if (file.open(QIODevice::ReadOnly))
        projects = Project::decodeList(file.readAll(), &result.skipped);
    if (!projects) {
        kLog.warning(QStringLiteral("Could not read %1; no projects were loaded from it").arg(m_path));
        result.state = State::Unreadable;
        return result;
    }
    if (result.skipped > 0)
        kLog.warning(QStringLiteral("Skipped %1 unreadable entries of %2").arg(result.skipped).arg(m_path));
    result.projects = *projects;
    result.state = State::Read;
    return result;
}

std::optional<QString> ProjectListFile::save(const QList<Project>& projects) const
{
    const LoadResult current = load();
    if (current.state == State::Unreadable || current.skipped > 0) {
        const QString aside = m_path + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QFile::rename(m_path, aside)) {
            return QStringLiteral("The project list %1 could not be read and could not be set aside, so it was "
                                  "not replaced. Move or repair it, then try again.")
                .arg(m_path);
        }
        kLog.warning(QStringLiteral("Kept the unreadable project list as %1").arg(aside));
    }
    QString error;
    if (!AtomicFile::write(m_path, Project::encodeList(projects), &error))
        return error;
    return std::nullopt;
}
