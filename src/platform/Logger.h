#pragma once

#include <QString>

// Console lines of the form "[Component] message".
class Logger {
public:
    explicit Logger(QString component) : m_component(std::move(component)) {}

    void info(const QString& message) const;
    void warning(const QString& message) const;

    QString format(const QString& message) const;

private:
    QString m_component;
};
