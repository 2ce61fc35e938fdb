#pragma once

#include "SessionControlRequest.h"
#include "SessionControlResponse.h"
#include "ProtocolPrinters.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A stand-in for the app's end of the control socket: it reads one request line per connection,
// records the decoded request and writes the scripted answer.
class FakeControlServer {
public:
    enum class Behaviour { Answer, CloseWithoutAnswer, NeverAnswer };

    explicit FakeControlServer(const QString& socketPath);
    ~FakeControlServer();

    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    void setResponder(std::function<SessionControlResponse(const SessionControlRequest&)> responder);

    bool listening() const { return m_listenFd >= 0; }
    // Requests decoded so far; a line that could not be decoded is recorded as the command "<invalid>".
    std::vector<SessionControlRequest> requests() const;

private:
    void serve();
    void handle(int connection);

    QString m_socketPath;
    int m_listenFd = -1;
    int m_wakeFd[2] = {-1, -1};
    std::atomic<Behaviour> m_behaviour{Behaviour::Answer};
    mutable std::mutex m_mutex;
    std::function<SessionControlResponse(const SessionControlRequest&)> m_responder;
    std::vector<SessionControlRequest> m_requests;
    std::vector<int> m_heldConnections;
    std::thread m_thread;
};
