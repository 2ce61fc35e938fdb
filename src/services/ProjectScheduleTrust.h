#pragma once

#include <QSet>
#include <QString>
#include <QUuid>

// The project schedules the user has let run: a project's schedules file comes with the project (a
// cloned repository, say), so an entry found there runs only once the user has enabled it here. Kept
// as `trusted_project_schedules.json` in the app support folder, each entry bound to its project's
// path so that an id copied into another project is not trusted there. Main thread only.
class ProjectScheduleTrust {
public:
    // Reads the file; a missing or unreadable one trusts nothing (the reason is logged).
    ProjectScheduleTrust();

    static QString path();

    bool isTrusted(const QString& projectPath, const QUuid& scheduleId) const;
    // Records the user's choice and rewrites the file when it changed; a failed write is logged.
    void setTrusted(const QString& projectPath, const QUuid& scheduleId, bool trusted);

private:
    static QString keyOf(const QString& projectPath, const QUuid& scheduleId);
    void save() const;

    QSet<QString> m_keys;
};
