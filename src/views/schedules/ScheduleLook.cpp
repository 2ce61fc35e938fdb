/*
 * Maps timetable kinds, agents, intervals and weekdays to the symbols, colours and labels that the
 * schedule views show. The functions keep no state: labels are chosen through the L10n passed in,
 * and a menu entry pairs its label with the number it stands for.
 */
#include "ScheduleLook.h"

#include "Agent.h"
#include "L10n.h"
#include "theme/SystemColors.h"

QString ScheduleLook::kindSymbol(ScheduleType::Kind kind)
{
    switch (kind) {
    case ScheduleType::Kind::Interval:
        return QStringLiteral("arrow.clockwise");
    case ScheduleType::Kind::Daily:
        return QStringLiteral("sun.max");
    case ScheduleType::Kind::Weekly:
        return QStringLiteral("calendar");
    }
    // Reached only with a value that matches none of the cases above, which then gets no symbol.
    return QString();
}

QColor ScheduleLook::agentColor(const QList<Agent>& agents, const QString& agentName)
{
    for (const Agent& agent : agents) {
        if (agent.name == agentName)
            return SystemColors::agent(agent.color);
    }
    return SystemColors::color(SystemColors::Gray);
}

QList<ScheduleLook::MenuEntry> ScheduleLook::intervalEntries(const L10n& l10n)
{
    QList<MenuEntry> entries;
    for (const int minutes : {1, 5, 10, 15, 30})
        entries.append({minutes, l10n.text(QStringLiteral("%1 min"), QStringLiteral("%1分")).arg(minutes)});
    // One hour stands apart because the English label is singular there.
    entries.append({60, l10n.text(QStringLiteral("1 hour"), QStringLiteral("1時間"))});
    // Hours are turned into minutes, the unit of the entries above: 24 gives 1440.
    for (const int hours : {2, 4, 8, 12, 24})
        entries.append({hours * 60, l10n.text(QStringLiteral("%1 hours"), QStringLiteral("%1時間")).arg(hours)});
    return entries;
}

QList<ScheduleLook::MenuEntry> ScheduleLook::weekdayEntries(const L10n& l10n)
{
    const std::pair<const char*, const char*> names[] = {
        {"Sunday", "日曜日"},   {"Monday", "月曜日"}, {"Tuesday", "火曜日"},  {"Wednesday", "水曜日"},
        {"Thursday", "木曜日"}, {"Friday", "金曜日"}, {"Saturday", "土曜日"},
    };
    QList<MenuEntry> entries;
    // Days count from 1 and the array from 0, so day 7 reads names[6], Saturday.
    for (int day = 1; day <= 7; ++day)
        entries.append({day, l10n.text(QString::fromUtf8(names[day - 1].first), QString::fromUtf8(names[day - 1].second))});
    return entries;
}

QString ScheduleLook::kindName(ScheduleType::Kind kind, const L10n& l10n)
{
    switch (kind) {
    case ScheduleType::Kind::Interval:
        return l10n.text(QStringLiteral("Interval"), QStringLiteral("間隔"));
    case ScheduleType::Kind::Daily:
        return l10n.text(QStringLiteral("Daily"), QStringLiteral("毎日"));
    case ScheduleType::Kind::Weekly:
        return l10n.text(QStringLiteral("Weekly"), QStringLiteral("毎週"));
    }
    return QString();
}
