#pragma once

#include "FileReadError.h"
#include "Project.h"
#include "Result.h"

#include <QList>
#include <QString>

#include <optional>

// The file of registered projects. Reading skips entries that do not decode; writing never destroys
// what could not be read: such a file is first kept beside the list under a ".unreadable-<time>" name.
// What is not a regular file, or is larger than kMaxBytes, is not read and never replaced.
class ProjectListFile {
public:
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    enum class State { Missing, Read, Unreadable, Refused };
    struct LoadResult {
        QList<Project> projects;
        State state = State::Missing;
        // Entries of the file that were left out because they did not decode.
        int skipped = 0;
        // Why a Refused file was not read.
        std::optional<FileReadError> refusal;
        // Why an Unreadable file could not be read or decoded.
        QString unreadableReason;
    };

    explicit ProjectListFile(QString path = defaultPath());

    // `recent_projects.json` in the app support folder.
    static QString defaultPath();

    QString path() const { return m_path; }
    // Logs a file it could not read, with its path.
    LoadResult load() const;
    // Nothing on success, else the reason the list was not written.
    [[nodiscard]] Result<void> save(const QList<Project>& projects) const;

private:
    LoadResult read() const;

    QString m_path;
};
