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
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kFocusChildVariable = "PELLORIN_FOCUS_END_TO_END_CHILD";

TEST(FocusEndToEndTest, ATaskTypedInTheFlyoutIsStartedOnTheCardAndCountsDown)
{
    runProgramChild(kFocusChildVariable, "FocusEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class FocusEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:

};

const bool focusChildRegistered =
    registerChildTest<FocusEndToEndChild>(kFocusChildVariable, "FocusEndToEndChild", __FILE__, __LINE__);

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

    // A click on the focus card below its badge opens the task flyout; it stands where it was
    // shown and has the focus before the keys go to it.
    const QRect shownFrame = openFlyout(QStringLiteral("focus"), 300 / 324.674);
    ASSERT_FALSE(shownFrame.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return X11Window::geometryOnScreen(X11Window::focusWindow()) == shownFrame; }, kProgramTimeoutMs))
        << "the flyout stands at " << (flyoutWindow() ? flyoutWindow()->x() : -1) << " with the focus on "
        << X11Window::focusWindow();

    // The composer's field stands at the foot of the flyout: a click in it, a title, Return.
    const std::optional<QRectF> field = placedInFlyout(QStringLiteral("field Add a task"));
    ASSERT_TRUE(field) << debugLog().toStdString();
    const qsizetype focused = debugLog().count(QStringLiteral("field focused"));
    click(field->center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(QStringLiteral("field focused")) > focused; },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                        QStringLiteral("Write the report")});
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    const auto saved = [&] { return savedState(); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = saved();
            return now && now->tasks.size() == 1 && now->tasks.front().title == QStringLiteral("Write the report");
        },
        kProgramTimeoutMs))
        << output();

    // A new task has no length: the row's menu gives it a timer (its second entry, after
    // "Focus this task"). The flyout grows around its new row, which is right-clicked where the
    // program placed it, left of its controls.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QRect> panel = loggedFlyoutPanel();
            return panel && panel->height() > shownFrame.height();
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();
    const std::optional<QRectF> taskRow = placedInFlyout(QStringLiteral("task row"));
    ASSERT_TRUE(taskRow) << debugLog().toStdString();
    const QPointF row(taskRow->left() + taskRow->width() * 0.4, taskRow->top() + taskRow->height() / 2);
    const auto timed = [&] {
        const std::optional<AppState> now = saved();
        return now && now->tasks.size() == 1 && now->tasks.front().durationSeconds == 1500;
    };
    // The keys go to the menu once it has come up, as a window of its own.
    const qsizetype windowsBefore = visibleWindows().size();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(qRound(row.x())),
                                        QString::number(qRound(row.y())), QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleWindows().size() > windowsBefore; }, kProgramTimeoutMs))
        << "the row's menu did not come up";
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(QTest::qWaitFor(timed, kProgramTimeoutMs)) << output();

    // Esc closes the flyout; the badge on the card starts the focus task.
    const qsizetype dismissed = debugLog().count(QStringLiteral("flyout dismiss reason="));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debugLog().count(QStringLiteral("flyout dismiss reason=")) > dismissed; }, kProgramTimeoutMs))
        << debugLog().toStdString();
    const QRectF badge = startFocusFromBadge();
    ASSERT_FALSE(badge.isEmpty());

    // The card counts down: its pill, below the badge, shows other digits two seconds later.
    const std::optional<QRectF> card = loggedRect(QStringLiteral("dock card focus at="));
    ASSERT_TRUE(card);
    const QRect pill = QRectF(card->left(), badge.bottom(), card->width(), card->bottom() - badge.bottom())
                           .toAlignedRect();
    const QImage before = shot(pill);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot(pill) != before; }, kProgramTimeoutMs)) << "the countdown did not move";

    ASSERT_NO_FATAL_FAILURE(stop());
    const std::optional<AppState> last = saved();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->tasks.front().title, QStringLiteral("Write the report"));
}

} // namespace
