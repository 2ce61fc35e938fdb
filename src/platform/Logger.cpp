/*
 * Prefixes each message with its component and hands it to Qt's message logging.
 */
#include "Logger.h"

#include <QDebug>

QString Logger::format(const QString& message) const
{
    // Both arguments are filled in one pass, so a "%2" inside the component stays text.
    return QStringLiteral("[%1] %2").arg(m_component, message);
}

void Logger::info(const QString& message) const
{
    qInfo().noquote() << format(message);
}

void Logger::warning(const QString& message) const
{
    qWarning().noquote() << format(message);
}
