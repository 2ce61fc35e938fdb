/*
 * Checks that a keyed set of widgets follows a list of keys: known keys keep their widget, new
 * keys go through a create callback and missing ones through a discard callback. One set of labels
 * is synced through a series of key lists, so each step starts from the widgets the step before
 * left. The callbacks record their keys for comparison.
 */
#include "controls/KeyedWidgets.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

TEST(KeyedWidgetsTest, SyncKeepsTheWidgetOfEveryKeyMakesTheNewOnesDeletesTheGoneOnesAndFollowsTheOrder)
{
    QWidget host;
    KeyedWidgets<QString, QLabel> labels(QBoxLayout::LeftToRight);
    host.setLayout(labels.layout());
    QStringList made;
    QStringList discarded;
    const auto create = [&](const QString& key) {
        made << key;
        return new QLabel(key, &host);
    };
    const auto discard = [&](const QString& key, QLabel* label) {
        EXPECT_EQ(label->text(), key);
        discarded << key;
    };
    const auto texts = [](const QList<QLabel*>& shown) {
        QStringList list;
        for (const QLabel* label : shown)
            list << label->text();
        return list;
    };

    const QList<QLabel*> first = labels.sync({"a", "b", "c"}, create, discard);
    EXPECT_EQ(texts(first), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(texts(labels.shown()), (QStringList {"a", "b", "c"}));
    // Watches the first label to go, so its deletion can be seen at the end.
    const QPointer<QLabel> b = labels.value("b");

    struct Step {
        QStringList keys;
        QStringList made;
        QStringList discarded;
    };
    const Step steps[] = {
        {{"c", "a"}, {}, {"b"}},
        {{"c", "a"}, {}, {}},
        {{"a", "d", "c"}, {"d"}, {}},
        {{}, {}, {"a", "d", "c"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys.join(QLatin1Char(',')).toStdString());
        // Cleared for each step, so the lists hold only that step's calls.
        made.clear();
        discarded.clear();
        const QList<QLabel*> before = labels.shown();
        const QList<QLabel*> shown = labels.sync(step.keys, create, discard);
        EXPECT_EQ(texts(shown), step.keys);
        EXPECT_EQ(labels.shown(), shown);
        EXPECT_EQ(made, step.made);
        // Both sides are sorted because the order of discarding does not matter, only which keys
        // went.
        discarded.sort();
        QStringList expectedDiscarded = step.discarded;
        expectedDiscarded.sort();
        EXPECT_EQ(discarded, expectedDiscarded);
        for (QLabel* label : shown) {
            if (!step.made.contains(label->text()))
                EXPECT_TRUE(before.contains(label)) << label->text().toStdString() << " is the widget it had";
        }
        for (const QString& key : step.discarded)
            EXPECT_EQ(labels.value(key), nullptr);
    }
    // No event loop runs here, so deferred deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull()) << "a widget whose key went is deleted";
}
