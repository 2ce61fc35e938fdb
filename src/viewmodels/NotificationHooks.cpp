#include "NotificationHooks.h"

#include "ClaudeSettingsService.h"
#include "DesktopNotifier.h"
#include "NotificationSound.h"

NotificationHooks::NotificationHooks(const ClaudeSettingsService& settings) : m_settings(settings) {}

NotificationHooks::Reading NotificationHooks::read(const QString& event) const
{
    const ClaudeSettingsService::NotificationHookReading hook = m_settings.readNotificationHook(event);
    Reading reading;
    if (hook.fileError)
        reading.problem = hook.fileError->message();
    reading.stored = hook.stored;
    reading.message = hook.message;
    reading.sound = hook.sound;
    return reading;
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
