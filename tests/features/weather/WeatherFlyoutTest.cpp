/*
 * Checks the weather flyout, from the pure helpers behind its views to the whole widget. The
 * helpers for week bars, rain text, hour columns and place details are called directly with
 * made-up values. The fixture's tests drive the flyout over a real service and store, with a local
 * HTTP server giving the answers: typing starts a search, a pick sets the place, and the forecast
 * that follows fills the view. The last test puts search results into the service by hand to
 * measure the height.
 */
#include "features/weather/WeatherFlyout.h"
#include "features/weather/WeatherFlyoutRows.h"
#include "features/weather/WeatherForecastViews.h"
#include "features/weather/WeatherService.h"
#include "features/weather/model/OpenMeteoForecast.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutProblemLabel.h"
#include "flyout/MinutesStepper.h"
#include "platform/DateFormats.h"
#include "support/StoreFixtures.h"
#include "support/TestHttpServer.h"
#include "WeatherFixtures.h"

#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

namespace pellorin::test {
namespace {

// Equals the first result of osloAnswer() field by field, so that the place stored after a pick
// can be compared with it.
const WeatherPlace kOsloPlace{.name = "Oslo", .region = "Oslo", .country = "Norway", .latitude = 59.91273, .longitude = 10.74609};

TEST(WeatherWeekBars, SpanOnTheWeeksScale)
{
    const auto day = [](double low, double high) { return WeatherReport::Day{.lowCelsius = low, .highCelsius = high}; };
    // Start and end are the low and high as fractions of the week's range, kept within 0 and 1: 5
    // to 15 on a scale of 0 to 20 gives 5 / 20 = 0.25 and 15 / 20 = 0.75. A range that is zero or
    // not a number cannot be divided by, so the bar takes the middle, 0.35 to 0.65. The end never
    // falls before the start: for 15 and 5 it is raised from 0.25 to 0.75.
    const struct {
        WeatherReport::Day day;
        double lo;
        double hi;
        std::pair<double, double> expected;
    } cases[] = {
        {day(5, 15), 0, 20, {0.25, 0.75}},
        {day(7, 7), 7, 7, {0.35, 0.65}},          // a week without span
        {day(12.0, 12.1), 2, 22, {0.5, 0.505}},   // the bar keeps its minimum width when drawn
        {day(-5, 30), 0, 20, {0, 1}},              // clamped
        {day(15, 5), 0, 20, {0.75, 0.75}},         // a high below the low
        {day(std::nan(""), 5), 0, 20, {0, 0.25}},  // not a number starts at 0
        {day(1, 2), 0, std::nan(""), {0.35, 0.65}},
    };
    for (const auto& c : cases) {
        const auto [start, end] = WeatherWeek::barSpan(c.day, c.lo, c.hi);
        EXPECT_NEAR(start, c.expected.first, 1e-9) << c.day.lowCelsius << " " << c.lo << " " << c.hi;
        EXPECT_NEAR(end, c.expected.second, 1e-9) << c.day.highCelsius << " " << c.lo << " " << c.hi;
    }

    // A chance of rain is shown from 20% on; a lower or absent one leaves the text empty.
    EXPECT_EQ(WeatherWeek::rainText({.rainChance = 19}), "");
    EXPECT_EQ(WeatherWeek::rainText({.rainChance = 20}), "20%");
    EXPECT_EQ(WeatherWeek::rainText({}), "");
}

TEST(WeatherHoursColumns, EveryOtherHourInThePlacesZone)
{
    // A place at UTC+14 whose hours run from its midnight; read at 14:37 there.
    WeatherReport report{.utcOffset = 14 * 3600};
    const QTimeZone zone(14 * 3600);
    for (int hour = 0; hour < 30; ++hour)
        report.hours.push_back({.time = Date::fromQDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0), zone).addSecs(hour * 3600)),
                                .celsius = 20.0 + hour,
                                .code = 0,
                                .isDay = true});
    // The hour under way counts as now: 14:37 falls in the one that began at 14:00, whose
    // temperature is 20 + 14 = 34.
    const Date now = Date::fromQDateTime(QDateTime(QDate(2026, 3, 1), QTime(14, 37), zone));
    const auto columns = WeatherHours::columns(report, TemperatureUnit::celsius, now);
    // Hours 14, 16, 18, 20, 22 and 24 are taken. Hours 26 and 28 are there too, so six is the
    // limit and not the end of the data.
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0].label, "Now");
    EXPECT_EQ(columns[0].degrees, "34°");
    // Later labels count from the full hour, not from 14:37, and are written in the place's own
    // zone. Hour 24 therefore reads as midnight there.
    for (int i = 1; i < 6; ++i) {
        const QDateTime at(QDate(2026, 3, 1), QTime(14, 0), zone);
        EXPECT_EQ(columns[i].label,
                  DateFormats::formatTemplate(at.addSecs(2 * i * 3600), QStringLiteral("j"), zone))
            << i;
    }
    // Three hours left: two columns; no hours: none.
    report.hours.resize(18);
    // Hours 0 to 17 remain, so 14 and 16 are taken and the next step, 18, is past the end.
    EXPECT_EQ(WeatherHours::columns(report, TemperatureUnit::celsius, now).size(), 2u);
    report.hours.clear();
    EXPECT_TRUE(WeatherHours::columns(report, TemperatureUnit::celsius, now).empty());
}

