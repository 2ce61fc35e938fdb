/*
 * Launches a dbus-daemon and answers Read calls for the colour scheme from a stored value. start()
 * writes the bus configuration, launches the daemon and reads its address, then registers this
 * object and the portal's name if asked to. connection() needs that address, so start() has to
 * succeed first. The destructor drops the named connections before it stops the daemon.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QStringList>

// A private message bus with a stand-in for the desktop portal's settings on it, so the real
// desktop is never asked. Read answers the colour scheme inside a second variant, as portals do.
class FakeDesktopPortal : public QDBusVirtualObject {
public:
    // Puts the value inside `depth` variants, one for each pass. Depth 2 gives a variant holding a
    // variant holding the value, and depth 0 returns the value as it is.
    static QVariant wrapped(const QVariant& value, int depth)
    {
        QVariant result = value;
        for (int i = 0; i < depth; ++i)
            result = QVariant::fromValue(QDBusVariant(result));
        return result;
    }

    ~FakeDesktopPortal() override
    {
        // QtDBus keeps connections by name for the whole process; one left behind would be handed
        // out again to a later caller using the same name.
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    // Starts the bus with its socket in `folder`; with `serve` false the bus has no portal on it.
    bool start(const QString& folder, bool serve, QString* error)
    {
        const QString config = folder + QStringLiteral("/bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write ") + config;
            return false;
        }
        // The daemon picks the socket's file name inside the folder itself, which is why the
        // address has to be read back below.
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                       .arg(folder)
                       .toUtf8());
        file.close();
        // Without forking, the daemon stays the child that kill() reaches. The address goes to
        // standard output, where readLine() picks it up.
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                       QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead()) {
            *error = QStringLiteral("dbus-daemon (Debian package dbus-daemon) did not start");
            return false;
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (!serve)
            return true;
        // The connection that owns the portal's name is kept, because announce() sends its signals
        // through it.
        m_service = connection(QStringLiteral("fake-portal"));
        if (!m_service.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), this)
            || !m_service.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
            *error = QStringLiteral("cannot serve the portal: ") + m_service.lastError().message();
            return false;
        }
        return true;
    }

    // A new connection to the private bus.
    QDBusConnection connection(const QString& name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

    // Changes what later Read calls answer without telling clients; announceColorScheme() does
    // both.
    void setColorScheme(uint value) { m_scheme = value; }

    // Sends the portal's change signal for any setting.
    void announce(const QString& nameSpace, const QString& key, uint value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // The signal carries its value in one variant, whereas the reply to Read uses two.
        signal << nameSpace << key << wrapped(QVariant::fromValue(value), 1);
        m_service.send(signal);
    }

    void announceColorScheme(uint value)
    {
        // Stored before the signal goes out, so a client that reads in response gets the new
        // value.
        m_scheme = value;
        announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), value);
    }

    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // False leaves other calls to QtDBus, which then deals with them itself.
        if (message.interface() != QLatin1String("org.freedesktop.portal.Settings")
            || message.member() != QLatin1String("Read"))
            return false;
        const QVariantList arguments = message.arguments();
        // The size is tested first, so the two indexes below stay in range.
        const bool colorScheme = arguments.size() == 2
            && arguments[0].toString() == QLatin1String("org.freedesktop.appearance")
            && arguments[1].toString() == QLatin1String("color-scheme");
        if (!colorScheme) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("Requested setting not found")));
            // An error reply is still an answer, so the message counts as handled.
            return true;
        }
        connection.send(message.createReply(wrapped(QVariant::fromValue(m_scheme), 2)));
        return true;
    }

private:
    QProcess m_daemon;
    QString m_address;
    // QDBusConnection has no default constructor; start() puts the real connection here when it
    // serves.
    QDBusConnection m_service {QString()};
    QStringList m_connections;
    uint m_scheme = 0;
};
