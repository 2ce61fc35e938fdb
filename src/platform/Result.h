#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why an operation failed, as one sentence for the user that names what failed and says what to do
// next ("The memory index /p/MEMORY.md could not be read (...); fix or remove it, then try again.").
struct Failure {
    QString message;

    bool operator==(const Failure& other) const = default;
};

// What an operation gives back: its value, or the Failure that kept it from one.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    // Only when ok().
    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    // Only when not ok().
    const QString& error() const { return std::get<1>(m_state).message; }
    // The failure's message; none when ok().
    std::optional<QString> failure() const { return ok() ? std::nullopt : std::optional<QString>(error()); }

private:
    std::variant<T, Failure> m_state;
};

// An operation that gives nothing back but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}
    // Takes over an older failure shape: a message, or none for success.
    static Result fromFailure(const std::optional<QString>& message)
    {
        return message ? Result(Failure {*message}) : Result();
    }

    bool ok() const { return !m_failure.has_value(); }
    const QString& error() const { return m_failure->message; }
    std::optional<QString> failure() const { return ok() ? std::nullopt : std::optional<QString>(error()); }

private:
    std::optional<Failure> m_failure;
};
