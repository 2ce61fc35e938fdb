/*
 * Makes a fresh file path, the environment entry that carries it to a child shell and the script
 * line that creates the file there; whether the file exists afterwards is the answer.
 */
#include "LaunchReceipt.h"

#include "UuidText.h"

#include <QFile>
#include <QUuid>

const QString LaunchReceipt::variableName = QStringLiteral("_BRINDLOW_LAUNCH_RECEIPT");

std::optional<LaunchReceipt> LaunchReceipt::inFolder(const QString& folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    return LaunchReceipt(folder + QLatin1Char('/') + UuidText::format(QUuid::createUuid()));
}

QString LaunchReceipt::environmentEntry() const
{
    return variableName + QLatin1Char('=') + m_path;
}

// For `ls` this gives `true >"$_BRINDLOW_LAUNCH_RECEIPT"` and then `ls`; the quotes keep a path
// with spaces one word.
QString LaunchReceipt::commandLine(const QString& command)
{
    // `true` rather than `:`: a failed redirection of a special built-in would end a POSIX shell.
    return QStringLiteral("true >\"$") + variableName + QStringLiteral("\"\n") + command;
}

bool LaunchReceipt::wasReached() const
{
    return QFile::exists(m_path);
}

void LaunchReceipt::remove() const
{
    QFile::remove(m_path);
}
