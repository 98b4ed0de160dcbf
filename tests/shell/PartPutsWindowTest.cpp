// The frames the moving parts put in one wake-up of the frame clock go to the X server together,
// after its last step: by the time the program goes to sleep, the server shows each part put as
// the window's pixels have it. A frame held back past that stays off the screen until the
// program next happens to send something.
//
// Runs in a child on an X server of its own with openbox (see support/PrivateDisplay.h).

#include "dock/AnimationClock.h"
#include "dock/CardPartLayer.h"
#include "dock/DockCardStack.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/DockView.h"
#include "dock/FrameClock.h"
#include "features/focus/FocusWidget.h"
#include "features/hydration/HydrationWidget.h"
#include "settings/SettingsWindowController.h"
#include "shell/DockWindowController.h"
#include "support/PrivateDisplay.h"
#include "support/ServerPixels.h"
#include "support/StoreFixtures.h"
#include "support/TaskStore.h"

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace pellorin {
namespace {

constexpr auto kPartPutsChildVariable = "PELLORIN_PART_PUTS_WINDOW_CHILD";

TEST(PartPutsWindow, TheFramesOfAWakeUpReachTheServerBeforeTheProgramSleeps)
{
    if (const QString missing = test::missingProgram(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    test::runInPrivateDisplay(kPartPutsChildVariable, "PartPutsWindowChild");
}

class PartPutsWindowChild : public test::WindowManagedTest {
public:
    void TestBody() override;
};

const bool partPutsChildRegistered =
    test::registerChildTest<PartPutsWindowChild>(kPartPutsChildVariable, "PartPutsWindowChild", __FILE__, __LINE__);

// The dock with both parts that move at rest: the water, and a focus task's title far wider than
// its card.
AppState movingDock()
{
    AppState s = test::withCards({DockCard::clock, DockCard::focus, DockCard::hydration});
    FocusTask task = test::makeTask(QStringLiteral("Write the quarterly report for the board and send it round"),
                                    std::nullopt);
    s.focusTaskID = task.id;
    s.tasks = {task};
    s.hydration.intervalMinutes = 45;
    s.hydrationTimer.interval = 2700;
    s.hydrationTimer.dueDate = test::localDate(2026, 3, 1).addingSeconds(2400);
    return s;
}

// The part's device pixels in its window.
QRect devicePixels(const QWidget& part)
{
    const qreal ratio = part.devicePixelRatioF();
    return QRectF(QPointF(part.mapTo(part.window(), QPoint())) * ratio, QSizeF(part.size()) * ratio).toAlignedRect();
}

// Whether the two pictures have the same colours (the server gives no alpha on a window 24 bits
// deep).
bool sameColours(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (((a.pixel(x, y) ^ b.pixel(x, y)) & 0xFFFFFF) != 0)
                return false;
    return true;
}

void PartPutsWindowChild::TestBody()
{
    AnimationClock::install();
    test::StoreHarness harness(movingDock());
    SettingsWindowController settings(*harness.store);
    DockWindowController dock(*harness.store, settings);
    dock.setPointerSource([] { return QPointF(-500, -500); });
    dock.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock.panel()));
    const DockCardStack& stack = dock.rootView().dockView().stack();
    CardPartLayer& water = static_cast<HydrationWidget*>(stack.cardView(DockCard::hydration))->waterLayer();
    CardPartLayer& title = static_cast<FocusWidget*>(stack.cardView(DockCard::focus))->titleLayer();
    QWidget& window = dock.panel();
    QBackingStore* store = window.backingStore();
    ASSERT_NE(store, nullptr);
    const auto id = static_cast<quint32>(window.winId());
    const test::ServerPixels server;
    ASSERT_TRUE(server.usable());

    // The water moves with the store's clock: on as time goes.
    QTimer time;
    QObject::connect(&time, &QTimer::timeout, [&] { harness.clock.advance(0.04); });
    time.start(40);

    struct Part {
        CardPartLayer* layer;
        int put;
        QImage held;
    };
    std::vector<Part> parts{{&water, water.framesPut(), {}}, {&title, title.framesPut(), {}}};
    qint64 wakeUps = FrameClock::wakeUps();
    int checked = 0;
    int bothPut = 0;
    int moved = 0;
    int notShown = 0;
    QEventLoop loop;
    // Right before the program sleeps after a wake-up that put frames: without spinning the
    // program's events (which could send what it holds back), the server comes to show each part
    // put as the window holds it.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (FrameClock::wakeUps() == wakeUps)
            return;
        wakeUps = FrameClock::wakeUps();
        int putNow = 0;
        for (Part& part : parts) {
            if (part.layer->framesPut() == part.put)
                continue;
            part.put = part.layer->framesPut();
            ++putNow;
            const auto* pixels = static_cast<const QImage*>(store->paintDevice());
            const QRect rect = devicePixels(*part.layer);
            const QImage held = pixels->copy(rect);
            if (!part.held.isNull() && !sameColours(held, part.held))
                ++moved;
            part.held = held;
            QImage shown = server.pixels(id, rect);
            const QDeadlineTimer deadline(5000);
            while (!sameColours(shown, held) && !deadline.hasExpired())
                shown = server.pixels(id, rect);
            if (!sameColours(shown, held))
                ++notShown;
        }
        if (putNow == 0)
            return;
        ++checked;
        if (putNow == 2)
            ++bothPut;
        if ((checked >= 40 && bothPut >= 3) || notShown > 0)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_EQ(notShown, 0) << "of " << checked << " wake-ups that put frames";
    EXPECT_GE(checked, 40);
    EXPECT_GE(bothPut, 3) << "too few wake-ups put both parts";
    EXPECT_GE(moved, 20) << "too few frames put changed the part: a frame held back would go unseen";
}

} // namespace
} // namespace pellorin
