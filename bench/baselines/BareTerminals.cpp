// The relay baseline: terminal emulator widgets that run their program on their own pseudo-terminal,
// with nothing of Brindlow in between. As in the application, each is shown once when it is added and
// then stays hidden behind the next one, all of the same size (in cells, so that the emulators do the
// same work per line), with the same font size and scroll-back.
//
//   BareTerminals COUNT ROWS COLUMNS PROGRAM [ARGUMENT ...]

#include <QApplication>
#include <QFontDatabase>

#include <qtermwidget.h>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int count = arguments.size() > 4 ? arguments.at(1).toInt() : 0;
    const int rows = arguments.size() > 4 ? arguments.at(2).toInt() : 0;
    const int columns = arguments.size() > 4 ? arguments.at(3).toInt() : 0;
    if (count <= 0 || rows <= 0 || columns <= 0) {
        std::fputs("usage: BareTerminals COUNT ROWS COLUMNS PROGRAM [ARGUMENT ...]\n", stderr);
        return 2;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(13);

    QWidget window;
    window.resize(1200, 800);
    window.show();
    QTermWidget* previous = nullptr;
    for (int index = 0; index < count; ++index) {
        auto* terminal = new QTermWidget(0, &window);
        terminal->setTerminalFont(font);
        terminal->setHistorySize(10000);
        terminal->setShellProgram(arguments.at(4));
        terminal->setArgs(arguments.mid(5));
        // The display's size for that many cells; the widget around it adds nothing.
        terminal->setSize(QSize(columns, rows));
        terminal->setGeometry(QRect(QPoint(0, 0), terminal->focusProxy()->sizeHint()));
        terminal->show();
        if (previous)
            previous->hide();
        QApplication::processEvents();
        terminal->startShellProgram();
        previous = terminal;
    }
    return application.exec();
}
