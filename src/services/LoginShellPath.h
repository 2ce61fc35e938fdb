#pragma once

#include <chrono>

#include <QString>

#include <functional>
#include <future>
#include <mutex>
#include <optional>

// The PATH of the user's login shell, asked once: the profile that sets it up (a version manager, say)
// may take a good part of a second, so the application asks on a worker thread as it starts, and a
// launch later finds the answer waiting. Whoever needs it before it is in waits only for the rest of
// that one query, never for a second one. Safe to use from several threads.
class LoginShellPath {
public:
    // The login shell's PATH, or nothing when it could not tell.
    using Answer = std::optional<QString>;
    using Query = std::function<Answer()>;

    // Asks the user's login shell (query()); tests put a query of their own.
    LoginShellPath();
    explicit LoginShellPath(Query query);
    // Waits for a query still running: its thread must not outlive the application.
    ~LoginShellPath();
    LoginShellPath(const LoginShellPath&) = delete;
    LoginShellPath& operator=(const LoginShellPath&) = delete;

    // Starts the one query on a worker thread and returns at once; does nothing once it has started.
    void prefetch();
    // The answer, waiting for whatever is left of the query; starts it when nobody has.
    Answer value();
    // The answer to wait on from another thread; starts the query when nobody has. It stays readable
    // after this object is gone.
    std::shared_future<Answer> answer();

    // The one the application shares: its launches, tool lookups and children's PATH.
    static LoginShellPath& shared();

    // Asks the login shell for its PATH now, blocking: the last line of its output, so that a profile that
    // greets does not spoil the first entry. A shell that cannot start, answers nothing or takes longer
    // than `timeout` gives nothing.
    static Answer query(std::chrono::milliseconds timeout = kTimeout);

    // A profile that never finishes must not hold a launch for long.
    static constexpr std::chrono::milliseconds kTimeout {10000};

private:
    Query m_query;
    std::mutex m_mutex;
    std::shared_future<Answer> m_answer;
};
