#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // Widget tests run without a display, in CI and on a developer's machine alike.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
