/*
 * Checks TabReorder::moveOnto, which takes one list entry, found by id, to the place another entry
 * holds. It changes the list in place and returns whether the move could be made. Results are
 * compared as id lists through idsOf, so only the order counts.
 */
#include "AgentSession.h"
#include "IdsOf.h"
#include "OpenFile.h"
#include "QtPrinters.h"
#include "TabReorder.h"

#include <gtest/gtest.h>

namespace {

AgentSession sessionOf(const QString& agentName)
{
    AgentSession session;
    session.id = QUuid::createUuid();
    session.agentId = QUuid::createUuid();
    session.agentName = agentName;
    return session;
}

// The id stays as OpenFile supplies it; the moves below need it to differ from file to file.
OpenFile fileAt(const QString& path)
{
    OpenFile file;
    file.url = QUrl::fromLocalFile(path);
    return file;
}

}  // namespace

TEST(TabReorderTest, ReorderMovesTheDraggedEntryToTheTargetsPlace)
{
    const AgentSession a = sessionOf(QStringLiteral("a"));
    const AgentSession b = sessionOf(QStringLiteral("b"));
    const AgentSession c = sessionOf(QStringLiteral("c"));
    struct Case {
        AgentSession from, to;
        QList<AgentSession> expected;
    };
    // Moving right lands after the target and moving left lands before it: a onto c gives b, c, a,
    // while c onto a gives c, a, b.
    for (const Case& test : QList<Case>{{a, c, {b, c, a}}, {c, a, {c, a, b}}, {b, c, {a, c, b}}, {a, b, {b, a, c}}}) {
        QList<AgentSession> sessions {a, b, c};
        EXPECT_TRUE(TabReorder::moveOnto(sessions, test.from.id, test.to.id));
        EXPECT_EQ(idsOf(sessions), idsOf(test.expected)) << test.from.agentName.toStdString() << test.to.agentName.toStdString();
    }
    QList<AgentSession> sessions {a, b, c};
    // An unknown id on either side must leave the order as it was.
    EXPECT_FALSE(TabReorder::moveOnto(sessions, QUuid::createUuid(), a.id));
    EXPECT_FALSE(TabReorder::moveOnto(sessions, a.id, QUuid::createUuid()));
    EXPECT_EQ(idsOf(sessions), idsOf(QList<AgentSession>{a, b, c}));

    // A drag from the left end to the right end passes over the middle tab first.
    const OpenFile x = fileAt(QStringLiteral("/x")), y = fileAt(QStringLiteral("/y")), z = fileAt(QStringLiteral("/z"));
    QList<OpenFile> files {x, y, z};
    TabReorder::moveOnto(files, x.id, y.id);
    EXPECT_EQ(idsOf(files), idsOf(QList<OpenFile>{y, x, z}));
    // x now sits in the middle, so y, x, z becomes y, z, x, the same end as one direct move onto
    // z.
    TabReorder::moveOnto(files, x.id, z.id);
    EXPECT_EQ(idsOf(files), idsOf(QList<OpenFile>{y, z, x}));
}
