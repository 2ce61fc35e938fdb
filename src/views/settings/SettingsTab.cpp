/*
 * Maps each settings tab to its name in the interface language and to the name of its symbol.
 */
#include "SettingsTab.h"

QString displayName(SettingsTab tab, const L10n& l10n)
{
    // There is no default case, so a compiler with switch warnings on can point out a tab added
    // without a name.
    switch (tab) {
    case SettingsTab::General: return l10n.text(QStringLiteral("General"), QStringLiteral("一般"));
    case SettingsTab::Terminal: return l10n.text(QStringLiteral("Terminal"), QStringLiteral("ターミナル"));
    case SettingsTab::Agents: return l10n.text(QStringLiteral("Agents"), QStringLiteral("エージェント"));
    case SettingsTab::Notifications: return l10n.text(QStringLiteral("Notifications"), QStringLiteral("通知"));
    }
    // Reached only with a value that is none of the enumerators.
    return QString();
}

QString symbolName(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::General: return QStringLiteral("gear");
    case SettingsTab::Terminal: return QStringLiteral("terminal");
    case SettingsTab::Agents: return QStringLiteral("person.2");
    case SettingsTab::Notifications: return QStringLiteral("bell");
    }
    return QString();
}
