#pragma once

#include <optional>
#include <utility>
#include <variant>

// What an operation gives back: its value, or why it failed. `Error` is a failure type, or a typed error
// where callers tell its kinds apart; `failureOf(Error)` (found by argument-dependent lookup) gives the
// failure it stands for, whose `message` is the text. The app's Result.h names its Failure the default
// `Error`; the helper tool, which links no Qt, has a failure type of its own. An operation whose failure
// must not go unheard is declared [[nodiscard]]; one whose failure is only worth a log line may be called
// for its effect alone.
template <typename T, typename Error>
class Result {
    using Message = decltype(failureOf(std::declval<const Error&>()).message);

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
    // Only when not ok(): the failure's message.
    Message error() const { return failureOf(reason()).message; }
    // The failure's message; none when ok().
    std::optional<Message> failure() const { return ok() ? std::nullopt : std::optional<Message>(error()); }

    bool operator==(const Result& other) const = default;

private:
    std::variant<T, Error> m_state;
};

// An operation that gives nothing back but may fail.
template <typename Error>
class Result<void, Error> {
    using Message = decltype(failureOf(std::declval<const Error&>()).message);

public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    // Only when not ok().
    const Error& reason() const { return *m_error; }
    Message error() const { return failureOf(reason()).message; }
    std::optional<Message> failure() const { return ok() ? std::nullopt : std::optional<Message>(error()); }

    bool operator==(const Result& other) const = default;

private:
    std::optional<Error> m_error;
};
