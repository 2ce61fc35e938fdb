/*
 * Follows one portal setting by two routes, a single asynchronous read for the starting value and
 * a signal for later changes. Both decode through fromPortalValue() and end in setPreference(),
 * which emits only on a real change.
 */
#include "DesktopColorScheme.h"

#include "Logger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
}  // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent)
{
}

DesktopColorScheme::DesktopColorScheme(const QDBusConnection& bus, QObject* parent) : QObject(parent)
{
    follow(bus);
}

void DesktopColorScheme::follow(const QDBusConnection& bus)
{
    // The initial bus is unconnected, so the first call passes. A bus that is not connected leaves
    // a later call free to try another.
    if (m_bus.isConnected())
        return;
    m_bus = bus;
    watch();
}

DesktopColorScheme::Preference DesktopColorScheme::fromPortalValue(const QVariant& value)
{
    QVariant inner = value;
    while (inner.userType() == qMetaTypeId<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = inner.toUInt(&ok);
    // The type is checked too because toUInt() also converts text and booleans: the string "1"
    // would otherwise count as PreferDark.
    if (!ok || (inner.userType() != QMetaType::UInt && inner.userType() != QMetaType::Int))
        return NoPreference;
    switch (number) {
    case PreferDark: return PreferDark;
    case PreferLight: return PreferLight;
    default: return NoPreference;
    }
}

void DesktopColorScheme::watch()
{
    if (!m_bus.isConnected())
        return;
    // Subscribed before the read is sent, so a change made while the reply is pending is not
    // missed.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));

    // Asked without waiting: a slow or missing portal must not hold up the window.
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    // Owned by this object, so a pending call goes with it; otherwise the handler deletes the
    // watcher once it finishes.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        // A failed read leaves the preference as it was, and the subscription stays in place.
        if (reply.isError()) {
            Logger(QStringLiteral("DesktopColorScheme"))
                .info(QStringLiteral("no desktop colour scheme, using light: ") + reply.error().message());
            return;
        }
        setPreference(fromPortalValue(reply.value()));
    });
}

void DesktopColorScheme::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    // The signal reports other settings as well, so both namespace and key must match.
    if (nameSpace == kNamespace && key == kKey)
        setPreference(fromPortalValue(QVariant::fromValue(value)));
}

void DesktopColorScheme::setPreference(Preference preference)
{
    if (preference == m_preference)
        return;
    m_preference = preference;
    emit preferenceChanged(preference);
}
