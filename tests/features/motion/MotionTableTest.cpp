// How the views move when what they show changes: for each view and change, the duration and
// the curve of the animation it starts, read off the running animations right after the change.

#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "features/calendar/CalendarFlyout.h"
#include "features/calendar/CalendarRows.h"
#include "features/calendar/CalendarService.h"
#include "features/calendar/CalendarWidget.h"
#include "features/calendar/FakeCalendarStore.h"
#include "features/clipboard/ClipRow.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/clipboard/ClipboardWidget.h"
#include "features/clipboard/FakePasteboard.h"
#include "features/clock/ClockFixtures.h"
#include "features/habits/ActivityGridWidget.h"
#include "features/money/ExpenseCategoryChip.h"
#include "features/money/ExpenseTestSupport.h"
#include "features/money/ExpensesWidget.h"
#include "features/privacy/PrivacySwitch.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/BatteryWidget.h"
#include "features/status/StatusWidget.h"
#include "features/status/SystemFlyoutRows.h"
#include "features/status/WiFiHero.h"
#include "features/status/WiFiMonitor.h"
#include "features/stickies/StickyAddButtons.h"
#include "features/stickies/StickyInkButton.h"
#include "features/stickies/StickyListRow.h"
#include "features/stickies/StickySheet.h"
#include "features/stickies/StickySwatches.h"
#include "features/weather/WeatherWidget.h"
#include "flyout/RollingText.h"
#include "flyout/SymbolReplace.h"
#include "support/FakePowerSources.h"
#include "support/FakeWifiInterface.h"
#include "support/PointerEvents.h"
#include "support/RunningMotions.h"
#include "support/StoreFixtures.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Use it with springMs on the same two numbers: a row gives its duration and its curve separately,
// and a pair that does not belong together would describe no real spring.
QEasingCurve spring(double response, double damping)
{
    return springCurve(response, damping);
}

int springMs(double response, double damping)
{
    return springDurationMs(response, damping);
}

// One view shown in a window of its own, changed by the row's step.
struct Stage {
    // Sources the views read, made before the world so that they outlive its window's views.
    WiFiMonitor wifi{std::make_unique<FakeWifiInterface>()};
    // The watcher is built before the world, so it cannot take the world's clock and gets this one
    // instead.
    FakeClock clipboardClock;
    FakePasteboard pasteboard;
    // Built from the pasteboard and the clock above, so both must stay declared before it: members
    // are initialised in the order of declaration.
    ClipboardWatcher clipboard{pasteboard, clipboardClock.function(), {}};
    ClockWorld world;
    FakeCalendarStore calendars;
    // Takes the world's app and the fake store, and so has to be declared after both.
    CalendarService service{world.app(), calendars, nullptr};
    BatteryMonitor battery{std::make_unique<FakePowerSources>(dischargingBattery(60, 3600))};

    // Puts a view into the world's window, which then owns it, so the steps create views with new
    // and never delete them. The view is brought to at least 200 by 40, so a hint of 120 by 60
    // gives 200 by 60. Pending events are handled before it returns, so that a step makes its
    // change on a view that is already shown. The view comes back with its own type, ready for
    // further calls.
    template <class View>
    View* show(View* view)
    {
        view->setParent(&world.window);
        world.window.show();
        // A widget is hidden by setParent, so it needs a show of its own even though the window is
        // shown already.
        view->show();
        view->resize(view->sizeHint().expandedTo(QSize(200, 40)));
        QCoreApplication::processEvents();
        return view;
    }
    // Static, so that state edits that capture nothing can call it as well.
    static WeatherPlace paris()
    {
        return {.name = "Paris", .region = "Île-de-France", .country = "France", .latitude = 48.85, .longitude = 2.35};
    }
    // Starts the given number of minutes after the world's present time and lasts half an hour.
    // The id serves as the title too, so events made for the same stage need different ids.
    AgendaEvent event(const QString& id, int minutesFromNow)
    {
        AgendaEvent e;
        e.id = id;
        e.title = id;
        e.start = world.app().clock()().toQDateTime().addSecs(60 * minutesFromNow);
        e.end = e.start.addSecs(1800);
        e.calendarID = QStringLiteral("/c/w");
        return e;
    }
};

} // namespace

