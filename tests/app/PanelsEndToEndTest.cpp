// The panels of the built program on small screens, without and with a compositor: the
// expenses flyout with a full day and its month picker stand wholly on the screen (the
// flyout's body scrolls), and no window of the program shows black, or anything else than what
// is below it, around the body it paints (the flyout's margins, the hydration callout's box,
// the dock's margins, the picker's corners).
//
// Each screen size and compositor runs in a child on an X server of its own.

#include "ProgramChild.h"

#include "features/money/model/Expense.h"
#include "platform/X11Window.h"
#include "support/StoreFixtures.h"

#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kPanelsChildVariable = "PELLORIN_PANELS_END_TO_END_CHILD";
constexpr auto kCompositorVariable = "PELLORIN_PANELS_END_TO_END_COMPOSITOR";
const QColor kDesktopColour(40, 160, 60);

void runPanelsChild(QSize screen, bool compositor)
{
    if (compositor && QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty())
        GTEST_SKIP() << "picom is not installed";
    qputenv(kCompositorVariable, compositor ? "1" : "0");
    runProgramChild(kPanelsChildVariable, "PanelsEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")}, screen);
    qunsetenv(kCompositorVariable);
}

TEST(PanelsEndToEndTest, StayOnASmallScreenWithoutACompositor)
{
    runPanelsChild(QSize(1366, 768), false);
}

TEST(PanelsEndToEndTest, StayOnASmallScreenWithACompositor)
{
    runPanelsChild(QSize(1366, 768), true);
}

TEST(PanelsEndToEndTest, StayOnAWideScreenWithoutACompositor)
{
    runPanelsChild(QSize(1440, 900), false);
}

TEST(PanelsEndToEndTest, StayOnAWideScreenWithACompositor)
{
    runPanelsChild(QSize(1440, 900), true);
}

// The desktop: one colour over the whole screen, under every panel.
class Desktop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kDesktopColour); }
};

class PanelsEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    void TearDown() override
    {
        ProgramChild::TearDown();
        stopProcess(compositor);
    }

    static QColor colourAt(QPoint at)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
    }

    static bool isDesktop(const QColor& colour)
    {
        return std::abs(colour.red() - kDesktopColour.red()) < 12 &&
               std::abs(colour.green() - kDesktopColour.green()) < 12 &&
               std::abs(colour.blue() - kDesktopColour.blue()) < 12;
    }

    // The corners of each of the program's windows (outside any rounded body) show the desktop,
    // where no other window of the program (the dock beside a callout, a flyout over it) stands.
    void expectCornersShowTheDesktop(const char* when)
    {
        std::vector<std::pair<QString, QRect>> frames;
        for (const QString& id : visibleWindows()) {
            if (const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt()))
                frames.emplace_back(id, *frame);
        }
        const auto underAnother = [&](const QString& id, QPoint point) {
            return std::any_of(frames.begin(), frames.end(),
                               [&](const auto& other) { return other.first != id && other.second.contains(point); });
        };
        for (const auto& [id, frame] : frames) {
            if (frame.width() < 8 || frame.height() < 8)
                continue;
            const QRect onScreen = frame.intersected(QGuiApplication::primaryScreen()->geometry());
            for (const QPoint corner : {onScreen.topLeft() + QPoint(2, 2), onScreen.topRight() + QPoint(-2, 2),
                                        onScreen.bottomLeft() + QPoint(2, -2), onScreen.bottomRight() + QPoint(-2, -2)}) {
                if (!frame.contains(corner) || underAnother(id, corner))
                    continue;
                EXPECT_TRUE(QTest::qWaitFor([&] { return isDesktop(colourAt(corner)); }, 5000))
                    << when << ": window " << id.toStdString() << " at " << corner.x() << "," << corner.y()
                    << " shows " << colourAt(corner).name().toStdString() << " over the desktop";
            }
        }
    }

    Desktop desktop;
    QProcess compositor;
};

const bool panelsChildRegistered =
    registerChildTest<PanelsEndToEndChild>(kPanelsChildVariable, "PanelsEndToEndChild", __FILE__, __LINE__);

