// The relay baseline: terminal emulator widgets that run their program on their own pseudo-terminal,
// with nothing of Brindlow in between. As in the application, they sit in tabs (one shown at a time),
// with the same font size and scroll-back.
//
//   BareTerminals COUNT PROGRAM [ARGUMENT ...]

#include <QApplication>
#include <QFontDatabase>
#include <QTabWidget>

#include <qtermwidget.h>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int count = arguments.size() > 2 ? arguments.at(1).toInt() : 0;
    if (count <= 0) {
        std::fputs("usage: BareTerminals COUNT PROGRAM [ARGUMENT ...]\n", stderr);
        return 2;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(13);

    QTabWidget tabs;
    tabs.resize(1200, 800);
    for (int index = 0; index < count; ++index) {
        auto* terminal = new QTermWidget(0);
        terminal->setTerminalFont(font);
        terminal->setHistorySize(10000);
        terminal->setShellProgram(arguments.at(2));
        terminal->setArgs(arguments.mid(3));
        tabs.addTab(terminal, QString::number(index + 1));
        terminal->startShellProgram();
    }
    tabs.show();
    return application.exec();
}
