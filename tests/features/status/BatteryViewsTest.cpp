/*
 * Checks the battery card and its flyout, from the colour and width rules to the widgets that
 * follow live data. Data comes in two ways: readings pushed into the fake power sources reach the
 * widgets through the BatteryMonitor, while logged samples and settings reach them through the
 * store. Rig holds both and has to be made before the widgets, which are handed its store and
 * monitor by reference. The static rules are tested without a rig.
 */
#include "dock/AccentColors.h"
#include "dock/ViewEnvironment.h"
#include "features/status/BatteryDetails.h"
#include "features/status/BatteryFactRow.h"
#include "features/status/BatteryFlyout.h"
#include "features/status/BatteryGlyph.h"
#include "features/status/BatteryHistory.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/BatteryWidget.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/MinutesStepper.h"
#include "support/AnimationRest.h"
#include "support/CardAtRest.h"
#include "support/FakePowerSources.h"
#include "support/PaintRecorder.h"
#include "support/StoreFixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace pellorin;
using test::FakePowerSources;
using test::StoreHarness;

namespace {

// onBattery is worked out from state so that the two can't contradict each other. The time left is
// 2700 s, or 45 minutes, until a test changes it.
PowerSupplyReading battery(double percentage, std::uint32_t state = PowerSupplyReading::discharging)
{
    PowerSupplyReading reading = test::dischargingBattery(percentage, 2700);
    reading.state = state;
    reading.onBattery = state == PowerSupplyReading::discharging;
    return reading;
}

// A store and a monitor over power sources the test sets.
struct Rig {
    explicit Rig(std::optional<PowerSupplyReading> reading = battery(55))
    {
        auto owned = std::make_unique<FakePowerSources>(reading);
        sources = owned.get();
        monitor = std::make_unique<BatteryMonitor>(std::move(owned));
    }
    void setLog(std::vector<std::pair<double, std::int64_t>> samples)
    {
        // Changes a copy of the whole state and sets it back in one go, so the other settings are
        // kept and the old log is replaced, not added to.
        AppState state = harness.store->state();
        state.batteryLog.samples.clear();
        // Samples are dated back from the store's own clock, which their age is measured against
        // later.
        const Date now = harness.store->clock()();
        for (const auto& [hoursAgo, percentage] : samples)
            state.batteryLog.samples.push_back({now.addingSeconds(-hoursAgo * 3600), percentage, false});
        harness.store->setState(state);
    }

    StoreHarness harness;
    FakePowerSources* sources = nullptr;
    std::unique_ptr<BatteryMonitor> monitor;
};

} // namespace

TEST(BatteryGlyph, BarWidthColoursAndFigures)
{
    // 1.5 wide for each per cent, held between 2 and 150: 5 gives 7.5, -4 would give -6 and is
    // raised to 2, 130 would give 195 and is cut to 150.
    EXPECT_DOUBLE_EQ(BatteryGlyph::barWidth(5), 7.5);
    EXPECT_DOUBLE_EQ(BatteryGlyph::barWidth(0), 2);
    EXPECT_DOUBLE_EQ(BatteryGlyph::barWidth(-4), 2);
    EXPECT_DOUBLE_EQ(BatteryGlyph::barWidth(100), 150);
    EXPECT_DOUBLE_EQ(BatteryGlyph::barWidth(130), 150);

    const auto state = [](std::int64_t percentage, bool charging) {
        return BatteryMonitor::stateFrom(
            battery(percentage, charging ? PowerSupplyReading::charging : PowerSupplyReading::discharging));
    };
    // Charging wins over a low charge, so 5 per cent is not red here. When discharging, 9 is red,
    // 15 is amber and 20 takes the ink's own colour, black for dark ink.
    EXPECT_EQ(BatteryGlyph::fillColor(state(5, true), BackdropInk::light), accentColor());
    EXPECT_EQ(BatteryGlyph::fillColor(state(9, false), BackdropInk::light), alertRedColor());
    EXPECT_EQ(BatteryGlyph::fillColor(state(15, false), BackdropInk::light), warningAmberColor());
    EXPECT_EQ(BatteryGlyph::fillColor(state(20, false), BackdropInk::dark), QColor(Qt::black));
    // Figures over the bar: black on amber and on a white (light-ink) bar, else white.
    EXPECT_EQ(BatteryGlyph::figuresOverBarColor(state(5, true), BackdropInk::light), QColor(Qt::white));
    EXPECT_EQ(BatteryGlyph::figuresOverBarColor(state(15, false), BackdropInk::dark), QColor(Qt::black));
    EXPECT_EQ(BatteryGlyph::figuresOverBarColor(state(85, false), BackdropInk::light), QColor(Qt::black));
    EXPECT_EQ(BatteryGlyph::figuresOverBarColor(state(85, false), BackdropInk::dark), QColor(Qt::white));
    EXPECT_EQ(BatteryGlyph::figuresOverBarColor(state(5, false), BackdropInk::light), QColor(Qt::white));
}

