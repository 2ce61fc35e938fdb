#pragma once

#include "ResultTemplate.h"

#include <QString>

#include <utility>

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

// A service's operations fail with a Failure unless they name a typed error of their own.
template <typename T, typename Error = Failure>
class Result;
