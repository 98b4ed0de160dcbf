// Every card of a long dock on a small screen, worked in the built program: with all seventeen
// cards on a 1366x768 screen the dock and every card stand wholly on the screen, a click on the
// first, the last and one between opens its flyout with the arrow at that card, and so does
// "--open-flyout"; dragged off onto the settings handle until five are left, the cards take the
// stored size again, which the long dock never changed.

#include "DesktopBackdrop.h"
#include "ProgramChild.h"

#include "support/StoreFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kLongDockChildVariable = "PELLORIN_LONG_DOCK_END_TO_END_CHILD";
const QSize kSmallScreen(1366, 768);
constexpr double kStoredScale = 0.375;

TEST(LongDockEndToEndTest, EveryCardOfALongDockLiesOnASmallScreenAndOpensItsFlyout)
{
    runProgramChild(kLongDockChildVariable, "LongDockEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")},
                    kSmallScreen, 480000);
}

class LongDockEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    QRect screen() const { return QRect(QPoint(0, 0), kSmallScreen); }

    // The scale the dock was last laid out at, as the program says.
    double scaleInUse() const
    {
        const QRegularExpression pattern(QStringLiteral("dock scale=([0-9.]+) stored="));
        double scale = 0;
        auto matches = pattern.globalMatch(debugLog());
        while (matches.hasNext())
            scale = matches.next().captured(1).toDouble();
        return scale;
    }

    // The dock's panel standing at rest where the program placed it.
    QRect dockPanel()
    {
        waitForDockAtRest();
        return loggedRect(QStringLiteral("dock placed frame=")).value_or(QRectF()).toRect();
    }

    // The card `kind` as the program placed it.
    QRectF card(const QString& kind) const
    {
        return loggedRect(QStringLiteral("dock card %1 at=").arg(kind)).value_or(QRectF());
    }

    // Where the arrow of the flyout whose content stands at `content` points, the dock being on
    // the left: the middle of the rows where the bubble reaches out to its content's edge nearest
    // the dock, read off the screen. None when no arrow shows there.
    static std::optional<double> arrowTip(const QRect& content)
    {
        const QRect column(content.left() + 3, content.top(), 1, content.height());
        const QImage picture = shot(column).convertToFormat(QImage::Format_RGB32);
        int first = -1;
        int last = -1;
        for (int y = 0; y < picture.height(); ++y) {
            if (apartFromTheDesktop(picture.pixel(0, y)) < 60)
                continue;
            if (first < 0)
                first = y;
            last = y;
        }
        if (first < 0)
            return std::nullopt;
        return column.top() + (first + last + 1) / 2.0;
    }

    // Clicks the card `kind` at `down` of its length with `button` (1 left, 3 right), waits for
    // its flyout to stand at rest and checks that its arrow points at the card.
    void expectFlyoutAtCard(const QString& kind, double down = 0.5, int button = 1)
    {
        SCOPED_TRACE(kind.toStdString());
        const QRectF at = card(kind);
        ASSERT_FALSE(at.isEmpty()) << "the dock did not place the card";
        const qsizetype shown = debugLog().count(QStringLiteral("flyout show frame="));
        const QPointF point(at.center().x(), at.top() + at.height() * down);
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(qRound(point.x())),
                             QString::number(qRound(point.y())), QStringLiteral("click"), QString::number(button)}));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QString log = debugLog();
                return log.contains(QStringLiteral("toggleFlyout ") + kind + QLatin1Char(' '))
                    && log.count(QStringLiteral("flyout show frame=")) > shown;
            },
            kProgramTimeoutMs))
            << debugLog().toStdString();
        expectArrowAt(at.center().y());
    }

    // The flyout shown last, at rest, points its arrow at `y`.
    void expectArrowAt(double y)
    {
        const QRect panel = flyoutAtRest();
        ASSERT_FALSE(panel.isEmpty());
        const QRect content = panel.marginsRemoved(loggedFlyoutMargins());
        std::optional<double> tip;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (tip = arrowTip(content)) && std::abs(*tip - y) <= 3; }, kProgramTimeoutMs))
            << "the arrow points at " << (tip ? *tip : -1) << ", the card's middle is at " << y;
    }

    // Drags the card `kind` onto the settings handle and lets go, and waits until it has left
    // the dock and the dock stands at rest again.
    void dragOffTheDock(const QString& kind)
    {
        SCOPED_TRACE(kind.toStdString());
        const QRect panel = dockPanel();
        const QRectF from = card(kind);
        ASSERT_FALSE(from.isEmpty());
        const double s = scaleInUse();
        // The handle is the last 117 points of the dock, below the column.
        const QRectF dock = QRectF(panel).adjusted(40, 40, -40, -110);
        const QPointF handle(dock.center().x(), dock.bottom() - 117 * s / 2);
        const QPoint start(qRound(from.center().x()), qRound(from.center().y()));
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y()),
                             QStringLiteral("mousedown"), QStringLiteral("1")}));
        constexpr int kSteps = 12;
        for (int step = 1; step <= kSteps; ++step) {
            const QPointF p = QPointF(start) + (handle - QPointF(start)) * step / kSteps;
            ASSERT_TRUE(xdotool(
                {QStringLiteral("mousemove"), QString::number(qRound(p.x())), QString::number(qRound(p.y()))}));
        }
        ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        const QString placedBefore = QStringLiteral("dock placed frame=");
        const qsizetype before = debugLog().count(placedBefore);
        const DockCard removed = *enumFromRaw<DockCard>(kind.toStdString());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<AppState> saved = savedState();
                return saved && saved->appearance.hiddenCards.count(removed) == 1;
            },
            kProgramTimeoutMs))
            << "the card did not leave the dock: " << debugLog().toStdString();
        // Laid out again without it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(placedBefore) > before; }, kProgramTimeoutMs));
        const bool atRest = QTest::qWaitFor(
            [&] {
                const std::optional<QRectF> placed = loggedRect(placedBefore);
                return placed && windowAtRest(placed->toRect());
            },
            kProgramTimeoutMs);
        if (!atRest) {
            std::string windows;
            for (const QString& id : visibleWindows()) {
                if (const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt()))
                    windows += " (" + std::to_string(frame->x()) + ", " + std::to_string(frame->y()) + ", "
                        + std::to_string(frame->width()) + ", " + std::to_string(frame->height()) + ")";
            }
            FAIL() << "the dock is not at rest where placed; windows:" << windows;
        }
    }

    Desktop desktop;
};

