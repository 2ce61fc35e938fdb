/*
 * Sorts schedules into titled groups in one pass, then orders the project groups by a rank taken
 * from the registered projects. A hash from folder path to list index lets later schedules join a
 * group already opened. The user's group is kept apart until after the sort.
 */
#include "ScheduleGroups.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>

QList<ScheduleGroup> ScheduleGroups::make(const QList<AgentSchedule>& schedules, const QList<Project>& projects,
                                          const QString& userTitle)
{
    QList<ScheduleGroup> groups;
    QHash<QString, int> groupOfPath;
    ScheduleGroup user {QString(), userTitle, {}};
    for (const AgentSchedule& schedule : schedules) {
        if (schedule.scope == AgentScope::User) {
            user.schedules.append(schedule);
            continue;
        }
        if (schedule.scope != AgentScope::Project)
            continue;
        // Without a folder the path is empty, and so is the title, since the match below skips an
        // empty path.
        const QString path = schedule.projectPath.value_or(QString());
        auto found = groupOfPath.constFind(path);
        if (found == groupOfPath.cend()) {
            QString title = QFileInfo(path).fileName();
            for (const Project& project : projects) {
                if (project.folderPath() == Project::standardizedPath(path) && !path.isEmpty()) {
                    title = project.name;
                    break;
                }
            }
            // The size before the append is the new group's index, valid until the sort.
            found = groupOfPath.insert(path, int(groups.size()));
            groups.append({path, title, {}});
        }
        groups[found.value()].schedules.append(schedule);
    }

    // A group ranks by the first project with its title, provided some project has its folder.
    // With projects named A, B, A, both A groups rank 0 and the key decides, while an unregistered
    // folder named A ranks last.
    const auto rankOf = [&projects](const ScheduleGroup& group) {
        for (int index = 0; index < projects.size(); ++index) {
            if (projects.at(index).name == group.title
                && std::any_of(projects.begin(), projects.end(), [&group](const Project& project) {
                       return project.folderPath() == Project::standardizedPath(group.key);
                   }))
                return index;
        }
        return std::numeric_limits<int>::max();
    };
    std::stable_sort(groups.begin(), groups.end(), [&rankOf](const ScheduleGroup& a, const ScheduleGroup& b) {
        const int rankA = rankOf(a);
        const int rankB = rankOf(b);
        if (rankA != rankB)
            return rankA < rankB;
        if (a.title != b.title)
            return a.title < b.title;
        return a.key < b.key;
    });
    if (!user.schedules.isEmpty())
        groups.append(user);
    return groups;
}
