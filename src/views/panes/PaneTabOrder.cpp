/*
 * Derives what a tab shows from the session or file alone, keeping no state between calls. A
 * session's number is worked out anew from the list passed in, so it can change when other tabs
 * open, close or change order.
 */
#include "PaneTabOrder.h"

#include <QFileInfo>
#include <QHash>

QString PaneTabOrder::sessionDisplayName(const QList<AgentSession>& activeSessions, const AgentSession& session)
{
    if (session.customName)
        return *session.customName;
    if (session.isCreationSession)
        return session.agentName;
    QList<QUuid> siblings;
    for (const AgentSession& other : activeSessions) {
        // The list's order sets the numbers: with sessions A, B and C, where A and C share an
        // agent, C is second and gets " #2". Once A is closed, C is alone and shows the plain
        // name.
        if (other.agentId == session.agentId && !other.isCreationSession)
            siblings << other.id;
    }
    const int position = siblings.indexOf(session.id);
    // The position is -1 for a session that is not in the list, which then gets the plain name.
    if (siblings.size() > 1 && position >= 0)
        return session.agentName + QStringLiteral(" #") + QString::number(position + 1);
    return session.agentName;
}

QColor PaneTabOrder::fileTabColor(const OpenFile& file, const QColor& fallback)
{
    switch (file.kind) {
    case FileKind::Image:
        return QColor(QStringLiteral("#34c759"));
    case FileKind::Video:
        return QColor(QStringLiteral("#af52de"));
    case FileKind::Audio:
        return QColor(QStringLiteral("#30b0c7"));
    case FileKind::Text:
        // Only text goes on to the lookup by extension; the other kinds have returned their
        // colour.
        break;
    }
    // Built once, on the first call that reaches it. Keys must be lower case and without a dot to
    // match the lookup below.
    static const QHash<QString, QColor> byExtension {
        {QStringLiteral("swift"), QColor(QStringLiteral("#ff9500"))},
        {QStringLiteral("ts"), QColor(QStringLiteral("#007aff"))},
        {QStringLiteral("tsx"), QColor(QStringLiteral("#007aff"))},
        {QStringLiteral("mts"), QColor(QStringLiteral("#007aff"))},
        {QStringLiteral("js"), QColor(QStringLiteral("#ffcc00"))},
        {QStringLiteral("mjs"), QColor(QStringLiteral("#ffcc00"))},
        {QStringLiteral("cjs"), QColor(QStringLiteral("#ffcc00"))},
        {QStringLiteral("jsx"), QColor(QStringLiteral("#ffcc00"))},
        {QStringLiteral("py"), QColor(QStringLiteral("#34c759"))},
        {QStringLiteral("md"), QColor(QStringLiteral("#32ade6"))},
        {QStringLiteral("markdown"), QColor(QStringLiteral("#32ade6"))},
        {QStringLiteral("json"), QColor(QStringLiteral("#af52de"))},
        {QStringLiteral("html"), QColor(QStringLiteral("#ff3b30"))},
        {QStringLiteral("htm"), QColor(QStringLiteral("#ff3b30"))},
        {QStringLiteral("css"), QColor(QStringLiteral("#ff2d55"))},
        {QStringLiteral("scss"), QColor(QStringLiteral("#ff2d55"))},
    };
    // The suffix is what follows the last dot, so "a.test.TS" is looked up as "ts". A name without
    // a dot has an empty suffix and gets the fallback.
    return byExtension.value(QFileInfo(file.url.path()).suffix().toLower(), fallback);
}
