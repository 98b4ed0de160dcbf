// The built program under each common window manager (openbox, i3, fluxbox, xfwm4) on a 1366 x
// 768 screen without a compositor, on every edge the dock supports: the dock and the hydration
// callout stand exactly where the program asked, at the size it asked (a tiling window manager
// neither stretches them into bars nor reserves space for them), a window opened afterwards
// gets the same area of the screen as before the program ran, and a flyout opened from a card
// stands where it was asked, wholly on the screen, its arrow level with the card's middle.
//
// A window manager that is not installed is skipped.

#include "ProgramChild.h"

#include "platform/X11Window.h"
#include "store/model/DockEdge.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kWindowManagersChildVariable = "PELLORIN_WINDOW_MANAGERS_END_TO_END_CHILD";
constexpr auto kPython = "/usr/bin/python3";
constexpr QSize kScreen(1366, 768);
// Two runs of the program: twice an end-to-end child's usual allowance.
constexpr int kWindowManagersChildTimeoutMs = 2 * kChildTimeoutMs;
// How far the flyout's arrow may stand from the middle of its card.
constexpr double kArrowTolerance = 3;

class WindowManagersEndToEndTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowManagersEndToEndTest, PanelsStandWhereAskedAndReserveNothing)
{
    const QString manager = QString::fromLatin1(GetParam());
    if (QStandardPaths::findExecutable(manager).isEmpty())
        GTEST_SKIP() << manager.toStdString() << " is not installed";
    if (QProcess::execute(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        GTEST_SKIP() << "python3-dbusmock is not installed";
    qputenv("PELLORIN_TEST_WINDOW_MANAGER", manager.toLatin1());
    runProgramChild(kWindowManagersChildVariable, "WindowManagersEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")}, kScreen, kWindowManagersChildTimeoutMs);
    qunsetenv("PELLORIN_TEST_WINDOW_MANAGER");
}

INSTANTIATE_TEST_SUITE_P(Each, WindowManagersEndToEndTest, ::testing::Values("openbox", "i3", "fluxbox", "xfwm4"),
                         [](const ::testing::TestParamInfo<const char*>& manager) {
                             return std::string(manager.param);
                         });

class WindowManagersEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // Waits until `reading` gives the same value twice in a row and that value satisfies
    // `wanted`; the last reading.
    template <class Reading, class Wanted>
    static auto settled(Reading reading, Wanted wanted) -> decltype(reading())
    {
        decltype(reading()) last;
        decltype(reading()) now;
        const bool same = QTest::qWaitFor(
            [&] {
                now = reading();
                const bool again = now && now == last && wanted(*now);
                last = now;
                return again;
            },
            kProgramTimeoutMs);
        return same ? now : decltype(reading())();
    }

    // Where the window manager puts a maximized window of this process's: the area a user's
    // window gets. The window stands managed, its place read the same twice once it has grown.
    static std::optional<QRect> maximizedWindowArea()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("an ordinary window"));
        window.setGeometry(200, 200, 240, 120);
        window.showMaximized();
        const quint32 id = idOf(window);
        const std::optional<QRect> area = settled(
            [&]() -> std::optional<QRect> {
                if (!X11Window::stackingOrder().contains(id))
                    return std::nullopt;
                return X11Window::geometryOnScreen(id);
            },
            [](const QRect& frame) { return frame.width() > 600 && frame.height() > 400; });
        window.hide();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !X11Window::viewable(id); }, kProgramTimeoutMs));
        return area;
    }

    // The program's mapped window standing at `frame`, read the same twice in a row there.
    std::optional<quint32> windowStandingAt(const QRect& frame)
    {
        const std::optional<QRect> found = settled(
            [&]() -> std::optional<QRect> {
                for (const QString& id : visibleWindows()) {
                    if (X11Window::geometryOnScreen(id.toUInt()) == frame)
                        return frame;
                }
                return std::nullopt;
            },
            [](const QRect&) { return true; });
        if (!found)
            return std::nullopt;
        for (const QString& id : visibleWindows()) {
            if (X11Window::geometryOnScreen(id.toUInt()) == frame)
                return id.toUInt();
        }
        return std::nullopt;
    }

    void checkEdge(DockEdge edge, const QRect& userArea);

};

const bool windowManagersChildRegistered = registerChildTest<WindowManagersEndToEndChild>(
    kWindowManagersChildVariable, "WindowManagersEndToEndChild", __FILE__, __LINE__);

void WindowManagersEndToEndChild::TestBody()
{
    ASSERT_NO_FATAL_FAILURE(startNotificationServer());
    // The area an ordinary window gets before the program runs.
    const std::optional<QRect> userArea = maximizedWindowArea();
    ASSERT_TRUE(userArea) << "no maximized window under " << testWindowManager().toStdString();
    for (const DockEdge edge : supportedEdges()) {
        SCOPED_TRACE(edge == DockEdge::left ? "left edge" : "right edge");
        ASSERT_NO_FATAL_FAILURE(checkEdge(edge, *userArea));
    }
}

