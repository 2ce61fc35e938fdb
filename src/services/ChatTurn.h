#pragma once

#include "ChatLineSplitter.h"
#include "ChatParseState.h"
#include "ChatTurnConfig.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <optional>

class GroupLeaderProcess;

// One run of `claude` for one chat message. The slow part of getting ready (finding the tool, the login
// shell's PATH, writing the memory block to a private file) happens on a worker thread; the child then
// runs in a process group of its own, and its output is read as it arrives without the GUI thread
// ever waiting. Stopping it signals the whole group and returns at once. The turn deletes itself once
// it has told how it ended.
class ChatTurn : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        // The child ran (whatever its status); false when it never started.
        bool launched = false;
        // Why it could not start; empty when it did, or when it was stopped before it started.
        QString launchError;
        // The exit status, or the number of the signal that ended the child.
        int status = 0;
        // The child's error output, trimmed; "" when it is not UTF-8.
        QString errorText;
        ChatParseState state;
    };

    explicit ChatTurn(ChatTurnConfig config);
    ~ChatTurn() override;

    void start();
    // Ends the child's whole process group (or keeps it from starting); never waits.
    void stop();

    bool isStopped() const { return m_stopped; }
    // Whether the turn has not told its end yet.
    bool isLive() const { return !m_ended; }
    // What the output has said so far.
    const ChatParseState& state() const { return m_state; }
    // The private file that holds the memory block while the child runs; empty when none.
    QString memoryFile() const { return m_memoryFile; }

signals:
    // The output moved the reply on: new text or a completed tool use.
    void advanced();
    void ended(const ChatTurn::Outcome& outcome);

private:
    struct Prepared {
        QString claudePath;
        QString path;
        QString memoryFile;
        QString error;
    };
    static Prepared prepare(const ChatTurnConfig& config);
    void launch(const Prepared& prepared);
    void readOutput();
    void finish(Outcome outcome);
    void removeMemoryFile();

    const ChatTurnConfig m_config;
    QPointer<GroupLeaderProcess> m_process;
    ChatLineSplitter m_lines;
    ChatParseState m_state;
    QByteArray m_errorOutput;
    QString m_memoryFile;
    bool m_stopped = false;
    bool m_ended = false;
};