TEST(BatteryWidget, InkFollowsTheLookTheBackdropTheHoverAndThePreview)
{
    using W = BatteryWidget;
    // On the dark look the backdrop's ink holds until hover or preview turns it light, and hover
    // on the light look turns it dark. flatWhite and glass come out against the backdrop's ink
    // here with neither flag set.
    EXPECT_EQ(W::inkFor(DockTheme::dark, BackdropInk::dark, false, false), BackdropInk::dark);
    EXPECT_EQ(W::inkFor(DockTheme::dark, BackdropInk::dark, true, false), BackdropInk::light);
    EXPECT_EQ(W::inkFor(DockTheme::dark, BackdropInk::dark, false, true), BackdropInk::light);
    EXPECT_EQ(W::inkFor(DockTheme::light, BackdropInk::light, true, false), BackdropInk::dark);
    EXPECT_EQ(W::inkFor(DockTheme::flatWhite, BackdropInk::light, false, false), BackdropInk::dark);
    EXPECT_EQ(W::inkFor(DockTheme::glass, BackdropInk::dark, false, false), BackdropInk::light);
}

TEST(BatteryWidget, FollowsTheMonitor)
{
    Rig rig(std::nullopt);
    bool tapped = false;
    BatteryWidget card(*rig.harness.store, *rig.monitor, nullptr, [&] { tapped = true; });
    EXPECT_EQ(card.statusLine(), QStringLiteral("This computer runs on the wall"));
    EXPECT_DOUBLE_EQ(card.drawnBarWidth(), 2);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Battery 0 per cent, No battery"));

    rig.sources->setBattery(battery(100, PowerSupplyReading::charging));
    // The drawn width may trail the reading, so it is waited for.
    QTRY_COMPARE(card.drawnBarWidth(), 150.0);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Battery 100 per cent, Charging"));
    EXPECT_EQ(card.statusLine(), QStringLiteral("Charging"));
}

// A reading that changes nothing the card's face shows (the cycle count, the health) paints
// nothing; a new time left (the status line), charge or charging state repaints the card.
TEST(BatteryWidget, AReadingThatChangesNothingShownPaintsNothing)
{
    Rig rig;
    QWidget window;
    window.resize(300, 300);
    // The window owns the card and is declared after rig, so the card goes before the store and
    // monitor it refers to.
    auto* card = new BatteryWidget(*rig.harness.store, *rig.monitor, nullptr, {}, &window);
    test::PaintRecorder paints(card);
    ASSERT_TRUE(test::showCardAtRest(window, *card, paints));

    // One reading is carried through the steps and never reset, so each step differs from the one
    // before just by what its entry names.
    PowerSupplyReading reading = battery(55);
    const struct {
        const char* change;
        void (*apply)(PowerSupplyReading&);
        bool repaints;
    } changes[] = {
        {"cycle count", [](PowerSupplyReading& r) { r.chargeCycles = 300; }, false},
        {"health", [](PowerSupplyReading& r) { r.energyFull = 80, r.energyFullDesign = 100; }, false},
        {"the same reading again", [](PowerSupplyReading&) {}, false},
        {"time left", [](PowerSupplyReading& r) { r.timeToEmpty = 2400; }, true},
        {"charge", [](PowerSupplyReading& r) { r.percentage = 54; }, true},
        {"charging", [](PowerSupplyReading& r) { r.state = PowerSupplyReading::charging, r.onBattery = false; }, true},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.change);
        // Paints still pending from the last step are flushed and forgotten first, or they would
        // be counted against this one.
        paints.flush();
        paints.clear();
        change.apply(reading);
        rig.sources->setBattery(reading);
        paints.flush();
        EXPECT_EQ(!paints.regions().empty(), change.repaints);
        // An animation still running would have its frames counted as paints of the next step.
        ASSERT_TRUE(test::animationsAtRest());
    }
}

