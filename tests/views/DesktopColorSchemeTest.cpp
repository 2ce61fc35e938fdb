#include "theme/DesktopColorScheme.h"
#include "TempHomeTest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

namespace {
QVariant wrapped(const QVariant& value, int depth)
{
    QVariant result = value;
    for (int i = 0; i < depth; ++i)
        result = QVariant::fromValue(QDBusVariant(result));
    return result;
}

// Stands in for the desktop portal's settings interface.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;

public slots:
    // Portals answer with the value inside a second variant.
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant());
        return QDBusVariant(wrapped(QVariant::fromValue(scheme), 1));
    }
};
}  // namespace

class DesktopColorSchemeTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // A private bus with no activatable services, so the real portal never answers here.
        const QString config = home() + QStringLiteral("/bus.conf");
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                  "</policy></busconfig>")
                       .arg(QDir::tempPath())
                       .toUtf8());
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted()) << "dbus-daemon (Debian package dbus-daemon) is needed";
        ASSERT_TRUE(m_daemon.waitForReadyRead());
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    void TearDown() override
    {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
        TempHomeTest::TearDown();
    }

    QDBusConnection connect(const QString& name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

TEST_F(DesktopColorSchemeTest, PortalValuesAndTheirWrappings)
{
    struct Case {
        QVariant value;
        DesktopColorScheme::Preference expected;
    };
    const Case cases[] = {
        {QVariant::fromValue(0u), DesktopColorScheme::NoPreference},
        {QVariant::fromValue(1u), DesktopColorScheme::PreferDark},
        {QVariant::fromValue(2u), DesktopColorScheme::PreferLight},
        {QVariant::fromValue(7u), DesktopColorScheme::NoPreference},
        {wrapped(QVariant::fromValue(1u), 2), DesktopColorScheme::PreferDark},
        {wrapped(QVariant::fromValue(2u), 1), DesktopColorScheme::PreferLight},
        {QVariant(QStringLiteral("1")), DesktopColorScheme::NoPreference},
        {QVariant(), DesktopColorScheme::NoPreference},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(DesktopColorScheme::fromPortalValue(entry.value), entry.expected) << entry.value.typeName();
}

TEST_F(DesktopColorSchemeTest, ReadsThePortalAndFollowsItsChanges)
{
    QDBusConnection service = connect(QStringLiteral("portal"));
    ASSERT_TRUE(service.isConnected());
    FakePortal portal;
    portal.scheme = 1;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    DesktopColorScheme scheme(connect(QStringLiteral("app")));
    QSignalSpy changes(&scheme, &DesktopColorScheme::preferenceChanged);
    EXPECT_EQ(scheme.preference(), DesktopColorScheme::NoPreference) << "nothing is known before the portal answers";
    ASSERT_TRUE(changes.wait());
    EXPECT_EQ(scheme.preference(), DesktopColorScheme::PreferDark);

    auto announce = [&](const QString& nameSpace, const QString& key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << nameSpace << key << wrapped(QVariant::fromValue(value), 1);
        service.send(signal);
    };
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(changes.wait());
    EXPECT_EQ(changes.count(), 2) << "other settings are not taken for the colour scheme";
    EXPECT_EQ(scheme.preference(), DesktopColorScheme::PreferLight);
}

TEST_F(DesktopColorSchemeTest, NoBusMeansNoPreference)
{
    DesktopColorScheme scheme(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_EQ(scheme.preference(), DesktopColorScheme::NoPreference);
}

#include "DesktopColorSchemeTest.moc"
