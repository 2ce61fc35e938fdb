#pragma once

#include "SettingsSection.h"

class NotificationEventGroup;
class NotificationHooks;
class QPushButton;

// The Notifications tab: the desktop notifications the agent tool shows through hooks in its
// settings file, when an agent finishes responding ("Stop") and when the tool asks for attention
// ("Notification"), and a button that shows a test notification without touching the file.
class NotificationSettingsSection : public SettingsSection {
    Q_OBJECT
public:
    NotificationSettingsSection(const NotificationHooks& hooks, const L10n& l10n, QWidget* parent = nullptr);

    NotificationEventGroup* stopGroup() const { return m_stop; }
    NotificationEventGroup* attentionGroup() const { return m_attention; }
    QPushButton* testButton() const { return m_test; }

    // Shows "Test notification" titled like the hooks' notifications, with the default sound.
    void playTestNotification();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTestSymbol();

    const NotificationHooks& m_hooks;

    NotificationEventGroup* m_stop;
    NotificationEventGroup* m_attention;
    QPushButton* m_test;
};
