#pragma once

#include "RuntimeClock.h"
#include "SessionControlRequest.h"
#include "SessionControlResponse.h"
#include "SessionControlSocketPath.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// The app's end of the control channel: listens on a Unix-domain socket, reads one request line per
// connection, hands the decoded request to `onRequest` on the GUI thread and writes its answer back as
// one line before closing the connection.
//
// All socket work happens on one worker thread that serves every connection at once, so a slow or
// silent client delays nobody but itself. Only this user's processes get in: the socket file is 0600 in
// a folder only the user can enter, and a connection from another user id is closed unanswered.
//
// Clients cannot use up the app's file descriptors: a new connection beyond the cap, or one that finds
// no descriptor left, closes the client idle longest; with nobody idle to close, the server stops
// accepting for a moment rather than trying again at once.
class SessionControlServer : public QObject {
    Q_OBJECT

public:
    // A read that brings nothing new for this long ends the request; a send that makes no progress for
    // this long drops the answer.
    static constexpr std::chrono::milliseconds kIdleTimeout{5000};
    // However it trickles in, a request is taken as it stands after this long.
    static constexpr std::chrono::milliseconds kReadDeadline{30000};
    // Connections served at once, whatever stage they are in.
    static constexpr std::size_t kMaxConnections = 64;
    // How long no connection is accepted once the process has run out of file descriptors.
    static constexpr std::chrono::milliseconds kAcceptBackoff{500};

    // Opens nothing yet; `socketPath` is kept as given. `clock` times the connections on the worker
    // thread, so its now() must be safe to call from any thread.
    explicit SessionControlServer(RuntimeClock& clock,
                                  const QString& socketPath = SessionControlProtocol::defaultSocketPath(),
                                  QObject* parent = nullptr);
    // Closes every connection without answering and removes the socket file, unless another instance
    // has put its own socket there since.
    ~SessionControlServer() override;

    // Sends the answer to one request; the first call counts, later ones do nothing. Safe to keep after
    // the server has gone.
    using Reply = std::function<void(const SessionControlResponse&)>;

    // Called on the GUI thread with each request and its reply, to be called on the GUI thread at once
    // or when work started for the request has finished; the connection waits for it meanwhile. Until
    // it is set, requests are answered "Brindlow is not ready".
    std::function<void(const SessionControlRequest&, Reply)> onRequest;

    const QString& socketPath() const { return m_socketPath; }

    // Starts listening on the worker thread and returns at once; startFinished() tells the outcome. Does
    // nothing more while listening; after a failed start it tries the whole sequence again.
    void start();
    bool isListening() const;

signals:
    void startFinished(bool listening);

private:
    class Worker;

    void answer(std::uint64_t connectionId, const SessionControlRequest& request);

    QString m_socketPath;
    std::unique_ptr<Worker> m_worker;
};
