#include "MainWindow.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Brindlow"));
    setMinimumSize(900, 600);
    resize(1200, 800);
}
