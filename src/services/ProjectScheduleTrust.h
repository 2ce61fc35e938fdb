#pragma once

#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>

class BackgroundWorker;

// The project schedules the user has let run: a project's schedules file comes with the project (a
// cloned repository, say), so an entry found there runs only once the user has enabled it here. Kept
// as `trusted_project_schedules.json` in the app support folder, each entry bound to its project's
// path so that an id copied into another project is not trusted there. The file is written on a worker
// of its own, in the order the choices were made. Main thread only, but read() on any thread.
class ProjectScheduleTrust {
public:
    // Reads the file; a missing or unreadable one trusts nothing (the reason is logged).
    ProjectScheduleTrust();
    // Trusts what `entries` hold (as read() gives them) without reading the file.
    explicit ProjectScheduleTrust(QSet<QString> entries);
    // Waits for the writes asked for so far.
    ~ProjectScheduleTrust();

    static QString path();
    // The file's entries: none for a missing or unreadable file (the reason is logged). Any thread.
    static QSet<QString> read();
    // Whether `entries` (as read() gives them) trust the project's schedule.
    static bool isTrusted(const QSet<QString>& entries, const QString& projectPath, const QUuid& scheduleId);

    bool isTrusted(const QString& projectPath, const QUuid& scheduleId) const;
    // Takes the entries read() gave in place of those held.
    void take(QSet<QString> entries) { m_keys = std::move(entries); }
    // Records the user's choice and, when it changed, has the file rewritten; a failed write is logged.
    void setTrusted(const QString& projectPath, const QUuid& scheduleId, bool trusted);
    // Blocks until the file holds every choice so far; for tests.
    void finishWrites();

private:
    static QString keyOf(const QString& projectPath, const QUuid& scheduleId);
    void save();

    QSet<QString> m_keys;
    std::unique_ptr<BackgroundWorker> m_writes;
};
