#pragma once

#include "BackgroundWorker.h"
#include "NotificationHookReading.h"
#include "Result.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ClaudeSettingsService;

// The desktop notifications the `claude` tool shows on a hook event ("Stop", "Notification"): hooks in
// its settings file, read from the file each time, and the sounds and test notification the user tries
// them with.
class NotificationHooks {
public:
    // What the settings file holds for one event, and why the file cannot be used in words a view shows.
    struct Reading : NotificationHookReading {
        Reading() = default;
        explicit Reading(const NotificationHookReading& hook);
        // None when all is well.
        std::optional<Failure> problem;
    };
    using Readings = QHash<QString, Reading>;

    explicit NotificationHooks(const ClaudeSettingsService& settings);

    // What the file holds for each of `events`, from one reading of it on a worker. `done` hears it
    // later on the GUI thread, unless `receiver` is gone by then. Readings and changes run one after
    // the other in the order asked, so a reading sees every change asked before it.
    void read(const QStringList& events, QObject* receiver, std::function<void(const Readings& readings)> done) const;
    // Changes the event's hook on the worker, after everything asked before. Switching on replaces the
    // event's earlier hook; no sound means none. On failure nothing changed, the reason is logged, and
    // `failed` hears it later on the GUI thread, unless `receiver` is gone by then.
    void store(const QString& event, bool enabled, const QString& message, const std::optional<QString>& sound,
               QObject* receiver, std::function<void(const Failure& problem)> failed) const;
    // Waits until the readings and changes asked for so far have run, and what they hand over has too.
    void finishWork() const;

    // Plays the named sound as a hook would; an empty name plays nothing.
    void previewSound(const QString& name) const;
    // Shows a notification titled like the hooks' ones, with the default sound; the file is not touched.
    void showTestNotification(const QString& message) const;

private:
    const ClaudeSettingsService& m_settings;
    // The object holds no hooks of its own, so a const one still reads and changes the file on its worker.
    mutable BackgroundWorker m_work {1};
};
