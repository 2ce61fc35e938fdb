#pragma once

#include "BackgroundWorker.h"
#include "ChatLineSplitter.h"
#include "ChatParseState.h"
#include "ChatTurnConfig.h"
#include "RuntimeClock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <optional>

class SpawnedProcess;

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
        // The end of the child's error output, trimmed; "" when it is not UTF-8.
        QString errorText;
        // The last lines of its standard output that were not JSON objects (a tool's plain-text
        // complaint, or output of a form the app does not read), trimmed.
        QString unreadOutput;
        ChatParseState state;
    };

    // Output read and parsed in one turn of the event loop: a fast tool's backlog is taken a frame's
    // worth at a time, so the window keeps drawing while a long reply pours in.
    static constexpr qint64 kReadPerTurn = 256 * 1024;

    // `clock` times the checks for the child's end where the kernel cannot tell it.
    ChatTurn(RuntimeClock& clock, ChatTurnConfig config);
    ~ChatTurn() override;

    void start();
    // Ends the child's whole process group (or keeps it from starting); never waits.
    void stop();

    bool isStopped() const { return m_stopped; }
    // Whether the turn has not told its end yet.
    bool isLive() const { return !m_ended; }
    // What the output has said so far.
    const ChatParseState& state() const { return m_state; }
    // The text that arrived since the last call; the turn keeps no copy of it.
    QString takeText();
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

    RuntimeClock& m_clock;
    const ChatTurnConfig m_config;
    QPointer<SpawnedProcess> m_process;
    ChatLineSplitter m_lines;
    ChatParseState m_state;
    // Only the ends are kept: they hold what the tool last said, and a tool that writes without end
    // cannot fill the memory through them.
    QByteArray m_errorOutput;
    QByteArray m_unreadOutput;
    QString m_memoryFile;
    bool m_stopped = false;
    bool m_ended = false;
    // Set once the child has exited: the turn ends when its output has all been read.
    std::optional<int> m_exitStatus;
    bool m_readQueued = false;
    BackgroundWorker m_preparation;
};
