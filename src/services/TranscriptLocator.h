#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Finds the agent tools' transcript files, which they name after their conversation identifiers:
// `claude` keeps ~/.claude/projects/<folder named after the working directory>/<id>.jsonl, `codex`
// keeps <CODEX_HOME or ~/.codex>/sessions/<yyyy>/<mm>/<dd>/<name ending in the id>.jsonl. A session's
// transcript is the one created closest to the session's start, from 5 s before it to `maxDelay`
// seconds after it. Only folders, names and creation dates are looked at; no transcript is opened
// except by latestClaudeModel().
class TranscriptLocator {
public:
    struct Candidate {
        QString resumeId;
        QDateTime createdAt;
    };

    static constexpr std::chrono::milliseconds windowBeforeStart {5000};

    // The folder name `claude` gives a working directory: every UTF-16 unit other than an ASCII letter
    // or digit becomes "-", after one trailing "/" is dropped. A name longer than 200 characters is cut
    // there and given a suffix of the tool's own; only the cut part is returned then.
    static QString claudeFolderName(const QString& workingDirectory);
    // The older form of the name, in which only "/" becomes "-".
    static QString slashEncodedFolderName(const QString& workingDirectory);
    // The existing folders that may hold the directory's `claude` transcripts, the tool's own form first.
    static QStringList claudeProjectFolders(const QString& workingDirectory);

    static std::optional<QString> findClaudeSessionId(const QString& workingDirectory, const QDateTime& aroundTime,
                                                      std::chrono::seconds maxDelay, const QSet<QString>& excludingIds);
    static std::optional<QString> findCodexSessionId(const QDateTime& aroundTime, std::chrono::seconds maxDelay,
                                                     const QSet<QString>& excludingIds);
    // The model named by the last reply in a `claude` transcript, read from its last 1 MiB.
    static std::optional<QString> latestClaudeModel(const QString& resumeId, const QString& workingDirectory);

    // The candidate created closest to `aroundTime` inside the window; ties keep the list's order.
    static std::optional<QString> closest(const QList<Candidate>& candidates, const QDateTime& aroundTime,
                                          std::chrono::seconds maxDelay);

    // `sessions` in CODEX_HOME of Brindlow's own environment, else in ~/.codex.
    static QString codexSessionsDirectory();
    // The file's birth time where the file system keeps one, else its last modification.
    static std::optional<QDateTime> creationDate(const QFileInfo& file);
};
