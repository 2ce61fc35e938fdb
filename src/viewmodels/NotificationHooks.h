#pragma once

#include <QString>

#include <optional>

class ClaudeSettingsService;

// The desktop notifications the `claude` tool shows on a hook event ("Stop", "Notification"): hooks in
// its settings file, read from the file each time, and the sounds and test notification the user tries
// them with.
class NotificationHooks {
public:
    // What the settings file holds for one event.
    struct Reading {
        // Why the file cannot be used; none when all is well.
        std::optional<QString> problem;
        bool stored = false;
        std::optional<QString> message;
        std::optional<QString> sound;
    };

    explicit NotificationHooks(const ClaudeSettingsService& settings);

    Reading read(const QString& event) const;
    // Switching on replaces the event's earlier hook; no sound means none. On failure nothing changed
    // and the text says why.
    [[nodiscard]] std::optional<QString> store(const QString& event, bool enabled, const QString& message,
                                               const std::optional<QString>& sound) const;

    // Plays the named sound as a hook would; an empty name plays nothing.
    void previewSound(const QString& name) const;
    // Shows a notification titled like the hooks' ones, with the default sound; the file is not touched.
    void showTestNotification(const QString& message) const;

private:
    const ClaudeSettingsService& m_settings;
};