TEST(MotionTable, EachChangeMovesOnItsCurveForItsTime)
{
    // One view and one change to it. The steps are only stored here and run later, each on a stage
    // of its own. To add a row, show the view through the stage, make the change as the last
    // thing, and return the object to search for animations; then give the duration and the curve
    // expected of it.
    const struct Row {
        const char* view;
        const char* change;
        // Shows the view, makes the change and gives the object whose animations tell.
        std::function<const QObject*(Stage&)> step;
        // Springs take their time from springMs and symbol changes from SymbolReplace; the eased
        // rows give plain milliseconds.
        int milliseconds;
        QEasingCurve curve;
    } rows[] = {
        {"calendar row", "hidden: the check mark is replaced",
         [](Stage& stage) -> const QObject* {
             // Built with its first flag true, so that the call below is a real change from true
             // to false.
             auto* row = stage.show(new CalendarToggleRow({"/c/w", "Work", "", 0x1C79FF}, true, false, {}));
             row->setState(row->calendar(), false, false);
             return row;
         },
         SymbolReplace::durationMs, SymbolReplace::curve()},
        {"calendar section title", "a fifth event: the count rolls up",
         [](Stage& stage) -> const QObject* {
             auto* title = stage.show(new CalendarSectionTitle(QStringLiteral("Today"), 4));
             title->setCount(5);
             return title;
         },
         springMs(0.45, 0.85), spring(0.45, 0.85)},
        {"calendar hero", "a minute on: the lead-in rolls up",
         [](Stage& stage) -> const QObject* {
             auto* hero = stage.show(new CalendarHero);
             // The event stays where it is while now moves on by 60 seconds, so the lead-in goes
             // from 30 minutes to 29 and has something to roll.
             const QList<AgendaEvent> events{stage.event(QStringLiteral("Standup"), 30)};
             const QDateTime now = stage.world.app().clock()().toQDateTime();
             hero->setAgenda(Agenda(events, {}, now), ClockSettings::HourStyle::twentyFour);
             hero->setAgenda(Agenda(events, {}, now.addSecs(60)), ClockSettings::HourStyle::twentyFour);
             return hero;
         },
         springMs(0.45, 0.85), spring(0.45, 0.85)},
        {"calendar card", "a minute on: the lead-in rolls up",
         [](Stage& stage) -> const QObject* {
             // The fake store is filled before the service is told that a flyout is open, so the
             // reading is in place when it is asked for.
             stage.calendars.status = CalendarStore::Access::allowed;
             const QDateTime now = stage.world.app().clock()().toQDateTime();
             stage.calendars.reading.calendars = {{"/c/w", "Work", "", std::nullopt}};
             stage.calendars.reading.events = {
                 {"/c/w/a", "Standup", now.addSecs(1800), now.addSecs(3600), false, "/c/w", {}}};
             // Wanted as if its flyout were open: the card alone on no dock reads nothing.
             stage.service.setFlyoutOpen(true);
             auto* card = stage.show(new CalendarWidget(stage.world.app(), &stage.service, {}));
             // The answer has to come before the tick: the card needs the event, 30 minutes ahead,
             // before a minute passing can change its lead-in.
             stage.calendars.answer();
             stage.world.tick(60);
             return card;
         },
         springMs(0.45, 0.85), spring(0.45, 0.85)},
        {"Wi-Fi hero", "connected: the symbol is replaced",
         [](Stage& stage) -> const QObject* {
             auto* hero = stage.show(new WiFiHero);
             // The first state is the starting point and the second one the change under test: the
             // third flag turns true and the network's name and signal come with it.
             hero->setState({true, true, false, {}, {}, {}});
             hero->setState({true, true, true, QStringLiteral("Home"), -50, {}});
             return hero;
         },
         SymbolReplace::durationMs, SymbolReplace::curve()},
        {"clipboard row", "copied back: the check mark replaces the kind's symbol",
         [](Stage& stage) -> const QObject* {
             const Clip clip(QUuid::createUuid(), QStringLiteral("hello"), stage.world.app().clock()());
             auto* row = stage.show(new ClipRow(clip, {}));
             // The clip is the one the row was built with, so the symbol changes because of the
             // flag and not because of another kind of clip.
             row->setClip(clip, QStringLiteral("now"), true);
             return row;
         },
         SymbolReplace::durationMs, SymbolReplace::curve()},
        {"clipboard row", "hovered: the fill and the forget button ease in",
         [](Stage& stage) -> const QObject* {
             const Clip clip(QUuid::createUuid(), QStringLiteral("hello"), stage.world.app().clock()());
             auto* row = stage.show(new ClipRow(clip, {}));
             // Called directly, without an enter event, so this row covers the animation but not
             // the way the pointer reaches it.
             row->hover(true);
             return row;
         },
         120, easeOutCurve()},
        {"privacy switch", "on: the card springs with it",
         [](Stage& stage) -> const QObject* {
             auto* control = stage.show(new PrivacySwitch);
             // The switch turns on while both looks are the same, which sets this row apart from
             // the next one, where it stays off and just the stored look is another.
             control->setState(true, ScreenShade::frost, ScreenShade::frost);
             return control;
         },
         springMs(0.34, 0.78), spring(0.34, 0.78)},
        {"privacy switch", "another look stored: its symbol is replaced",
         [](Stage& stage) -> const QObject* {
             auto* control = stage.show(new PrivacySwitch);
             control->setState(false, ScreenShade::off, ScreenShade::dark);
             return control;
         },
         SymbolReplace::durationMs, SymbolReplace::curve()},
        {"habits card", "a task done: today's dot takes its new shade",
         [](Stage& stage) -> const QObject* {
             auto* card = stage.show(new ActivityGridWidget(stage.world.app(), {}));
             // The count is written to the app's state under today's key, and the card is not
             // touched, so the row also covers the path from an edit to the card.
             stage.world.edit([&](AppState& state) {
                 state.activityLog.tasksCompleted[stage.world.app().dayKey(0)] = 3;
             });
             return card;
         },
         300, easeInOutCurve()},
        {"ink button", "switched on: the tint eases out",
         [](Stage& stage) -> const QObject* {
             auto* button = stage.show(
                 new StickyInkButton(QStringLiteral("bold"), 20, false, Qt::black, false, QStringLiteral("Bold")));
             button->setActive(true);
             return button;
         },
         150, easeOutCurve()},
        {"paper swatches", "another paper picked: the mark springs over",
         [](Stage& stage) -> const QObject* {
             auto* row = stage.show(new StickySwatches(0, {}, 12, false, Qt::black, true));
             // Moves the mark from swatch 0, picked at construction, to swatch 3; picking 0 again
             // would be no change.
             row->setSelected(3);
             return row;
         },
         springMs(0.3, 0.75), spring(0.3, 0.75)},
        {"paper swatches", "hovered: the swatch springs up",
         [](Stage& stage) -> const QObject* {
             auto* row = stage.show(new StickySwatches(0, {}, 12, false, Qt::black, true));
             const QRect swatch = row->swatchGeometry(4);
             // The event goes to the child widget under the swatch's centre, and its point is in
             // the swatch's own coordinates: one 20 wide gets x 10, wherever it sits in the row.
             // The row is what the step returns, so the animation has to be found from there and
             // not just from the child.
             sendEnter(row->childAt(swatch.center()), QPointF(swatch.width() / 2.0, swatch.height() / 2.0));
             return row;
         },
         springMs(0.26, 0.7), spring(0.26, 0.7)},
        {"sticky sheet", "another paper: the colours ease out",
         [](Stage& stage) -> const QObject* {
             StickyNote sticky;
             sticky.id = QUuid::createUuid();
             sticky.colorIndex = 0;
             auto* sheet = stage.show(new StickySheet(sticky, false, false, {}));
             // The same sticky, id included, is handed over again with another colour index, so
             // the colours are the only thing that differs.
             sticky.colorIndex = 8;
             sheet->setSticky(sticky, false);
             return sheet;
         },
         200, easeOutCurve()},
        {"weather card", "a place chosen: the symbol is replaced",
         [](Stage& stage) -> const QObject* {
             // The card is built before a place is chosen, so choosing one is the change. The row
             // below does it the other way round.
             auto* card = stage.show(new WeatherWidget(stage.world.app(), nullptr, {}));
             stage.world.edit([](AppState& state) { state.weather.place = Stage::paris(); });
             return card;
         },
         SymbolReplace::durationMs, SymbolReplace::curve()},
        {"weather card", "a forecast comes: the temperature rolls up",
         [](Stage& stage) -> const QObject* {
             // The place is set before the card is built. That leaves the forecast as the one
             // change the shown card goes through, and keeps the symbol's change for a new place
             // out of this row.
             stage.world.edit([](AppState& state) { state.weather.place = Stage::paris(); });
             auto* card = stage.show(new WeatherWidget(stage.world.app(), nullptr, {}));
             const Date now = stage.world.app().clock()();
             stage.world.edit([&](AppState& state) {
                 // The report is for the chosen place and fetched at the world's present time, so
                 // it is neither for somewhere else nor old.
                 state.weatherReport = WeatherReport{.place = Stage::paris(),
                                                     .fetched = now,
                                                     .utcOffset = 3600,
                                                     .now = {.celsius = 21.5, .feelsLikeCelsius = 21.5, .code = 0,
                                                             .isDay = true}};
             });
             return card;
         },
         springMs(0.45, 0.85), spring(0.45, 0.85)},
        {"sticky tile", "hovered: it grows, easing out",
         [](Stage& stage) -> const QObject* {
             StickyNote sticky;
             sticky.id = QUuid::createUuid();
             auto* tile = stage.show(new StickyListRow(sticky, false, false, 90, {}));
             // Hovering and selecting a tile move differently: this one eases for 150
             // milliseconds, while the selection in the next row runs on a spring.
             sendEnter(tile, QPointF(10, 10));
             return tile;
         },
         150, easeOutCurve()},
        {"sticky tile", "selected: it springs to full size",
         [](Stage& stage) -> const QObject* {
             StickyNote sticky;
             sticky.id = QUuid::createUuid();
             auto* tile = stage.show(new StickyListRow(sticky, false, false, 90, {}));
             // Repeats the sticky and the size of 90 from the constructor and turns just the first
             // flag on, so that selection alone causes the motion.
             tile->setInputs(sticky, true, false, 90);
             return tile;
         },
         springMs(0.3, 0.8), spring(0.3, 0.8)},
        {"empty sticky sheet", "hovered: it deepens and grows on a spring",
         [](Stage& stage) -> const QObject* {
             auto* sheet = stage.show(new StickyEmptySheet);
             sendEnter(sheet, QPointF(20, 20));
             return sheet;
         },
         springMs(0.3, 0.8), spring(0.3, 0.8)},
        {"new sticky button", "hovered: the fill and the ink ease out",
         [](Stage& stage) -> const QObject* {
             auto* button = stage.show(new StickyNewButton);
             sendEnter(button, QPointF(10, 10));
             return button;
         },
         150, easeOutCurve()},
        {"battery card", "hovered on the dark look: the stack eases over to light ink",
         [](Stage& stage) -> const QObject* {
             // Set on the window before the card is made, so that the second call is a change of
             // look for a card already on show.
             ViewEnvironment::setDockTheme(&stage.world.window, DockTheme::dark);
             auto* card = stage.show(new BatteryWidget(stage.world.app(), stage.battery, nullptr, {}));
             // Dark ink from the backdrop is not at hand here: the look's change stands in.
             ViewEnvironment::setDockTheme(&stage.world.window, DockTheme::light);
             return card;
         },
         300, easeOutCurve()},
        {"battery card", "hovered: the hover fill eases in",
         [](Stage& stage) -> const QObject* {
             auto* card = stage.show(new BatteryWidget(stage.world.app(), stage.battery, nullptr, {}));
             // Hover comes in here as a pointer event, while the status card below is told by
             // setHovered; both are held to the same 180 milliseconds and curve.
             sendEnter(card, QPointF(20, 20));
             return card;
         },
         180, easeOutCurve()},
        {"status card", "hovered: the hover fill eases in",
         [](Stage& stage) -> const QObject* {
             auto* card = stage.show(new StatusWidget(stage.world.app(), stage.battery, stage.wifi, nullptr, {}));
             card->setHovered(true);
             return card;
         },
         180, easeOutCurve()},
        {"status card", "the Wi-Fi option off: the capsule eases into the ring",
         [](Stage& stage) -> const QObject* {
             auto* card = stage.show(new StatusWidget(stage.world.app(), stage.battery, stage.wifi, nullptr, {}));
             // The option is changed in the app's state, so the card has to notice it by itself.
             stage.world.edit([](AppState& state) { state.status.showsWiFi = false; });
             return card;
         },
         340, easeInOutCurve()},
        {"System flyout's processor row", "a new share: the percentage rolls",
         [](Stage& stage) -> const QObject* {
             auto* hero = stage.show(new SystemCPUHero({}));
             SystemReading reading;
             reading.cpu = 0.1;
             // This reading sets the starting share and passes false as the second argument; the
             // next one leaves that argument at its default. The roll under test is the one from
             // 0.1 to 0.4.
             hero->setReading(reading, false);
             reading.cpu = 0.4;
             hero->setReading(reading);
             return hero;
         },
         400, easeOutCurve()},
        {"System flyout's memory row", "a new reading: the bar's parts move",
         [](Stage& stage) -> const QObject* {
             auto* row = stage.show(new SystemMemoryRow);
             // Only the app part grows, from 6 to 9, while the other parts and the total of 16
             // stay. The parts together go from 9 to 12 of 16.
             row->setMemory(MemoryReading{.app = 6, .wired = 2, .compressed = 1, .total = 16});
             row->setMemory(MemoryReading{.app = 9, .wired = 2, .compressed = 1, .total = 16});
             return row;
         },
         1200, easeInOutCurve()},
        {"expenses card", "a spending today: the figure rolls",
         [](Stage& stage) -> const QObject* {
             auto* card = stage.show(new ExpensesWidget(stage.world.app(), {}));
             const Date now = stage.world.app().clock()();
             // Dated at the world's present time, so that it counts as spent today; an older date
             // could leave today's figure as it was.
             stage.world.edit([&](AppState& state) { state.expenseLog.push_back(spending("12", now)); });
             return card;
         },
         350, easeOutCurve()},
        {"expense category chip", "chosen: the accent fill eases in",
         [](Stage& stage) -> const QObject* {
             auto* chip = stage.show(new ExpenseCategoryChip(ExpenseCategory::food));
             chip->setSelected(true);
             return chip;
         },
         150, easeOutCurve()},
        {"clipboard card", "another paper: the colours ease out",
         [](Stage& stage) -> const QObject* {
             auto* card = stage.show(new ClipboardWidget(stage.world.app(), stage.clipboard, {}));
             // The card reads its clips from the watcher but its paper from the app's state, so
             // the edit goes to the state.
             stage.world.edit([](AppState& state) { state.clipboard.paperIndex = 2; });
             return card;
         },
         220, easeOutCurve()},
    };
    for (const Row& row : rows) {
        // Names the view and the change in a failure, as the checks below are the same for all
        // rows.
        SCOPED_TRACE(std::string(row.view) + ": " + row.change);
        // A new stage for each row, so that no animation or state edit from an earlier row can
        // make a later one pass. It lives to the end of the loop's body, and with it the view that
        // the step returns.
        Stage stage;
        const QObject* watched = row.step(stage);
        // A null here ends the whole test, and the rows after it are not run.
        ASSERT_NE(watched, nullptr);
        // Read straight after the step, without handling events or waiting in between: the
        // shortest motion here takes 120 milliseconds and would be gone after a pause.
        const std::vector<Motion> motions = runningMotions(watched);
        // A change may start several animations, so the row asks for one that has both the
        // duration and the curve. On failure the count tells whether nothing moved or something
        // moved differently.
        EXPECT_TRUE(hasMotion(motions, row.milliseconds, row.curve)) << motions.size() << " running";
    }
}
