// The focus feature in the built program, worked as a user would: the focus card opens the task
// flyout, a task is added by typing, the card's badge starts it, the card counts it down, and
// the task is in the state file.

#include "ProgramChild.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kChildVariable = "PELLORIN_FOCUS_END_TO_END_CHILD";
constexpr int kTimeoutMs = kProgramTimeoutMs;
constexpr int kScreenHeight = 1080;
constexpr double kScale = 0.375;

TEST(FocusEndToEndTest, ATaskTypedInTheFlyoutIsStartedOnTheCardAndCountsDown)
{
    runProgramChild(kChildVariable, "FocusEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class FocusEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:

};

const bool childRegistered =
    registerChildTest<FocusEndToEndChild>(kChildVariable, "FocusEndToEndChild", __FILE__, __LINE__);

void FocusEndToEndChild::TestBody()
{
    // A user with no tasks yet.
    AppState state;
    state.tasks.clear();
    state.focusTaskID.reset();
    state.focusTimer = FocusTimer::resetTo(nullptr);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !visibleWindows().isEmpty();
        },
        kTimeoutMs))
        << output();

    // The default dock: the focus card first, on the left edge, the dock centred.
    const double dockLength = (324.674 + 132 + 2 * 190.674 + 177 + 4 * 10 + 22 + 18 + 117) * kScale;
    const double dockTop = (kScreenHeight - std::ceil(dockLength)) / 2;
    const double cardX = 12 + std::ceil((190.674 + 22) * kScale) / 2.0;
    const auto onCard = [&](double y) { return QPointF(cardX, dockTop + (11 + y) * kScale); };

    // A click on the card below its badge opens the task flyout, once the window manager has
    // taken the dock in (it lists the dock's window).
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowManaged(); }, kTimeoutMs))
        << output();
    click(onCard(300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("card click focus")); }, kTimeoutMs))
        << debugLog().toStdString() << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("flyout show frame=")); }, kTimeoutMs))
        << debugLog().toStdString() << output();
    const QRegularExpression frame(QStringLiteral("flyout show frame=\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)"));
    const QRegularExpressionMatch shown = frame.match(debugLog());
    ASSERT_TRUE(shown.hasMatch());
    const QRectF content = QRectF(shown.captured(1).toDouble(), shown.captured(2).toDouble(),
                                  shown.captured(3).toDouble(), shown.captured(4).toDouble())
                               .adjusted(80, 80, -80, -80);
    const int shownHeight = int(shown.captured(4).toDouble());

    // The flyout stands where it was shown and has the focus before the keys go to it.
    const QRect shownFrame = QRectF(shown.captured(1).toDouble(), shown.captured(2).toDouble(),
                                    shown.captured(3).toDouble(), shown.captured(4).toDouble())
                                 .toRect();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QRect> at = flyoutWindow();
            return at && *at == shownFrame && visibleWindows().contains(QString::number(X11Window::focusWindow()));
        },
        kTimeoutMs))
        << "the flyout stands at " << (flyoutWindow() ? flyoutWindow()->x() : -1) << " with the focus on "
        << X11Window::focusWindow();

    // The composer's field stands at the foot of the flyout: a click in it, a title, Return.
    click(QPointF(content.left() + 80, content.bottom() - 39));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                        QStringLiteral("Write the report")});
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    const auto saved = [&] { return savedState(); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = saved();
            return now && now->tasks.size() == 1 && now->tasks.front().title == QStringLiteral("Write the report");
        },
        kTimeoutMs))
        << output();

    // A new task has no length: the row's menu gives it a timer (its second entry, after
    // "Focus this task"). The flyout has grown around its new row; the row stands under the heading.
    std::optional<QRect> flyout;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (flyout = flyoutWindow()) && flyout->height() > shownHeight; },
                                kTimeoutMs))
        << "flyout " << (flyout ? flyout->height() : -1) << " shown at " << shownHeight;
    const QRectF grown = QRectF(*flyout).adjusted(80, 80, -80, -80);
    const QPointF row(grown.left() + 150, grown.top() + 75);
    const auto timed = [&] {
        const std::optional<AppState> now = saved();
        return now && now->tasks.size() == 1 && now->tasks.front().durationSeconds == 1500;
    };
    // The keys go to the menu once it has come up, as a window of its own.
    const qsizetype windowsBefore = visibleWindows().size();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(qRound(row.x())),
                                        QString::number(qRound(row.y())), QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleWindows().size() > windowsBefore; }, kTimeoutMs))
        << "the row's menu did not come up";
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(QTest::qWaitFor(timed, kTimeoutMs)) << output();

    // Esc closes the flyout; the badge on the card starts the focus task.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    click(onCard(28 + 134.674 / 2));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = saved();
            return now && now->focusTimer.phase.kind == FocusTimer::Phase::Kind::running;
        },
        kTimeoutMs))
        << output();

    // The card counts down: its pill shows other digits two seconds later.
    const QRect pill = QRectF(onCard(28 + 134.674 + 25), onCard(28 + 134.674 + 25 + 58))
                           .adjusted(-30, 0, 30, 0)
                           .toAlignedRect();
    const QImage before = shot(pill);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot(pill) != before; }, kTimeoutMs)) << "the countdown did not move";

    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kTimeoutMs));
    const std::optional<AppState> last = saved();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->tasks.front().title, QStringLiteral("Write the report"));
}

} // namespace
