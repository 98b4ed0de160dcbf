// The shared main of every test program: a QApplication on the offscreen platform, with
// HOME and the XDG folders pointed at a fresh temporary folder so that no test touches
// the user's files, with a private system and session bus (support/TestBuses.h) so that no
// test reaches the machine's D-Bus services, and with the tests' own fonts
// (support/TestFonts.h) so that no measurement follows the machine's.

#include "support/TestMain.h"

#include "support/TestBuses.h"
#include "support/TestFonts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
QString g_home;
QtMessageHandler g_previousHandler = nullptr;

// Qt reports a failed paint only as a warning (the widget then shows blank or half drawn): any
// of these fails the test that caused it.
void failOnPaintingWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (pellorin::test::isPaintingWarning(message))
        ADD_FAILURE() << "Qt could not paint: " << message.toStdString();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

QString pellorin::test::testHome()
{
    return g_home;
}

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pellorin-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    g_home = home.path();
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").constData(), 1);
    setenv("XDG_STATE_HOME", (root + "/.local/state").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").constData(), 1);
    setenv("PELLORIN_UNDER_TEST", "1", 1);
    // No test reaches the machine's system bus: this address leads nowhere; tests that need a
    // system bus start their own and hand its connection over.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + root + "/no-system-bus").constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (QString error; !pellorin::test::useTestFonts(&error)) {
        std::fprintf(stderr, "pellorin-test: %s\n", qPrintable(error));
        return 2;
    }

    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) needs no bus.
    std::unique_ptr<pellorin::test::TestBuses> buses;
    if (!GTEST_FLAG_GET(list_tests))
        buses = std::make_unique<pellorin::test::TestBuses>();
    g_previousHandler = qInstallMessageHandler(failOnPaintingWarnings);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // ctest runs a whole suite as one test and counts it as skipped on this line only
    // (cmake/SuiteTests.cmake): a suite of passed and skipped cases counts as passed.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (run.skipped_test_count() > 0 && run.successful_test_count() == 0 && run.failed_test_count() == 0)
        std::printf("pellorin-test: every test was skipped\n");
    return result;
}
