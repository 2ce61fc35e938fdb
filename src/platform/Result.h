#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why an operation failed, as one sentence for the user that names what failed and says what to do
// next ("The memory index /p/MEMORY.md could not be read (...); fix or remove it, then try again."), in
// both interface languages. The window shows it through L10n::failure(), which picks the language.
struct Failure {
    explicit Failure(QString message, QString japanese = {}) : message(std::move(message)), japanese(std::move(japanese)) {}

    QString message;
    // The Japanese form; empty where there is none, and the English form is shown then.
    QString japanese;

    bool operator==(const Failure& other) const = default;
};

// The Failure a typed error stands for; a service's error type that its callers switch on gives its
// own overload (found by argument-dependent lookup), so that a Result of it still reads as one. Each
// gives a value: a reference to a Failure made on the way would outlive it.
inline Failure failureOf(const Failure& failure)
{
    return failure;
}

// What an operation gives back: its value, or why it failed. `Error` is Failure, or a service's typed
// error where callers tell its kinds apart. An operation whose failure must not go unheard is declared
// [[nodiscard]]; one whose failure is only worth a log line may be called for its effect alone.
template <typename T, typename Error = Failure>
class Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    // Only when ok().
    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    // Only when not ok(): why, as its kind.
    const Error& reason() const { return std::get<1>(m_state); }
    // Only when not ok(): the failure's English message.
    QString error() const { return failureOf(reason()).message; }
    // The failure's English message; none when ok().
    std::optional<QString> failure() const { return ok() ? std::nullopt : std::optional<QString>(error()); }

    bool operator==(const Result& other) const = default;

private:
    std::variant<T, Error> m_state;
};

// An operation that gives nothing back but may fail.
template <typename Error>
class Result<void, Error> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    // Only when not ok().
    const Error& reason() const { return *m_error; }
    QString error() const { return failureOf(reason()).message; }
    std::optional<QString> failure() const { return ok() ? std::nullopt : std::optional<QString>(error()); }

    bool operator==(const Result& other) const = default;

private:
    std::optional<Error> m_error;
};
