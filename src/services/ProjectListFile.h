#pragma once

#include "Project.h"

#include <QList>
#include <QString>

#include <optional>

// The file of registered projects. Reading skips entries that do not decode; writing never destroys
// what could not be read: such a file is first kept beside the list under a ".unreadable-<time>" name.
class ProjectListFile {
public:
    enum class State { Missing, Read, Unreadable };
    struct LoadResult {
        QList<Project> projects;
        State state = State::Missing;
        // Entries of the file that were left out because they did not decode.
        int skipped = 0;
    };

    explicit ProjectListFile(QString path = defaultPath());

    // `recent_projects.json` in the app support folder.
    static QString defaultPath();

    QString path() const { return m_path; }
    LoadResult load() const;
    // Nothing on success, else the reason the list was not written.
    [[nodiscard]] std::optional<QString> save(const QList<Project>& projects) const;

private:
    QString m_path;
};
