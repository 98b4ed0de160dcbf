// A run of the built program that opens and closes every card's flyout from the command line,
// opens Settings and quits from the command line ends without a warning of Qt's (the harness
// fails the run on any): nothing sets a timer or starts work on its way out.
//
// Runs in a child on an X server of its own.

#include "ProgramChild.h"

#include "store/coding/EnumCoding.h"
#include "store/model/FlyoutKind.h"
#include "support/StoreFixtures.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace quit_end_to_end {
namespace {

constexpr auto kChildVariable = "PELLORIN_QUIT_END_TO_END_CHILD";

TEST(QuitEndToEndTest, EveryFlyoutOpenedAndClosedThenSettingsThenQuitLeaveNoWarning)
{
    // 35 launches of the program, each handing its switch over: about a minute on an idle machine.
    runProgramChild(kChildVariable, "QuitEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")},
                    QSize(1366, 768), 480000);
}

class QuitEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // Runs a second launch with `arguments`, which hands them to the running program.
    void handOver(const QStringList& arguments)
    {
        QProcess second;
        launch(second, arguments);
        ASSERT_TRUE(second.waitForFinished(kProgramTimeoutMs)) << second.readAll().toStdString();
        ASSERT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    }

    // Hands `arguments` over and waits until the debug log holds one more `line`.
    void handOverUntil(const QStringList& arguments, const QString& line)
    {
        const qsizetype before = debugLog().count(line);
        ASSERT_NO_FATAL_FAILURE(handOver(arguments));
        ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(line) > before; }, kProgramTimeoutMs))
            << arguments.join(QLatin1Char(' ')).toStdString() << ": no \"" << line.toStdString() << "\"\n"
            << debugLog().toStdString() << output();
    }
};

const bool childRegistered =
    registerChildTest<QuitEndToEndChild>(kChildVariable, "QuitEndToEndChild", __FILE__, __LINE__);

void QuitEndToEndChild::TestBody()
{
    // Every card on the dock.
    const auto cards = allCases<DockCard>();
    const AppState state = withCards(std::vector<DockCard>(cards.begin(), cards.end()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    waitForDockAtRest();

    for (const FlyoutKind kind : allCases<FlyoutKind>()) {
        const QString flag = QStringLiteral("--open-flyout=") + QString::fromLatin1(rawValue(kind).data());
        SCOPED_TRACE(flag.toStdString());
        ASSERT_NO_FATAL_FAILURE(handOverUntil({flag}, QStringLiteral("flyout settled")));
        ASSERT_NO_FATAL_FAILURE(handOverUntil({flag}, QStringLiteral("flyout ordered out")));
    }
    ASSERT_NO_FATAL_FAILURE(handOver({QStringLiteral("--open-settings")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !visibleWindows(QStringLiteral("^Pellorin Settings$")).isEmpty();
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();
    ASSERT_NO_FATAL_FAILURE(handOver({QStringLiteral("--quit")}));
    ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs)) << output();
    EXPECT_EQ(pellorin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pellorin.exitCode(), 0) << output();
}

} // namespace
} // namespace quit_end_to_end
