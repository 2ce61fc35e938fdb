#pragma once

#include <QString>

// The log the memory extraction keeps of its runs, `logs/memory-extraction.log` in the app support
// folder. The settings open it for reading, also before any extraction has run.
class MemoryExtractionLog {
public:
    static QString logFilePath();

    // Creates the log's folder and an empty log when there is no log yet; an existing log is never
    // touched. False (with `error` saying why, when given) when it still does not exist.
    static bool ensureFileExists(QString* error = nullptr);
    // Appends "[yyyy-MM-dd HH:mm:ss] <line>" and a line feed, creating the log when needed. Safe from
    // any thread; a line that cannot be written is dropped, since nothing could show the failure.
    static void log(const QString& line);
};
