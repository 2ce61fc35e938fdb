#pragma once

#include "StampedLogFile.h"

#include <QString>

#include <optional>

// A small append-only file in which the process manager notes the life of each session's child:
// "[yyyy-MM-dd HH:mm:ss] [<instance tag>] <message>". Callers never wait: each line is appended later,
// in call order, on the log's own serial worker, and the file is cut back to its newest part when it
// grows past maxFileSize.
class SessionDiagnosticsLog {
public:
    static constexpr qint64 maxFileSize = StampedLogFile::maxFileSize;
    static constexpr qint64 trimmedSize = StampedLogFile::trimmedSize;

    // The log of this run, writing logFilePath() with defaultInstanceTag().
    static SessionDiagnosticsLog& shared();

    explicit SessionDiagnosticsLog(QString filePath = logFilePath(), QString instanceTag = defaultInstanceTag());
    SessionDiagnosticsLog(const SessionDiagnosticsLog&) = delete;
    SessionDiagnosticsLog& operator=(const SessionDiagnosticsLog&) = delete;

    // Time-stamps the line now and queues it; never fails and never blocks on the file.
    void log(const QString& message);
    // Blocks until every queued line is written (for shutdown and tests).
    void waitForPendingWrites();

    QString filePath() const { return m_file.filePath(); }
    QString instanceTag() const { return m_instanceTag; }

    // `logs/session-diagnostics.log` in the app support folder.
    static QString logFilePath();
    // instanceTag() of this build's application id and this process.
    static QString defaultInstanceTag();
    // "app", or "dev" for the application id of a development build (ending in ".dev"), then ":" and
    // the process id.
    static QString instanceTag(const QString& applicationId, qint64 processId);
    // A child's raw wait status for a log line, e.g. "raw 256 = exit 1"; "nil" without one.
    static QString describeExitCode(std::optional<int> status);

private:
    QString m_instanceTag;
    StampedLogFile m_file;
};
