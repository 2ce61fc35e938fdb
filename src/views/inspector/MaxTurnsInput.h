#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The text of the turn-limit field, read and written as a whole number of the user's locale.
class MaxTurnsInput {
public:
    // What committed text asks for: no limit for a blank field, a limit for a whole number, nothing
    // (keep the value) for anything else.
    struct Reading {
        bool parsed = false;
        std::optional<int> limit;
    };

    static Reading read(const QString& text, const QLocale& locale = QLocale());
    static QString text(const std::optional<int>& limit, const QLocale& locale = QLocale());
};
