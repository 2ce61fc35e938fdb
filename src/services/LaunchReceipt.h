#pragma once

#include <QString>

#include <optional>

// Tells a login shell that ended before it reached a session's command line from a tool that ran and
// ended. The command line's first step creates an empty file through the shell's own redirection, so
// a session whose file is still missing when its child has ended never got past its shell: an option
// the shell rejects, a profile that exits, a line the shell cannot read.
class LaunchReceipt {
public:
    // The environment variable that names the file to the command line.
    static const QString variableName;

    // A receipt, not yet written, in `folder` (one only this user can enter); none without a folder.
    static std::optional<LaunchReceipt> inFolder(const QString& folder);

    QString path() const { return m_path; }
    // The session environment's "NAME=path" entry.
    QString environmentEntry() const;
    // `command` on the lines after the step that writes the file.
    static QString commandLine(const QString& command);
    // Whether the shell got as far as the command line.
    bool wasReached() const;
    void remove() const;

private:
    explicit LaunchReceipt(QString path) : m_path(std::move(path)) {}

    QString m_path;
};
