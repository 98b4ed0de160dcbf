#include "dock/CardPartLayer.h"
#include "dock/DockPanel.h"
#include "features/status/SystemMonitor.h"
#include "settings/SettingsWindowController.h"
#include "shell/DockWindowController.h"
#include "support/AnimationRest.h"
#include "support/StoreFixtures.h"
#include "support/TaskStore.h"
#include "support/WaitPast.h"

#include <QApplication>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pellorin {
namespace {

// The widgets of one window that are painted or laid out, by class, apart from the layers of
// the parts that move at rest (the water and the countdown's figures paint through theirs).
class WindowWork : public QObject {
public:
    explicit WindowWork(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~WindowWork() override { qApp->removeEventFilter(this); }

    std::string painted() const { return list(painted_); }
    std::string laidOut() const { return list(laidOut_); }
    void clear()
    {
        painted_.clear();
        laidOut_.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Paint && type != QEvent::LayoutRequest && type != QEvent::Resize)
            || !watched->isWidgetType() || qobject_cast<CardPartLayer*>(watched))
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != window_)
            return false;
        ++(type == QEvent::Paint ? painted_ : laidOut_)[widget->metaObject()->className()];
        return false;
    }

private:
    static std::string list(const std::map<std::string, int>& counts)
    {
        std::string text;
        for (const auto& [name, count] : counts)
            text += name + " x" + std::to_string(count) + " ";
        return text;
    }

    QWidget* window_;
    std::map<std::string, int> painted_;
    std::map<std::string, int> laidOut_;
};

// Every card on the dock, in a state where a second going by changes nothing any card shows
// but the hydration countdown: the analog clock without its second hand, no timer running, a
// short focus title, the System card's reading standing still. The clock stands early in a
// minute.
AppState everyCard()
{
    AppState state = AppState::defaultState(test::localDate(2026, 3, 1));
    state.appearance.hiddenCards.clear();
    FocusTask task = test::makeTask(QStringLiteral("Write"), std::nullopt);
    state.focusTaskID = task.id;
    state.tasks = {task};
    state.analogClock.showsSecondHand = false;
    state.hydrationTimer.dueDate = test::localDate(2026, 3, 1, 12, 0, 5).addingSeconds(3600);
    return state;
}

TEST(IdleTickTest, ASecondThatChangesNothingShownPaintsAndLaysOutNothing)
{
    test::StoreHarness harness(everyCard(), test::localDate(2026, 3, 1, 12, 0, 5));
    SettingsWindowController settings(*harness.store);
    DockWindowController dock(*harness.store, settings);
    AnimationClock::install();
    dock.setPointerSource([] { return QPointF(-500, -500); });
    dock.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock.panel()));
    // The System card shows the reading it has; no new sample comes.
    SystemMonitor::shared().stop();

    const test::StillAnimations still;
    const auto second = [&] {
        harness.clock.advance(1);
        harness.store->tick();
        still.advance(1000);
        QCoreApplication::sendPostedEvents();
        test::waitPast(60);
    };
    // The first seconds after the start may still draw what the start left.
    second();
    ASSERT_TRUE(still.settle());
    test::waitPast(100);

    WindowWork work(&dock.panel());
    for (int i = 0; i < 5; ++i) {
        second();
        EXPECT_EQ(work.painted(), "") << "second " << i;
        EXPECT_EQ(work.laidOut(), "") << "second " << i;
        work.clear();
    }
}

} // namespace
} // namespace pellorin
