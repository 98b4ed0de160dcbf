// The built program under each common window manager (openbox, i3, fluxbox, xfwm4, awesome) on a 1366 x
// 768 screen without a compositor, on every edge the dock supports: the dock and the hydration
// callout stand exactly where the program asked, at the size it asked (a tiling window manager
// neither stretches them into bars nor reserves space for them), a window opened afterwards
// gets the same area of the screen as before the program ran, and a flyout opened from a card
// stands where it was asked, wholly on the screen, its arrow level with the card's middle, with no
// border of the window manager's round it, and takes the typing into its field. At the
// normal level (the setting's default) a press in the user's window brings it over the dock, a
// tiling window manager's tiled window too. The clipboard's preview, beside its flyout near the
// screen's edge, keeps its window on the screen and its card where it was asked.
//
// A window manager that is not installed is skipped.

#include "ProgramChild.h"

#include "platform/X11Window.h"
#include "store/model/DockEdge.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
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

INSTANTIATE_TEST_SUITE_P(Each, WindowManagersEndToEndTest,
                         ::testing::Values("openbox", "i3", "fluxbox", "xfwm4", "awesome"),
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

    // The program's mapped window standing at `frame`: the same window found there on two
    // readings in a row, as those readings found it. A search of its own afterwards could list
    // nothing: xdotool ends with a BadWindow error, its list unprinted, when a window it walks
    // past is destroyed under it.
    std::optional<quint32> windowStandingAt(const QRect& frame)
    {
        return settled(
            [&]() -> std::optional<quint32> {
                for (const QString& id : visibleWindows()) {
                    if (X11Window::geometryOnScreen(id.toUInt()) == frame)
                        return id.toUInt();
                }
                return std::nullopt;
            },
            [](quint32) { return true; });
    }

    void checkEdge(DockEdge edge, const QRect& userArea);

    // Whether the window `over` (or the window manager's frame around it) stands above `under`
    // in the X server's stack.
    static bool stackedOver(quint32 over, quint32 under)
    {
        const QList<quint32> stack = X11Window::rootChildren();
        const qsizetype overAt = stack.indexOf(X11Window::rootChildOf(over));
        const qsizetype underAt = stack.indexOf(X11Window::rootChildOf(under));
        return overAt >= 0 && underAt >= 0 && overAt > underAt;
    }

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
    // Four more cards make the dock tall, though not too tall to be moved along the edge; it is
    // moved as far up as it goes, so that the clock's flyout, beside the second card, would reach
    // above the screen with its transparent margin. The clipboard's card comes first: the
    // preview beside its flyout would too.
    AppState state;
    state.appearance.hiddenCards.clear();
    const std::set<DockCard> shown{DockCard::clipboard, DockCard::clock,  DockCard::hydration,
                                   DockCard::notes,     DockCard::habits, DockCard::expenses};
    std::erase(state.appearance.cardOrder, DockCard::clipboard);
    state.appearance.cardOrder.insert(state.appearance.cardOrder.begin(), DockCard::clipboard);
    state.appearance.dockOffset = 1000;
    for (const DockCard card : allCases<DockCard>()) {
        if (!shown.contains(card))
            state.appearance.hiddenCards.insert(card);
    }
    state.notes.clear();
    state.appearance.dockEdge = edge;
    state.hydrationTimer = {2700, Date::now().addingSeconds(-600)};
    QFile::remove(statePath());
    QFile::remove(home.path() + QStringLiteral("/state/Pellorin/debug.log"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    // The user's window is up before the program: i3 tiles it over the whole screen, the others
    // leave it in the middle.
    QWidget work;
    work.setWindowTitle(QStringLiteral("the user's window"));
    work.setGeometry(400, 200, 500, 300);
    work.show();
    const quint32 workId = idOf(work);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return X11Window::stackingOrder().contains(workId) && X11Window::viewable(workId); }, kProgramTimeoutMs));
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

    // At the normal level the dock, shown after the user's window, stands over it as a window
    // newly shown does; a press in that window brings it over the dock, under i3 as well, which
    // restacks nothing when a tiled window is pressed.
    ASSERT_TRUE(dock);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedOver(*dock, workId); }, kProgramTimeoutMs))
        << "the dock stands under the window shown before it";
    const std::optional<QRect> workFrame = X11Window::geometryOnScreen(workId);
    ASSERT_TRUE(workFrame);
    // Near its top: fluxbox may show a message of its own in the middle of the screen.
    const QPoint press(workFrame->center().x(), workFrame->top() + 20);
    click(QPointF(press));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedOver(workId, *dock); }, kProgramTimeoutMs))
        << "a press at (" << press.x() << ", " << press.y() << ") in the user's window left the dock over it\n"
        << debugLog().toStdString();
    work.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !X11Window::viewable(workId); }, kProgramTimeoutMs));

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
    // No border round the window's transparent margin: awesome borders every window it manages
    // until the window asks for none.
    EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::borderWidth(*flyout) == 0; }, kProgramTimeoutMs))
        << "a border of " << X11Window::borderWidth(*flyout) << " px round the flyout\n"
        << debugLog().toStdString();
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

    // The clipboard's preview beside its flyout, at the screen's top: where its transparent
    // inset would leave the screen its window is cut, and the card stands where it was asked.
    ASSERT_NO_FATAL_FAILURE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("clipboard watching")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    QGuiApplication::clipboard()->setText(QStringLiteral("ptarmigan"), QClipboard::Clipboard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("clipboard clips=1")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    ASSERT_FALSE(openFlyout(QStringLiteral("clipboard")).isEmpty()) << debugLog().toStdString();
    ASSERT_NO_FATAL_FAILURE(postNotification(QStringLiteral("PellorinClipboardPreview")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debugLog().contains(QStringLiteral("clipboard preview show frame=")); }, kProgramTimeoutMs))
        << debugLog().toStdString();
    const std::optional<QRectF> whole = loggedRect(QStringLiteral("preview show "));
    const std::optional<QRectF> window = loggedRect(QStringLiteral("clipboard preview show frame="));
    const std::optional<QRectF> content = loggedContent(QStringLiteral("clipboard preview show frame="));
    ASSERT_TRUE(whole && window && content) << debugLog().toStdString();
    // The card 50 points inside the whole frame, which reaches off the screen.
    EXPECT_EQ(content->toRect(), whole->toRect().adjusted(50, 50, -50, -50)) << debugLog().toStdString();
    EXPECT_FALSE(screen.contains(whole->toRect())) << debugLog().toStdString();
    const std::optional<quint32> preview = windowStandingAt(window->toRect());
    ASSERT_TRUE(preview) << [&] {
        // Where the program's windows stand instead.
        std::string standing;
        for (const QString& id : visibleWindows()) {
            if (const std::optional<QRect> at = X11Window::geometryOnScreen(id.toUInt()))
                standing += id.toStdString() + " at (" + std::to_string(at->x()) + ", " + std::to_string(at->y()) + ", "
                       + std::to_string(at->width()) + ", " + std::to_string(at->height()) + ")\n";
        }
        return standing;
    }() << debugLog().toStdString();
    for (const quint32 id : {*preview, X11Window::rootChildOf(*preview)}) {
        const std::optional<QRect> frame = X11Window::geometryOnScreen(id);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(screen.contains(*frame)) << "the preview's window stands at (" << frame->x() << ", " << frame->y()
                                             << ", " << frame->width() << ", " << frame->height() << ")";
    }
    // A panel that never takes the keyboard has no border either.
    EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::borderWidth(*preview) == 0; }, kProgramTimeoutMs))
        << "a border of " << X11Window::borderWidth(*preview) << " px round the preview";

    // The notes flyout takes the focus from the window manager: a word typed into its field
    // after a click there becomes a note.
    ASSERT_NO_FATAL_FAILURE(key(QStringLiteral("Escape")));
    ASSERT_FALSE(openFlyout(QStringLiteral("notes")).isEmpty()) << debugLog().toStdString();
    const std::optional<QRectF> composer = placedInFlyout(QStringLiteral("field Jot something down…"));
    ASSERT_TRUE(composer) << debugLog().toStdString();
    click(composer->center());
    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Buy milk")}));
    ASSERT_NO_FATAL_FAILURE(key(QStringLiteral("Return")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> saved = savedState();
            return saved && saved->notes.size() == 1 && saved->notes.front().text == QStringLiteral("Buy milk");
        },
        kProgramTimeoutMs))
        << "the typed note was not saved\n"
        << debugLog().toStdString();

    // Ends this run.
    QProcess quit;
    launch(quit, {QStringLiteral("--quit")});
    ASSERT_TRUE(quit.waitForFinished(kProgramTimeoutMs));
    ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs)) << output();
    (void)output();
}

} // namespace
