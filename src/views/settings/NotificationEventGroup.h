#pragma once

#include "L10n.h"
#include "NotificationHooks.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class SettingsGroup;
class SettingsRow;

// The group of one hook event ("Stop" or "Notification") of the Notifications tab: whether the agent
// tool shows a desktop notification on that event, with which message and which sound. What it shows
// comes from a reading of the tool's settings file handed to showReading(); until then its controls
// are disabled, so nothing the user sets is overwritten by the reading or stored over what the file
// holds. Its store action has the event's hook written there, in the order the changes were made: on
// the switch, when editing of the message ends and on a new sound. A file that cannot be used, or a
// change that was not saved, is told under the group, which then shows what the file holds once it has
// been read again (keeping a message typed since).
class NotificationEventGroup : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString description;
        // The message shown when no hook of the event is stored.
        QString defaultMessage;
    };

    NotificationEventGroup(const NotificationHooks& hooks, const QString& event, const Texts& texts, const L10n& l10n,
                           QWidget* parent = nullptr);

    QString event() const { return m_event; }
    // Shows what the settings file holds for the event, and lets the user change it.
    void showReading(const NotificationHooks::Reading& reading);
    bool isEnabled() const;
    QString message() const { return m_message; }
    QString sound() const { return m_sound; }

    QCheckBox* enabledSwitch() const { return m_enabled; }
    QLineEdit* messageField() const { return m_messageField; }
    QComboBox* soundPicker() const { return m_soundPicker; }
    QToolButton* previewButton() const { return m_preview; }
    // Why the settings file was not read or changed; hidden when all is well.
    QLabel* problemLabel() const { return m_problem; }

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPreviewSymbol();
    // Reads the file again and shows what it holds, with `problem` under the group.
    void reloadAfterFailure(const Failure& problem);
    void store();
    // Stores a message typed since the last store.
    void commitMessage();
    void showRows();

    const NotificationHooks& m_hooks;
    L10n m_l10n;
    QString m_event;
    SettingsGroup* m_group;
    QString m_message;
    QString m_sound;
    bool m_messageEdited = false;
    QCheckBox* m_enabled;
    QLineEdit* m_messageField;
    QComboBox* m_soundPicker;
    QToolButton* m_preview;
    SettingsRow* m_messageRow;
    SettingsRow* m_soundRow;
    QLabel* m_problem;
    QString m_defaultMessage;
};