void PanelsEndToEndChild::TestBody()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    desktop.setGeometry(screen);
    desktop.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isDesktop(colourAt(screen.center())); }, kProgramTimeoutMs));
    if (qEnvironmentVariable(kCompositorVariable) == QStringLiteral("1")) {
        compositor.start(QStringLiteral("picom"), {QStringLiteral("--config"), QStringLiteral("/dev/null"),
                                                   QStringLiteral("--backend"), QStringLiteral("xrender")});
        ASSERT_TRUE(QTest::qWaitFor([] { return X11Window::compositorPresent(); }, kProgramTimeoutMs));
        // The selection comes before the first composited frame.
        ASSERT_TRUE(compositorComposites(kProgramTimeoutMs)) << "picom does not composite";
    }

    // Expenses with a full day, and a drink due: the hydration callout is up.
    AppState state = withCards({DockCard::expenses, DockCard::hydration, DockCard::habits});
    state.expenseLog.clear();
    for (const char* amount : {"12.5", "3", "48", "7.25", "19", "5"}) {
        Expense expense;
        expense.id = QUuid::createUuid();
        expense.amount = *Decimal::fromText(amount);
        expense.note = QStringLiteral("Entry %1").arg(QLatin1String(amount));
        expense.date = Date::now();
        state.expenseLog.push_back(expense);
    }
    state.hydrationTimer.dueDate = localDate(2020, 1, 1);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleWindows().size() >= 2; }, kProgramTimeoutMs)) << output();
    expectCornersShowTheDesktop("the dock and its callout");

    QDBusMessage hook = QDBusMessage::createSignal(QStringLiteral("/app/pellorin/Pellorin"),
                                                   QStringLiteral("app.pellorin.Pellorin"),
                                                   QStringLiteral("PellorinOpenFlyout"));
    hook << QStringLiteral("expenses");
    ASSERT_TRUE(test.send(hook));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastFlyout().has_value(); }, kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    // Wholly inside the available area: the header above and the budget's controls below.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    std::optional<QRectF> content;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (content = flyoutContent()).has_value(); }, kProgramTimeoutMs));
    EXPECT_TRUE(QRectF(available).contains(*content))
        << content->x() << "," << content->y() << " " << content->width() << "x" << content->height() << " on "
        << available.width() << "x" << available.height();
    EXPECT_TRUE(QRectF(available).contains(*lastFlyout()));
    expectCornersShowTheDesktop("the expenses flyout");
    // Readable over the desktop: its body shows the look's neutral colours, nothing of the
    // green behind it (a compositor here blurs nothing).
    flyoutAtRest();
    const QPoint body(qRound(content->center().x()), qRound(content->top()) + 4);
    const auto neutral = [&] {
        const QColor colour = colourAt(body);
        return std::abs(colour.green() - colour.red()) < 12;
    };
    EXPECT_TRUE(QTest::qWaitFor(neutral, 5000))
        << "the flyout's body at " << body.x() << "," << body.y() << " shows " << colourAt(body).name().toStdString();

    // The month picker, opened from the date button just right of the day-before chevron,
    // stands wholly inside the available area and shows nothing but its body over the desktop.
    const std::optional<QRectF> dayBefore = placedInFlyout(QStringLiteral("expenses day before"));
    ASSERT_TRUE(dayBefore) << debugLog().toStdString();
    const QStringList withoutPicker = visibleWindows();
    click(QPointF(dayBefore->right() + 18, dayBefore->center().y()));
    std::optional<QRect> picker;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A new window of a calendar's size (not a tooltip).
            for (const QString& id : visibleWindows()) {
                const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt());
                if (!withoutPicker.contains(id) && frame && frame->width() > 100 && frame->height() > 100)
                    picker = frame;
            }
            return picker.has_value();
        },
        kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    EXPECT_TRUE(available.contains(*picker))
        << picker->x() << "," << picker->y() << " " << picker->width() << "x" << picker->height() << " on "
        << available.width() << "x" << available.height();
    expectCornersShowTheDesktop("the month picker");
}

} // namespace
