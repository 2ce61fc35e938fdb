/*
 * Builds the Notifications tab from two event groups and a test button, and fills both groups from
 * a single reading of the hooks. The constructor creates the groups, then asks for the reading
 * with their event names, and the callback passes each group its own entry. From there on the
 * groups store their changes themselves, through the same hooks object. The section keeps only a
 * reference to that object, so it must outlive the section.
 */
#include "NotificationSettingsSection.h"

#include "NotificationEventGroup.h"
#include "NotificationHooks.h"
#include "controls/PointingHandCursor.h"
#include "SettingsMetrics.h"
#include "theme/SymbolIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

NotificationSettingsSection::NotificationSettingsSection(const NotificationHooks& hooks, const L10n& l10n,
                                                         QWidget* parent)
    : SettingsSection(l10n, parent), m_hooks(hooks)
{
    addHeading(l10n.text(QStringLiteral("Notifications"), QStringLiteral("通知")),
               l10n.text(QStringLiteral("Configures Claude Code hooks in ~/.claude/settings.json"),
                         QStringLiteral("~/.claude/settings.json のClaude Codeフックを設定")));

    // The event name is both what the group stores under and the key its reading is looked up by.
    // The last text is the message the group falls back on when the reading has none.
    m_stop = new NotificationEventGroup(
        hooks, QStringLiteral("Stop"),
        {l10n.text(QStringLiteral("Task Completion"), QStringLiteral("タスク完了")),
         l10n.text(QStringLiteral("Notify when an agent finishes responding."),
                   QStringLiteral("エージェントの応答完了時に通知します。")),
         l10n.text(QStringLiteral("completed"), QStringLiteral("完了"))},
        l10n);
    addWidget(m_stop);
    m_attention = new NotificationEventGroup(
        hooks, QStringLiteral("Notification"),
        {l10n.text(QStringLiteral("Attention Required"), QStringLiteral("注意が必要")),
         l10n.text(QStringLiteral("Notify when Claude Code sends a notification (e.g. permission request)."),
                   QStringLiteral("Claude Codeが通知を送信したとき（権限要求など）に通知します。")),
         l10n.text(QStringLiteral("needs your attention"), QStringLiteral("確認が必要です"))},
        l10n);
    addWidget(m_attention);
    // One reading of the file for both groups, off the GUI thread; they wait for it disabled.
    hooks.read({m_stop->event(), m_attention->event()}, this,
               [stop = m_stop, attention = m_attention](const NotificationHooks::Readings& readings) {
                   // The callback holds copies of the two pointers and looks entries up by event
                   // name, so it does not depend on the order of the readings.
                   stop->showReading(readings.value(stop->event()));
                   attention->showReading(readings.value(attention->event()));
               });

    m_test = new QPushButton(l10n.text(QStringLiteral("Send Test Notification"), QStringLiteral("テスト通知を送信")));
    PointingHandCursor::apply(m_test);
    connect(m_test, &QPushButton::clicked, this, &NotificationSettingsSection::playTestNotification);
    auto* testLine = new QWidget;
    auto* indent = new QHBoxLayout(testLine);
    indent->setContentsMargins(SettingsMetrics::controlIndent, 0, 0, 0);
    indent->addWidget(m_test);
    indent->addStretch(1);
    addWidget(testLine);
    // Needs m_test, so it comes after the button is made.
    showTestSymbol();
}

void NotificationSettingsSection::playTestNotification()
{
    m_hooks.showTestNotification(l10n().text(QStringLiteral("Test notification"), QStringLiteral("テスト通知")));
}

void NotificationSettingsSection::showTestSymbol()
{
    // The colour is handed over as a plain value, so the icon has to be made again when the
    // palette changes; changeEvent() does that.
    m_test->setIcon(QIcon(SymbolIcon::tinted(QStringLiteral("bell.badge"), palette().color(QPalette::ButtonText), 14,
                                             devicePixelRatioF())));
}

void NotificationSettingsSection::changeEvent(QEvent* event)
{
    SettingsSection::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showTestSymbol();
}
