#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// Desktop notifications and theme sounds, made the way the agent tool's notification hooks make
// them: `notify-send` with a title and a message, and `canberra-gtk-play` playing a sound of the
// desktop's freedesktop sound theme by name. Nothing waits for the programs.
class DesktopNotifier {
public:
    static const QString notifyProgram;
    static const QString soundPlayerProgram;
    // The title of every notification the hooks and the settings show.
    static const QString notificationTitle;

    // Starts `notify-send TITLE MESSAGE`. Returns the started program, which deletes itself once it
    // has ended; none when it is not installed or could not start (logged, never shown).
    static QProcess* notify(const QString& title, const QString& message);
    // Starts the sound player on the sound `name`; none for an empty name or without the player, which
    // many desktops lack. A name the sound theme does not know plays nothing.
    static QProcess* playSound(const QString& name);

    // The arguments of the sound player for the sound `name`.
    static QStringList soundArguments(const QString& name);

private:
    static QProcess* start(const QString& program, const QStringList& arguments, const QString& installHint);
};
