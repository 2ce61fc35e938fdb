#pragma once

#include "BackgroundWorker.h"
#include "FileKind.h"
#include "FileReadError.h"

#include <QObject>
#include <QString>

#include <functional>

// Reads the files that tabs open on a worker thread of its own, so that no file can stall the window.
// Each result comes back on the reader's thread (the GUI thread) through the callback given with its
// request, in the order of the requests. A read still running when the reader goes is waited for, and
// its callback dropped.
class OpenFileReader : public QObject {
    Q_OBJECT

public:
    // A text file larger than this is not opened: the editor would stall on it.
    static constexpr qint64 kMaxTextBytes = 8 * 1024 * 1024;

    using Content = Result<QString, FileReadError>;
    // The tab's kind (see kindOf()) and what it holds.
    using Done = std::function<void(FileKind kind, const Content&)>;

    explicit OpenFileReader(QObject* parent = nullptr);
    ~OpenFileReader() override;

    // What a tab of the file holds: for a text file its whole text (strict UTF-8, at most kMaxTextBytes).
    // A media tab holds no text, as its viewer reads the file itself; only that it is a regular file is
    // checked.
    static Content read(const QString& path, FileKind kind);

    // How a tab shows the file: its extension's kind, taken back to text when only the type database
    // calls it media and its first bytes read as text (fileKindFromExtensionAndHead()). Reads at most a
    // few kilobytes; an unreadable file keeps its extension's kind.
    static FileKind kindOf(const QString& path);

    // kindOf() and read() on the worker thread; `done` is called with both later, on the reader's thread.
    void readLater(const QString& path, Done done);
    // read() of a text file on the worker thread; `done` is called with the text later, on the reader's
    // thread, in order with the other reads.
    void readTextLater(const QString& path, std::function<void(const Content&)> done);

    // Waits until every read asked for so far has run; their callbacks are then queued on the event loop.
    void waitForReads();

private:
    // One thread keeps the results in the order of the requests.
    BackgroundWorker m_worker;
};
