#include "terminal/EmulatorBlockInput.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <qtermwidget.h>

namespace {

QString screenText(QTermWidget& terminal)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    terminal.saveHistory(&buffer);
    return QString::fromUtf8(buffer.data());
}

}  // namespace

// The emulator library this build uses must keep the entry: without it every session's output takes
// the slower road through the emulator's pseudo-terminal.
TEST(EmulatorBlockInputTest, OutputGoesStraightIntoTheEmulatorAndIsAnnouncedBeforeTakeReturns)
{
    QTermWidget terminal(0);
    terminal.startTerminalTeletype();
    const std::optional<EmulatorBlockInput> input = EmulatorBlockInput::find(terminal);
    ASSERT_TRUE(input);

    QStringList announced;
    QObject::connect(&terminal, &QTermWidget::receivedData, [&announced](const QString& block) { announced << block; });
    // A character split across two blocks still arrives whole.
    const QByteArray text = QStringLiteral("first line\r\nsecond é line\r\n").toUtf8();
    const int split = text.indexOf("\xc3") + 1;
    input->take(text.left(split));
    input->take(text.mid(split));

    EXPECT_EQ(announced.size(), 2);
    const QString shown = screenText(terminal);
    EXPECT_TRUE(shown.contains(QStringLiteral("first line\nsecond é line"))) << shown.toStdString();
}