TEST(WeatherPlaceRows, DetailText)
{
    EXPECT_EQ(WeatherPlaceRow::detailText({.name = "Paris", .region = "Île-de-France", .country = "France"}),
              "Île-de-France, France");
    // An empty region must not leave its comma behind.
    EXPECT_EQ(WeatherPlaceRow::detailText({.name = "Paris", .region = "", .country = "France"}), "France");
    EXPECT_EQ(WeatherPlaceRow::detailText({.name = "Nowhere"}), "");
}

// A flyout over a service that talks to the local server, with no location source and with
// refreshing off. The store is built first, then the service that refers to it, then the flyout
// that uses both.
class WeatherFlyoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        // The delay keeps the forecast away long enough for a test to see the waiting caption
        // after a pick.
        server.serve("/v1/forecast", {.body = forecastAnswer(), .delayMs = 200});
        server.serve("/v1/search", {.body = osloAnswer()});
        // 13:37 UTC is 14:37 at the forecast's UTC+1, which lies within its 48 hours.
        harness = std::make_unique<StoreHarness>(withCards({DockCard::weather}), *Date::fromIsoText("2026-03-01T13:37:00Z"));
        service = std::make_unique<WeatherService>(
            *harness->store,
            WeatherService::Options{.endpoints = {.forecast = server.url("/"), .search = server.url("/")},
                                    .refreshing = false,
                                    .events = nullptr,
                                    .location = {},
                                    .language = "en"});
        flyout = std::make_unique<WeatherFlyout>(*harness->store, service.get());
    }

    void TearDown() override
    {
        // The flyout holds a plain pointer to the service, so it has to go first; the service in
        // turn goes before the store it refers to.
        flyout.reset();
        service.reset();
    }

    TestHttpServer server;
    std::unique_ptr<StoreHarness> harness;
    std::unique_ptr<WeatherService> service;
    std::unique_ptr<WeatherFlyout> flyout;
};

TEST_F(WeatherFlyoutTest, FreshStateAsksForAPlace)
{
    EXPECT_EQ(flyout->header()->title(), "Weather");
    EXPECT_EQ(flyout->header()->trailing(), "");
    // The flyout is never shown here, so isVisible() would be false throughout. isHidden() tells
    // whether the widget itself was hidden.
    EXPECT_FALSE(flyout->noPlaceCaption()->isHidden());
    EXPECT_TRUE(flyout->nowView()->isHidden());
    EXPECT_EQ(flyout->placeRow()->shownTitle(), "No place yet");
    EXPECT_FALSE(flyout->placeRow()->isSelected());
    // The expected chip follows the store, so the test holds whichever unit a fresh state starts
    // with.
    EXPECT_TRUE(flyout->unitRow()->isOn(harness->store->state().weather.unit == TemperatureUnit::celsius ? 0 : 1));
    EXPECT_TRUE(flyout->problemLabel()->isHidden());
}

