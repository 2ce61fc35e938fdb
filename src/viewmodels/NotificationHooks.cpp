/*
 * Reads and changes the notification hooks of the settings file on a background worker, and plays
 * sounds and shows test notifications directly. Each job does its file work first and returns a
 * closure, which hands the outcome to the caller's callback.
 */
#include "NotificationHooks.h"

#include "ClaudeSettingsService.h"
#include "DesktopNotifier.h"
#include "Logger.h"
#include "NotificationSound.h"

#include <QPointer>

namespace {
const Logger kLog(QStringLiteral("NotificationSettings"));
}  // namespace

NotificationHooks::Reading::Reading(const NotificationHookReading& hook)
    : NotificationHookReading(hook),
      problem(hook.fileError ? std::optional<Failure>(failureOf(*hook.fileError)) : std::nullopt)
{
}

NotificationHooks::NotificationHooks(const ClaudeSettingsService& settings) : m_settings(settings) {}

void NotificationHooks::read(const QStringList& events, QObject* receiver,
                             std::function<void(const Readings& readings)> done) const
{
    // The job refers to the settings service itself, not to a copy, so the service must outlive
    // the work still queued.
    m_work.runFor(receiver, [&settings = m_settings, events, done = std::move(done)]() -> BackgroundWorker::Finish {
        Readings readings;
        const auto hooks = settings.readNotificationHooks(events);
        for (auto it = hooks.cbegin(); it != hooks.cend(); ++it)
            readings.insert(it.key(), Reading(*it));
        return [done, readings] { done(readings); };
    });
}

void NotificationHooks::store(const QString& event, bool enabled, const QString& message,
                              const std::optional<QString>& sound, QObject* receiver,
                              std::function<void(const Failure& problem)> failed) const
{
    // The receiver is held through a QPointer, which turns null when the object is destroyed, and
    // is tested only when the outcome is delivered.
    m_work.run([&settings = m_settings, event, enabled, message, sound, receiver = QPointer<QObject>(receiver),
                failed = std::move(failed)]() -> BackgroundWorker::Finish {
        const Result<void, ClaudeSettingsError> stored = settings.setNotificationHook(event, enabled, message, sound);
        // Success hands nothing back; the caller hears only of failures.
        if (stored.ok())
            return {};
        return [receiver, failed, problem = failureOf(stored.reason())] {
            // Logged before the receiver is tested, so the reason is kept even when nobody is left
            // to hear it.
            kLog.warning(problem.message);
            if (receiver)
                failed(problem);
        };
    });
}

void NotificationHooks::finishWork() const
{
    // What is handed over may ask for more, such as a reading after a failed change.
    m_work.finishAll();
}

void NotificationHooks::previewSound(const QString& name) const
{
    DesktopNotifier::playSound(name);
}

void NotificationHooks::showTestNotification(const QString& message) const
{
    // Neither call goes through the worker, so the test does not wait for queued file work.
    DesktopNotifier::notify(DesktopNotifier::notificationTitle, message);
    DesktopNotifier::playSound(NotificationSound::defaultName());
}
