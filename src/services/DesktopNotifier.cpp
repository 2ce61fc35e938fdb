/*
 * Runs small desktop programs and forgets them. notify() and playSound() only choose program and
 * arguments; start() finds the program on the PATH, launches it and arranges its deletion. The
 * returned process deletes itself, after it ends or after it fails to start, so callers must not
 * delete it or rely on the pointer later.
 */
#include "DesktopNotifier.h"

#include "Logger.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {
const Logger kLog(QStringLiteral("DesktopNotifier"));
}  // namespace

const QString DesktopNotifier::notifyProgram = QStringLiteral("notify-send");
const QString DesktopNotifier::soundPlayerProgram = QStringLiteral("canberra-gtk-play");
const QString DesktopNotifier::notificationTitle = QStringLiteral("Claude Code");

QProcess* DesktopNotifier::notify(const QString& title, const QString& message)
{
    return start(notifyProgram, {title, message}, QStringLiteral("install the libnotify-bin package to see them"));
}

QProcess* DesktopNotifier::playSound(const QString& name)
{
    // Tested before the program is looked up, so an empty name logs no warning about a missing
    // player.
    if (name.isEmpty())
        return nullptr;
    return start(soundPlayerProgram, soundArguments(name),
                 QStringLiteral("install the gnome-session-canberra package to hear them"));
}

QStringList DesktopNotifier::soundArguments(const QString& name)
{
    return {QStringLiteral("-i"), name};
}

QProcess* DesktopNotifier::start(const QString& program, const QStringList& arguments, const QString& installHint)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        kLog.warning(QStringLiteral("%1 is not on the PATH: %2").arg(program, installHint));
        return nullptr;
    }
    // Owned by the application rather than the view that asked, so closing the view cuts nothing short.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(path);
    process->setArguments(arguments);
    // Nobody feeds the program or reads its output, so all three streams go to the null device
    // instead of pipes.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     &QObject::deleteLater);
    // A program that never started emits no finished(), so this handler has to delete the process
    // itself. Other errors, such as a crash, are left to the finished() connection.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        kLog.warning(QStringLiteral("%1 could not be started: %2").arg(program, process->errorString()));
        process->deleteLater();
    });
    // Failure can be signalled from within this call, so both connections must be made before it.
    // deleteLater() waits for the event loop, which keeps the pointer valid for the return.
    process->start();
    return process;
}
