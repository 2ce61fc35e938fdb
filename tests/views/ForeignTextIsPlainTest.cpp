/*
 * Feeds markup and broken JSON in through files, notices and tooltips, and checks what the widgets
 * make of them. The label tests plant one marked-up string in several places, let the view settle
 * and then collect the labels that would render it. The other tests give the app settings files it
 * cannot parse and check that the notice bar and the notification switch report this, and that the
 * switch does not claim a hook that was not saved.
 */
#include "AppStateFixture.h"
#include "ClaudeSettingsService.h"
#include "NotificationHooks.h"
#include "window/ContentView.h"
#include "alerts/FileNoticeBar.h"
#include "FileNoticeState.h"
#include "controls/PlainTextLabels.h"
#include "settings/NotificationEventGroup.h"
#include "Catalogues.h"
#include "Navigation.h"
#include "WorkspaceScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Holds tags and an entity, so Qt::mightBeRichText() takes it for rich text and an AutoText label
// would render it. The "<img" in it is also what labelsRenderingMarkup() searches for.
const QString kMarkup = QStringLiteral(R"(<img src="/dev/zero"> <b>bold</b> &amp;)");

void settle(QWidget& view)
{
    // Handling events can post new ones, and activating a layout can resize children that then
    // need events of their own, so one round may not be enough.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        if (view.layout())
            view.layout()->activate();
    }
}

// Labels under `root` (tooltips included) that would draw foreign text as markup.
QStringList labelsRenderingMarkup(const QWidget& root)
{
    QStringList offenders;
    QList<QLabel*> labels = root.findChildren<QLabel*>();
    // A tooltip is a window of its own, so top-level labels are gathered too. A label found both
    // ways is listed twice, which does not matter to checks for an empty list.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* label = qobject_cast<QLabel*>(top))
            labels << label;
    }
    for (const QLabel* label : labels) {
        const bool rendersMarkup = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        // Labels without the marker are passed over, so the app's own rich text is not reported.
        if (label->text().contains(QStringLiteral("<img")) && rendersMarkup)
            offenders << label->objectName() + QLatin1Char(':') + label->text();
    }
    return offenders;
}

}  // namespace

class ForeignTextIsPlainTest : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        PlainTextLabels::install();
    }
};

TEST_F(ForeignTextIsPlainTest, NoLabelOfTheWindowRendersMarkupFromFilesOrTheUser)
{
    const Project project = registerProject(QStringLiteral("work/") + QStringLiteral("shop &amp; co"));
    writeHomeFile(QStringLiteral("work/shop &amp; co/.claude/agents/probe.md"),
                  (QStringLiteral("---\nname: probe\ndescription: '") + kMarkup + QStringLiteral("'\n---\n") + kMarkup).toUtf8());
    writeHomeFile(QStringLiteral(".claude/agents/user.md"),
                  (QStringLiteral("---\nname: user\ndescription: '") + kMarkup + QStringLiteral("'\n---\nHi\n")).toUtf8());
    AppState& store = startStore();
    store.scope().loadProject(project);
    store.fileNotices().tell(kMarkup);

    ContentView view(store);
    view.resize(1300, 800);
    view.show();
    settle(view);
    for (const Agent& agent : store.catalogues().agents()) {
        store.navigation().selectAgent(agent);
        settle(view);
        EXPECT_TRUE(labelsRenderingMarkup(view).isEmpty()) << labelsRenderingMarkup(view).join(QLatin1Char('\n')).toStdString();
    }

    // A tooltip holding foreign text, and a bare label, as any view may make.
    QToolTip::showText(QPoint(10, 10), kMarkup, &view);
    // QLabel starts out as Qt::AutoText and nothing here sets another format, so the PlainText
    // expected below has to come from what SetUp() installed.
    QLabel bare(kMarkup, &view);
    bare.show();
    settle(view);
    EXPECT_EQ(bare.textFormat(), Qt::PlainText);
    EXPECT_TRUE(labelsRenderingMarkup(view).isEmpty()) << labelsRenderingMarkup(view).join(QLatin1Char('\n')).toStdString();
    QToolTip::hideText();
}

TEST_F(ForeignTextIsPlainTest, RefusedFilesAreToldOnceInTheWindowUntilDismissed)
{
    writeHomeFile(QStringLiteral(".local/share/Brindlow/recent_projects.json"), "[{\"broken\"");
    // Neither file parses: the first ends inside an object, and this one opens 50000 arrays
    // without closing one.
    writeHomeFile(QStringLiteral(".claude/settings.json"), "{\"hooks\": " + QByteArray(50000, '[') + "}");
    AppState& store = startStore();
    FileNoticeBar bar(store.fileNotices());
    bar.resize(900, 200);
    bar.show();
    settle(bar);

    ASSERT_TRUE(bar.isVisible());
    const QString shown = bar.textLabel()->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("recent_projects.json"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(".claude/settings.json"))) << shown.toStdString();
    EXPECT_EQ(bar.textLabel()->textFormat(), Qt::PlainText);

    // Telling a notice that is already listed must leave the count at 2, one for each broken file.
    store.fileNotices().tell(store.fileNotices().notices().first());
    EXPECT_EQ(store.fileNotices().notices().size(), 2) << "a notice is told once";
    bar.dismissButton()->click();
    EXPECT_FALSE(bar.isVisible());
    // The text is the first line the bar showed before it was dismissed; dismissing must not make
    // the same notice count as new.
    store.fileNotices().tell(shown.section(QLatin1Char('\n'), 0, 0));
    EXPECT_FALSE(bar.isVisible()) << "not told again after it was dismissed";
}

TEST_F(ForeignTextIsPlainTest, TheNotificationSwitchShowsOnlyWhatTheSettingsFileHolds)
{
    writeHomeFile(QStringLiteral(".claude/settings.json"), "{\"model\": ");
    const NotificationHooks hooks {ClaudeSettingsService::shared()};
    NotificationEventGroup group(hooks, QStringLiteral("Stop"), {QStringLiteral("Stop"), QString(), QStringLiteral("Done")}, L10n());
    // The reading arrives through this callback, so finishWork() has to run before the labels are
    // checked.
    hooks.read({group.event()}, &group, [&group](const NotificationHooks::Readings& readings) {
        group.showReading(readings.value(group.event()));
    });
    hooks.finishWork();
    group.show();
    settle(group);
    EXPECT_TRUE(group.problemLabel()->isVisible());
    EXPECT_TRUE(group.problemLabel()->text().contains(QStringLiteral(".claude/settings.json")));

    group.enabledSwitch()->click();
    // The click asks for a hook to be saved into a file that cannot be parsed. Once that work has
    // ended, the switch must be back to off, following the file and not the click.
    hooks.finishWork();
    EXPECT_FALSE(group.enabledSwitch()->isChecked()) << "the hook was not saved";
    EXPECT_TRUE(group.problemLabel()->isVisible());
}