TEST(BatteryFlyout, WithoutABatteryShowsOnlyTheHeaderAndTheHero)
{
    Rig rig(std::nullopt);
    BatteryFlyout flyout(*rig.harness.store, *rig.monitor);
    BatteryDetails& details = *flyout.details();
    EXPECT_EQ(details.header()->trailing(), QStringLiteral("No battery"));
    EXPECT_EQ(details.hero()->figureText(), QStringLiteral("No battery"));
    // The flyout is never shown, so isVisible() would be false whatever the details did;
    // isHidden() tells which widgets were hidden on purpose.
    for (QWidget* hidden : std::vector<QWidget*>{details.history(), details.options(), details.capacity(),
                                                 details.cycles(), details.caption()})
        EXPECT_TRUE(hidden->isHidden());

    // A battery appearing asks for a new layout and shows the rest.
    QSignalSpy relayout(&flyout, &BatteryFlyout::needsRelayout);
    PowerSupplyReading reading = battery(100, PowerSupplyReading::fullyCharged);
    reading.chargeCycles = 12;
    rig.sources->setBattery(reading);
    EXPECT_EQ(relayout.count(), 1);
    EXPECT_EQ(details.header()->trailing(), QStringLiteral("Charged"));
    EXPECT_FALSE(details.history()->isHidden());
    EXPECT_FALSE(details.options()->isHidden());
    // The reading was given a cycle count here but no energy figures, so the cycles row shows and
    // the capacity row stays hidden.
    EXPECT_TRUE(details.capacity()->isHidden());
    EXPECT_FALSE(details.cycles()->isHidden());
    EXPECT_EQ(details.cycles()->value(), QStringLiteral("12"));
    EXPECT_FALSE(details.caption()->isHidden());
    EXPECT_EQ(details.caption()->text(), BatteryDetails::captionText());
}