const bool longDockChildRegistered =
    registerChildTest<LongDockEndToEndChild>(kLongDockChildVariable, "LongDockEndToEndChild", __FILE__, __LINE__);

void LongDockEndToEndChild::TestBody()
{
    desktop.setGeometry(screen());
    desktop.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return apartFromTheDesktop(shot(QRect(screen().center(), QSize(1, 1))).pixel(0, 0)) < 10; },
        kProgramTimeoutMs));

    // Every card on the dock, in a light look (its flyouts stand out from the green desktop),
    // and no drink due.
    AppState state;
    state.appearance.hiddenCards.clear();
    state.appearance.theme = ThemeChoice::light;
    state.hydrationTimer.dueDate = localDate(2099, 1, 1);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());

    // The dock's window with its margins lies within the screen's height, the dock centred, at a
    // smaller scale than the stored one but no smaller than it must: a thousandth more and its
    // margin of 110 below would reach past the screen.
    const QRect panel = dockPanel();
    const double s = scaleInUse();
    EXPECT_GT(s, 0);
    EXPECT_LT(s, kStoredScale);
    EXPECT_TRUE(panel.top() >= 0 && panel.top() + panel.height() <= kSmallScreen.height())
        << "the dock's window stands at " << panel.y() << ", " << panel.height() << " high";
    const QRect dock = panel.adjusted(40, 40, -40, -110);
    EXPECT_NEAR(dock.center().y(), screen().center().y(), 1);
    EXPECT_GT(dock.height() * (s + 0.001) / s + 220, kSmallScreen.height());

    // Every card lies on the screen and on the dock, each below the one before it.
    std::vector<std::pair<QString, QRectF>> placed;
    for (const DockCard kind : allCases<DockCard>()) {
        const QString name = QString::fromLatin1(rawValue(kind).data());
        const QRectF at = card(name);
        EXPECT_TRUE(!at.isEmpty() && QRectF(dock).contains(at) && QRectF(screen()).contains(at))
            << name.toStdString() << " at " << at.y() << ", " << at.height() << " long";
        placed.emplace_back(name, at);
    }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second.top() < b.second.top(); });
    for (std::size_t i = 1; i < placed.size(); ++i) {
        EXPECT_GE(placed[i].second.top(), placed[i - 1].second.bottom())
            << placed[i].first.toStdString() << " overlaps " << placed[i - 1].first.toStdString();
    }

    // The first card, the last and one in between open their flyouts with the arrow at them. The
    // focus card's badge takes its own clicks; the privacy card is all switch, and opens its
    // flyout with a right click.
    expectFlyoutAtCard(QStringLiteral("focus"), 300 / 324.674);
    expectFlyoutAtCard(QStringLiteral("privacy"), 0.5, 3);
    expectFlyoutAtCard(placed.back().first);
    EXPECT_EQ(debugLog().count(QStringLiteral("toggleFlyout ")), 3);

    // A later launch asks for the focus flyout: its arrow points at the focus card on the screen.
    const qsizetype shown = debugLog().count(QStringLiteral("flyout show frame="));
    QProcess second;
    launch(second, {QStringLiteral("--open-flyout=focus")});
    ASSERT_TRUE(second.waitForFinished(kProgramTimeoutMs)) << second.readAll().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debugLog().count(QStringLiteral("flyout show frame=")) > shown; }, kProgramTimeoutMs))
        << debugLog().toStdString();
    expectArrowAt(card(QStringLiteral("focus")).center().y());
    // A click on its card closes it.
    const QString closed = QStringLiteral("flyout dismiss reason=programmatic");
    const qsizetype closedBefore = debugLog().count(closed);
    const QRectF focus = card(QStringLiteral("focus"));
    click(QPointF(focus.center().x(), focus.top() + focus.height() * 300 / 324.674));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(closed) > closedBefore; }, kProgramTimeoutMs));

    // Dragged off the dock onto the handle, card by card from the bottom, until five are left:
    // the dock grows back to the stored scale, at the size five cards take at it.
    for (const char* kind : {"clipboard", "expenses", "assets", "stickies", "habits", "system", "worldClock",
                             "calendar", "weather", "status", "battery", "analogClock"})
        ASSERT_NO_FATAL_FAILURE(dragOffTheDock(QString::fromLatin1(kind)));
    EXPECT_DOUBLE_EQ(scaleInUse(), kStoredScale);
    const double column = (324.674 + 132 + 190.674 + 177 + 84.674 + 4 * 10 + 22) * kStoredScale;
    const QSize five(int(std::ceil((190.674 + 22) * kStoredScale)),
                     int(std::ceil(column + (18 + 117) * kStoredScale)));
    EXPECT_EQ(dockPanel().size(), five + QSize(80, 150));
    expectFlyoutAtCard(QStringLiteral("notes"));
    const std::optional<AppState> saved = savedState();
    ASSERT_TRUE(saved.has_value());
    EXPECT_DOUBLE_EQ(saved->appearance.dockScale, kStoredScale) << "the stored scale changed";
}

} // namespace
