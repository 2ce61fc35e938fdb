#include "NotificationHooks.h"

#include "ClaudeSettingsService.h"
#include "DesktopNotifier.h"
#include "NotificationSound.h"

#include <QCoreApplication>
#include <QPointer>

NotificationHooks::Reading::Reading(const NotificationHookReading& hook)
    : NotificationHookReading(hook),
      problem(hook.fileError ? std::optional<QString>(hook.fileError->message()) : std::nullopt)
{
}

NotificationHooks::NotificationHooks(const ClaudeSettingsService& settings) : m_settings(settings) {}

void NotificationHooks::read(const QStringList& events, QObject* receiver,
                             std::function<void(const Readings& readings)> done) const
{
    m_reads.run([&settings = m_settings, events, receiver = QPointer<QObject>(receiver),
                 done = std::move(done)]() -> BackgroundWorker::Finish {
        Readings readings;
        const auto hooks = settings.readNotificationHooks(events);
        for (auto it = hooks.cbegin(); it != hooks.cend(); ++it)
            readings.insert(it.key(), Reading(*it));
        return [receiver, done, readings] {
            if (receiver)
                done(readings);
        };
    });
}

void NotificationHooks::finishReadings() const
{
    m_reads.waitForWork();
    QCoreApplication::sendPostedEvents(&m_reads);
}

std::optional<QString> NotificationHooks::store(const QString& event, bool enabled, const QString& message,
                                                const std::optional<QString>& sound) const
{
    if (const std::optional<ClaudeSettingsError> error = m_settings.setNotificationHook(event, enabled, message, sound))
        return error->message();
    return std::nullopt;
}

void NotificationHooks::previewSound(const QString& name) const
{
    DesktopNotifier::playSound(name);
}

void NotificationHooks::showTestNotification(const QString& message) const
{
    DesktopNotifier::notify(DesktopNotifier::notificationTitle, message);
    DesktopNotifier::playSound(NotificationSound::defaultName());
}