TEST(BatteryFlyout, ChartNeedsTwoKnownColumnsAndClampsItsBars)
{
    Rig rig;
    BatteryFlyout flyout(*rig.harness.store, *rig.monitor);
    flyout.resize(flyout.sizeHint());
    BatteryHistory& history = *flyout.details()->history();
    EXPECT_FALSE(history.showsChart());
    // One sample fills one column, which is too few for a chart.
    rig.setLog({{3, 80}});
    EXPECT_FALSE(history.showsChart());

    // The sample from 30 hours ago is too old for the chart. The other two, an hour apart, land in
    // columns 42 and 44, so a column is half an hour: 3 hours back from the end of 48 columns is
    // 42, and 48 less the 2 known leaves 46.
    rig.setLog({{30, 100}, {3, 0}, {2, 130}});
    ASSERT_TRUE(history.showsChart());
    EXPECT_EQ(std::count_if(history.columns().begin(), history.columns().end(),
                            [](const BatteryLog::Column& c) { return !c.percentage; }),
              46);
    const QRectF chart = history.chartRect();
    EXPECT_DOUBLE_EQ(chart.height(), 64);
    // A charge of 0 still gets a bar 1 high, and 130 is cut to the chart's full 64 so that it
    // doesn't rise above the top.
    const QRectF empty = history.barRect(42);
    const QRectF over = history.barRect(44);
    EXPECT_DOUBLE_EQ(empty.height(), 1);
    EXPECT_DOUBLE_EQ(over.height(), chart.height());
    EXPECT_DOUBLE_EQ(over.top(), chart.top());
    // Both the 130 and the older 100 count as full, and the newer of them is the one named.
    EXPECT_EQ(BatteryHistory::lastFullChargeText(rig.harness.store->state().batteryLog.samples,
                                                 rig.harness.store->clock()(), QStringLiteral("en_US")),
              QStringLiteral("Last full 2 hours ago"));

    // The size set on the flyout reaches the history and the card inside it, so the chart's
    // measures change with no new log.
    ViewEnvironment::setFlyoutSize(&flyout, FlyoutSize::compact);
    EXPECT_DOUBLE_EQ(history.chartRect().height(), 54.5);
    EXPECT_DOUBLE_EQ(flyout.card()->bodyWidth(), 323);
    ViewEnvironment::setFlyoutSize(&flyout, FlyoutSize::wide);
    EXPECT_DOUBLE_EQ(history.chartRect().height(), 73.5);
    EXPECT_DOUBLE_EQ(flyout.card()->bodyWidth(), 437);
}

TEST(BatteryFlyout, ThePercentageOptionFlipsTheCardSetting)
{
    Rig rig;
    BatteryFlyout flyout(*rig.harness.store, *rig.monitor);
    FlyoutChoiceRow& options = *flyout.details()->options();
    ASSERT_EQ(options.chipCount(), 1);
    EXPECT_TRUE(options.isOn(0));
    // Emitting the signal stands in for a click on the chip; the stored setting and the chip must
    // agree after each pick.
    emit options.picked(0);
    EXPECT_FALSE(rig.harness.store->state().battery.showsPercentage);
    EXPECT_FALSE(options.isOn(0));
    emit options.picked(0);
    EXPECT_TRUE(rig.harness.store->state().battery.showsPercentage);
}

TEST(BatteryHistory, RelativeTextsInTheTimeLocalesWords)
{
    const Date now = Date::fromSecondsSinceEpoch(1'772'000'000);
    // Ages are told in the largest unit that fits: 30 hours is one day and 9 days one week, and
    // one day or week back has a phrase of its own with no figure.
    const struct {
        double secondsAgo;
        const char* english;
        const char* german;
    } cases[] = {
        {0, "now", "jetzt"},
        {-60, "now", "jetzt"}, // stamped ahead of the clock
        {300, "5 minutes ago", "vor 5 Minuten"},
        {3 * 3600, "3 hours ago", "vor 3 Stunden"},
        {30 * 3600, "yesterday", "gestern"},
        {3 * 86400, "3 days ago", "vor 3 Tagen"},
        {9 * 86400, "last week", "letzte Woche"},
    };
    for (const auto& c : cases) {
        const Date then = now.addingSeconds(-c.secondsAgo);
        // The locale name may carry its codeset suffix or go without, as the plain en_US further
        // down does.
        EXPECT_EQ(BatteryHistory::relativeText(then, now, QStringLiteral("en_US.UTF-8")), QString::fromUtf8(c.english))
            << c.secondsAgo;
        EXPECT_EQ(BatteryHistory::relativeText(then, now, QStringLiteral("de_DE.UTF-8")), QString::fromUtf8(c.german))
            << c.secondsAgo;
    }
    const std::vector<BatterySample> full{{.at = now.addingSeconds(-2 * 3600), .percentage = 100, .isCharging = false}};
    EXPECT_EQ(BatteryHistory::lastFullChargeText(full, now, QStringLiteral("en_US")), QStringLiteral("Last full 2 hours ago"));
    // With no full sample to date from, the text is empty.
    EXPECT_EQ(BatteryHistory::lastFullChargeText({}, now), QString());
}
