/*
 * Lays out the start placeholder with descriptions of several lengths and scripts in panes 900 and
 * 260 pixels wide, then measures the same text again with the label's own font. The label has to
 * stay narrow, be tall enough for the wrapped text and sit in the middle of the pane.
 */
#include "terminal/AgentStartPlaceholder.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

TEST(AgentStartPlaceholderTest, TheDescriptionWrapsWithinItsWidthAndShowsEveryLine)
{
    const struct {
        int paneWidth;
        QString description;
    } cases[] = {
        {900, QStringLiteral("Writes the code the reviewer asked for, runs the tests, and opens a pull request once "
                             "they pass. Keeps every change small and explains it in the commit message.")},
        {260, QStringLiteral("Writes the code the reviewer asked for, runs the tests, and opens a pull request.")},
        {900, QString::fromUtf8("レビュアーが求めたコードを書き、テストを実行し、通ったらプルリクエストを開きます。"
                                "変更は小さく保ち、コミットメッセージで説明します。")},
        {900, QStringLiteral("Reviews code.")},
    };
    for (const auto& test : cases) {
        AgentStartPlaceholder placeholder;
        Agent agent;
        agent.name = QStringLiteral("coder");
        agent.description = test.description;
        placeholder.setAgent(agent);
        placeholder.resize(test.paneWidth, 600);
        placeholder.show();
        // Showing and resizing leave layout work in the event queue, so it is handled before any
        // geometry is read.
        QApplication::processEvents();
        const QLabel* label = placeholder.descriptionLabel();
        // The rectangle has the label's width but almost unlimited height, so the result is the
        // height the wrapped text wants.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                               Qt::TextWordWrap | Qt::AlignHCenter, test.description);
        EXPECT_LE(label->width(), 300) << test.description.toStdString();
        // In the 260 pixel pane this is the stricter limit.
        EXPECT_LE(label->width(), test.paneWidth);
        EXPECT_GE(label->height(), needed.height()) << "no line is cut: " << test.description.toStdString();
        EXPECT_GE(label->width(), needed.width());
        EXPECT_NEAR(label->geometry().center().x(), placeholder.width() / 2, 1) << "centred";
    }
}
