#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusVariant;

// The colour scheme the desktop asks applications to use, read from the desktop portal's
// "org.freedesktop.appearance" "color-scheme" setting over D-Bus and followed through the portal's
// change signal. Without a portal (or before it answers) there is no preference.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    // The portal's own values: 0 no preference, 1 prefer dark, 2 prefer light.
    enum Preference { NoPreference = 0, PreferDark = 1, PreferLight = 2 };
    Q_ENUM(Preference)

    // Without a bus until follow() gives one: connecting to the session bus waits for the bus daemon
    // (or, with none, for an attempt to start one), which the window should not.
    explicit DesktopColorScheme(QObject* parent = nullptr);
    // Talks to the portal on `bus` at once.
    DesktopColorScheme(const QDBusConnection& bus, QObject* parent = nullptr);

    // Asks the portal on `bus` and follows its changes; nothing when a bus is followed already.
    void follow(const QDBusConnection& bus);

    Preference preference() const { return m_preference; }

    // The preference in a portal reply or change signal: the value may come wrapped in one or more
    // variants; anything but a known number is no preference.
    static Preference fromPortalValue(const QVariant& value);

signals:
    void preferenceChanged(DesktopColorScheme::Preference preference);

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void watch();
    void setPreference(Preference preference);

    QDBusConnection m_bus {QString()};
    Preference m_preference = NoPreference;
};
