// The results tests run inside a Qt application: Qt SQL loads its drivers through it, and the
// report's PDF needs fonts.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests happens at build time, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
