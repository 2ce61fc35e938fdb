#pragma once

#include "Result.h"
#include "StampedLogFile.h"

#include <QString>

// The log the memory extraction keeps of its runs, `logs/memory-extraction.log` in the app support
// folder: "[yyyy-MM-dd HH:mm:ss] " + message per event, written exactly as passed (a message with line
// feeds spans several lines under one stamp). Writers never wait for the disk; the settings open it
// for reading, also before any extraction has run.
class MemoryExtractionLog {
public:
    // The log of this run, writing logFilePath().
    static MemoryExtractionLog& shared();

    explicit MemoryExtractionLog(QString filePath = logFilePath());

    // Time-stamps the message now and queues it; never fails and never blocks on the file.
    void log(const QString& message);
    // Blocks until every queued message is written (for shutdown and tests).
    void waitForPendingWrites();

    static QString logFilePath();
    // The file this log writes, fixed when it was made.
    QString filePath() const { return m_file.filePath(); }

    // Creates the log's folder and an empty log when there is no log yet; an existing log is never
    // touched. Fails with why when it still does not exist.
    static Result<void> ensureFileExists();

private:
    StampedLogFile m_file;
};
