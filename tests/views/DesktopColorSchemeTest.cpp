/*
 * Checks how the desktop's light or dark preference is read, using a fake portal on a bus of its
 * own. The first test covers the conversion of single values. The others create a
 * DesktopColorScheme on a connection and let the event loop deliver the reply to its first read
 * and any later announcements, since the preference is filled in asynchronously.
 */
#include "FakeDesktopPortal.h"
#include "TempHomeTest.h"
#include "theme/DesktopColorScheme.h"

#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QSignalSpy>

class DesktopColorSchemeTest : public TempHomeTest {};

TEST_F(DesktopColorSchemeTest, PortalValuesAndTheirWrappings)
{
    struct Case {
        QVariant value;
        DesktopColorScheme::Preference expected;
    };
    // Only the unsigned numbers 1 and 2 carry a preference, bare or wrapped. An unknown number
    // such as 7, the string "1" and an invalid variant all fall back to no preference.
    const Case cases[] = {
        {QVariant::fromValue(0u), DesktopColorScheme::NoPreference},
        {QVariant::fromValue(1u), DesktopColorScheme::PreferDark},
        {QVariant::fromValue(2u), DesktopColorScheme::PreferLight},
        {QVariant::fromValue(7u), DesktopColorScheme::NoPreference},
        {FakeDesktopPortal::wrapped(QVariant::fromValue(1u), 2), DesktopColorScheme::PreferDark},
        {FakeDesktopPortal::wrapped(QVariant::fromValue(2u), 1), DesktopColorScheme::PreferLight},
        {QVariant(QStringLiteral("1")), DesktopColorScheme::NoPreference},
        {QVariant(), DesktopColorScheme::NoPreference},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(DesktopColorScheme::fromPortalValue(entry.value), entry.expected) << entry.value.typeName();
}

TEST_F(DesktopColorSchemeTest, ReadsThePortalAndFollowsItsChanges)
{
    FakeDesktopPortal portal;
    QString error;
    ASSERT_TRUE(portal.start(QDir::tempPath(), true, &error)) << error.toStdString();
    // Set before the scheme exists, so its first read already finds the dark value.
    portal.setColorScheme(1);

    DesktopColorScheme scheme(portal.connection(QStringLiteral("app")));
    // Attaching the spy after construction loses nothing, because the reply can arrive only once
    // wait() runs the event loop.
    QSignalSpy changes(&scheme, &DesktopColorScheme::preferenceChanged);
    EXPECT_EQ(scheme.preference(), DesktopColorScheme::NoPreference) << "nothing is known before the portal answers";
    ASSERT_TRUE(changes.wait());
    EXPECT_EQ(scheme.preference(), DesktopColorScheme::PreferDark);

    // The first two announcements each match in one half only: the right namespace with another
    // key, then the right key in another namespace.
    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    portal.announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2);
    portal.announceColorScheme(2);
    ASSERT_TRUE(changes.wait());
    // One change came from the first read, to dark, and one from the announcement, to light.
    EXPECT_EQ(changes.count(), 2) << "other settings are not taken for the colour scheme";
    EXPECT_EQ(scheme.preference(), DesktopColorScheme::PreferLight);
}

TEST_F(DesktopColorSchemeTest, WithoutAPortalThereIsNoPreference)
{
    // No connection was ever opened under this name, so Qt hands back a disconnected one.
    DesktopColorScheme unconnected(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_EQ(unconnected.preference(), DesktopColorScheme::NoPreference);

    FakeDesktopPortal bus;
    QString error;
    ASSERT_TRUE(bus.start(QDir::tempPath(), false, &error)) << error.toStdString();
    DesktopColorScheme scheme(bus.connection(QStringLiteral("app")));
    // The outstanding read is found as a child of the scheme. Its finished signal is awaited
    // because no preferenceChanged is expected here; without that wait the last check would only
    // see the initial value.
    auto* read = scheme.findChild<QDBusPendingCallWatcher*>();
    ASSERT_NE(read, nullptr);
    QSignalSpy answered(read, &QDBusPendingCallWatcher::finished);
    ASSERT_TRUE(answered.wait());
    EXPECT_EQ(scheme.preference(), DesktopColorScheme::NoPreference);
}