TEST_F(WeatherFlyoutTest, TypePickFetchAndSwitchUnits)
{
    auto* editor = qobject_cast<QLineEdit*>(flyout->field()->editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Osl");
    EXPECT_TRUE(service->isSearching());
    EXPECT_FALSE(flyout->lookingCaption()->isHidden());
    QTRY_COMPARE(flyout->resultRows().size(), 2u);
    EXPECT_TRUE(flyout->lookingCaption()->isHidden());
    // Three keystrokes led to a single request, so a search is not sent for every letter.
    ASSERT_EQ(server.requests().size(), 1);

    // The tick redraws without rebuilding the rows or touching the field.
    WeatherPlaceRow* first = flyout->resultRows().front();
    harness->store->tick();
    EXPECT_EQ(flyout->resultRows().front(), first);
    EXPECT_EQ(editor->text(), "Osl");

    flyout->pick(first->place());
    EXPECT_EQ(editor->text(), "");
    EXPECT_TRUE(flyout->resultRows().empty());
    EXPECT_EQ(harness->store->state().weather.place, kOsloPlace);
    EXPECT_EQ(flyout->placeRow()->shownTitle(), "Oslo, Oslo");
    // Checked without waiting for events, while the delayed answer is still on its way.
    EXPECT_FALSE(flyout->waitingCaption()->isHidden());
    EXPECT_EQ(flyout->waitingCaption()->text(), "Fetching the forecast…");

    QTRY_VERIFY(!flyout->nowView()->isHidden());
    EXPECT_EQ(flyout->header()->trailing(), "Updated just now");
    // The parent is asked because a child of a hidden widget does not report itself as hidden.
    EXPECT_TRUE(flyout->waitingCaption()->parentWidget()->isHidden());
    const int requests = server.requests().size();

    // Starting from Celsius makes the click on the second chip a real change, whatever the unit
    // was before. The request count was taken earlier, so neither change of unit may fetch again.
    harness->store->setTemperatureUnit(TemperatureUnit::celsius);
    flyout->unitRow()->chip(1)->click();
    EXPECT_EQ(harness->store->state().weather.unit, TemperatureUnit::fahrenheit);
    EXPECT_TRUE(flyout->unitRow()->isOn(1));
    EXPECT_EQ(server.requests().size(), requests);
}

TEST_F(WeatherFlyoutTest, AFailureShowsItsSentence)
{
    // Takes the place of the good answer set up by the fixture, so the very first fetch fails.
    server.serve("/v1/forecast", {.status = 503});
    service->choose(kOsloPlace);
    QTRY_VERIFY(!flyout->problemLabel()->isHidden());
    EXPECT_EQ(flyout->problemLabel()->text(), "Could not get the weather. The server gave a bad answer.");
    // With the fetch over and nothing received, the caption no longer says that it is fetching,
    // and the header has no update time to show.
    EXPECT_EQ(flyout->waitingCaption()->text(), "No forecast yet. It is fetched as soon as this computer is online.");
    EXPECT_EQ(flyout->header()->trailing(), "");
}

} // namespace
} // namespace pellorin::test

namespace pellorin::test {
namespace {

TEST(WeatherFlyoutHeight, GrowsWithTheResults)
{
    // Has its own objects instead of the fixture's, as it needs no server. They are destroyed in
    // reverse order, so the flyout goes before the service and the service before the store.
    StoreHarness harness(withCards({DockCard::weather}));
    WeatherService service(*harness.store, WeatherService::Options{});
    WeatherFlyout flyout(*harness.store, &service);
    flyout.show();
    const int before = flyout.sizeHint().height();
    // Puts two results in place without a search. Their rows must raise the height hint by more
    // than 60 pixels, so a list that is shown but not counted in the flyout's size would fail.
    service.setPreviewState(false, {kOsloPlace, kOsloPlace}, false, std::nullopt);
    EXPECT_GT(flyout.sizeHint().height(), before + 60) << before;
}

} // namespace
} // namespace pellorin::test
