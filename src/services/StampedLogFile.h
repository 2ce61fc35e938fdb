#pragma once

#include "BackgroundWorker.h"

#include <QByteArray>
#include <QString>

// A small append-only text log that callers never wait for: each message is stamped
// "[yyyy-MM-dd HH:mm:ss] " (local time) when it is handed over and appended later, in call order, on the
// log's own worker, the file opened anew for each line. After a write that takes the file past
// maxFileSize, it is cut to its last trimmedSize bytes, less everything up to the first line feed in
// them, so it restarts at a line. Failures are silent: a lost line never stops the caller.
class StampedLogFile {
public:
    static constexpr qint64 maxFileSize = 524288;
    static constexpr qint64 trimmedSize = 262144;

    explicit StampedLogFile(QString filePath);
    ~StampedLogFile();
    StampedLogFile(const StampedLogFile&) = delete;
    StampedLogFile& operator=(const StampedLogFile&) = delete;

    void log(const QString& message);
    // Blocks until every queued line is written (for shutdown and tests).
    void waitForPendingWrites();

    QString filePath() const { return m_filePath; }

private:
    void append(const QByteArray& line) const;
    void trimIfNeeded() const;

    QString m_filePath;
    BackgroundWorker m_worker;
};