void WindowManagersEndToEndChild::checkEdge(DockEdge edge, const QRect& userArea)
{
    // The clock and hydration cards, the reminder overdue: its callout stands beside the dock.
    // Four more cards make the dock tall enough that the clock's flyout, beside the first card,
    // would reach above the screen with its transparent margin.
    AppState state;
    state.appearance.hiddenCards.clear();
    const std::set<DockCard> shown{DockCard::clock,    DockCard::hydration, DockCard::notes, DockCard::habits,
                                   DockCard::stickies, DockCard::assets,    DockCard::expenses};
    for (const DockCard card : allCases<DockCard>()) {
        if (!shown.contains(card))
            state.appearance.hiddenCards.insert(card);
    }
    state.appearance.dockEdge = edge;
    state.hydrationTimer = {2700, Date::now().addingSeconds(-600)};
    QFile::remove(statePath());
    QFile::remove(home.path() + QStringLiteral("/state/Pellorin/debug.log"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());

    // The dock at the place and size asked.
    std::optional<QRectF> asked;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (asked = loggedRect(QStringLiteral("dock placed frame="))).has_value(); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    const std::optional<quint32> dock = windowStandingAt(asked->toRect());
    EXPECT_TRUE(dock) << "the dock was asked for (" << asked->x() << ", " << asked->y() << ", " << asked->width()
                      << ", " << asked->height() << ")\n"
                      << debugLog().toStdString();

    // The hydration callout too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("hydration callout shown")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    const std::optional<QRectF> callout = loggedRect(QStringLiteral("hydration callout shown frame="));
    ASSERT_TRUE(callout);
    EXPECT_TRUE(windowStandingAt(callout->toRect()))
        << "the callout was asked for (" << callout->x() << ", " << callout->y() << ", " << callout->width() << ", "
        << callout->height() << ")";

    // A window opened now gets what it got before: the panels reserve nothing.
    const std::optional<QRect> area = maximizedWindowArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(*area, userArea) << "before the program: (" << userArea.x() << ", " << userArea.y() << ", "
                               << userArea.width() << ", " << userArea.height() << "), now: (" << area->x() << ", "
                               << area->y() << ", " << area->width() << ", " << area->height() << ")";
    // Nor did it move the dock.
    if (dock) {
        EXPECT_EQ(X11Window::geometryOnScreen(*dock), asked->toRect());
    }

    // The clock's flyout stands where it was asked, its arrow level with the card's middle: the
    // arrow is the part of the flyout's shape (no compositor: the painted bubble and arrow)
    // that stands out of the bubble's side towards the dock, where the rows reach further than
    // most.
    const QPointF card = cardCentre(QStringLiteral("clock"));
    const QRect panel = openFlyout(QStringLiteral("clock"));
    ASSERT_FALSE(panel.isEmpty()) << debugLog().toStdString();
    const std::optional<quint32> flyout = windowStandingAt(panel);
    ASSERT_TRUE(flyout);
    // Its window, and the window manager's frame around it, lie wholly on the screen: where the
    // bubble's transparent margin would leave it, the window is cut instead.
    // The window was cut: it keeps less of its margin above the bubble than the 80 points the
    // bubble has below.
    const QMargins margins = loggedFlyoutMargins();
    EXPECT_LT(margins.top(), margins.bottom()) << debugLog().toStdString();
    const QRect screen(QPoint(), kScreen);
    for (const quint32 window : {*flyout, X11Window::rootChildOf(*flyout)}) {
        const std::optional<QRect> frame = X11Window::geometryOnScreen(window);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(screen.contains(*frame)) << "the flyout's window stands at (" << frame->x() << ", " << frame->y()
                                             << ", " << frame->width() << ", " << frame->height() << ")";
    }
    const QRegion shape = X11Window::serverShape(*flyout, X11Window::ShapeKind::bounding);
    // How far each row reaches towards the dock.
    const bool left = edge == DockEdge::left;
    std::map<int, int> reach;
    for (const QRect& rect : shape) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const int towards = left ? -rect.left() : rect.right();
            reach[y] = reach.count(y) ? std::max(reach[y], towards) : towards;
        }
    }
    std::map<int, int> rowsReaching;
    for (const auto& [y, towards] : reach)
        ++rowsReaching[towards];
    ASSERT_FALSE(rowsReaching.empty()) << "the flyout has no shape";
    const int side = std::max_element(rowsReaching.begin(), rowsReaching.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->first;
    std::optional<int> top;
    std::optional<int> bottom;
    for (const auto& [y, towards] : reach) {
        if (towards > side + 1) {
            top = std::min(top.value_or(y), y);
            bottom = std::max(bottom.value_or(y), y);
        }
    }
    ASSERT_TRUE(top && bottom) << "no arrow beside the flyout's bubble";
    const double arrowMiddle = panel.y() + (*top + *bottom + 1) / 2.0;
    EXPECT_NEAR(arrowMiddle, card.y(), kArrowTolerance) << debugLog().toStdString();

    // Ends this run.
    QProcess quit;
    launch(quit, {QStringLiteral("--quit")});
    ASSERT_TRUE(quit.waitForFinished(kProgramTimeoutMs));
    ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs)) << output();
    (void)output();
}

} // namespace
