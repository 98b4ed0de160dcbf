// "Use My Location" through the weather service and the computer's location service, against a
// GeoClue2 mock on the test program's private system bus: it asks first, goes on by itself once
// allowed, opens the settings when the permission was refused outright, and says so whenever
// the location cannot be had.

#include "features/weather/SystemLocationSource.h"
#include "features/weather/WeatherFlyout.h"
#include "features/weather/WeatherFlyoutRows.h"
#include "features/weather/WeatherService.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutProblemLabel.h"
#include "support/GeoClueMock.h"
#include "support/StoreFixtures.h"
#include "support/TestHttpServer.h"
#include "support/WaitPast.h"
#include "WeatherFixtures.h"

#include <QDBusConnection>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace pellorin::test {
namespace {

// The test program's private system bus has no location service: the lookup ends, once,
// with no fix, and the weather then says it could not tell where the computer is.
TEST(SystemLocationSource, WithoutALocationServiceTheLookupEndsWithNoFix)
{
    LocationAccess access(QDBusConnection::systemBus());
    SystemLocationSource source(&access);
    int answers = 0;
    std::optional<WeatherLocationSource::Fix> fix{WeatherLocationSource::Fix{1, 2}};
    source.locate([&](std::optional<WeatherLocationSource::Fix> answer) {
        ++answers;
        fix = answer;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, 10000));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(fix.has_value());
}

const WeatherPlace kPicked{.name = "Oslo", .latitude = 59.91273, .longitude = 10.74609};
const std::optional<QString> kNoLocation{"Could not tell where this computer is. Search for a place instead."};

// A refreshing weather service over the location service of a GeoClue mock, which starts a
// client unless the test says the user refuses.
class UseMyLocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString().toStdString();
        ASSERT_TRUE(geoclue.mock.addProperties(GeoClueMock::kClientInterface, {{QStringLiteral("Deny"), false}},
                                               GeoClueMock::kClientPath));
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.serve("/v1/forecast", {.body = forecastAnswer()});
        access.setLauncher([this](const QString& program, const QStringList& arguments) {
            launched << program + ' ' + arguments.join(' ');
        });
        service = std::make_unique<WeatherService>(
            *harness.store, WeatherService::Options{.endpoints = {.forecast = server.url("/"), .search = server.url("/")},
                                                    .refreshing = true,
                                                    .location = std::make_shared<SystemLocationSource>(&access),
                                                    .language = "en"});
    }

    void TearDown() override { qunsetenv("XDG_CURRENT_DESKTOP"); }

    // Waits until the location service's standing has been read as `expected`.
    void readStanding(LocationAccess::Standing expected)
    {
        QTRY_VERIFY_WITH_TIMEOUT(access.hasRead(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(access.standing(), expected, 20000);
    }

    void setDenied(bool denied)
    {
        ASSERT_TRUE(geoclue.mock.updateProperties(GeoClueMock::kClientInterface, {{QStringLiteral("Deny"), denied}},
                                                  GeoClueMock::kClientPath));
    }

    qsizetype clients() { return geoclue.mock.callsOf(QStringLiteral("GetClient")).size(); }
    std::optional<WeatherPlace> place() const { return harness.store->state().weather.place; }
    bool located() const { return place() && place()->name == QStringLiteral("Current location"); }

    GeoClueMock geoclue{4, QStringLiteral("if self.props['org.freedesktop.GeoClue2.Client']['Deny']:\n    ") +
                               GeoClueMock::denies() + QStringLiteral("\n") + GeoClueMock::startsAndLocates()};
    LocationAccess access{QDBusConnection::systemBus()};
    TestHttpServer server;
    StoreHarness harness{withCards({DockCard::clock})};
    QStringList launched;
    std::unique_ptr<WeatherService> service;
};

TEST_F(UseMyLocation, NotAskedAsksThenLocatesOnceAllowedWithoutASecondClick)
{
    readStanding(LocationAccess::Standing::notAsked);
    service->locate();
    EXPECT_FALSE(service->isLocating()); // asking, not looking yet
    QTRY_VERIFY_WITH_TIMEOUT(located(), 20000);
    EXPECT_EQ(place()->latitude, 52.52);
    EXPECT_EQ(access.standing(), LocationAccess::Standing::allowed);
    EXPECT_EQ(clients(), 2); // the one that asked, then the lookup
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_FALSE(service->problem().has_value());
}

// A place off the globe is no location: neither stored nor asked about, and said so.
TEST_F(UseMyLocation, ALocationOffTheGlobeIsRefused)
{
    readStanding(LocationAccess::Standing::notAsked);
    bool asked = false;
    access.request([&asked] { asked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(asked, 20000);
    ASSERT_EQ(access.standing(), LocationAccess::Standing::allowed);
    const double huge = 1e308;
    const struct {
        double latitude;
        double longitude;
    } cases[] = {{1000, 2000}, {91, 181}, {-huge, huge}, {90.5, 10}, {-45, -180.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.latitude) + ", " + std::to_string(c.longitude));
        ASSERT_TRUE(geoclue.mock.updateProperties(QStringLiteral("org.freedesktop.GeoClue2.Location"),
                                                  {{QStringLiteral("Latitude"), c.latitude},
                                                   {QStringLiteral("Longitude"), c.longitude}},
                                                  GeoClueMock::kLocationPath));
        service->locate();
        ASSERT_TRUE(service->isLocating());
        QTRY_VERIFY_WITH_TIMEOUT(!service->isLocating(), 20000);
        EXPECT_EQ(service->problem(), kNoLocation);
        EXPECT_FALSE(place().has_value());
    }
    EXPECT_TRUE(server.requests().isEmpty());

    // At the globe's edges it is a place.
    ASSERT_TRUE(geoclue.mock.updateProperties(QStringLiteral("org.freedesktop.GeoClue2.Location"),
                                              {{QStringLiteral("Latitude"), -90.0}, {QStringLiteral("Longitude"), 180.0}},
                                              GeoClueMock::kLocationPath));
    service->locate();
    QTRY_VERIFY_WITH_TIMEOUT(located(), 20000);
    EXPECT_EQ(place()->latitude, -90);
    EXPECT_EQ(place()->longitude, 180);
    // Its forecast ends before the test does.
    QTRY_VERIFY_WITH_TIMEOUT(!service->isFetching() && server.requests().size() == 1, 20000);
}

TEST_F(UseMyLocation, RefusedOpensTheSettingsAndSaysSoButLocatesNotEvenWhenGrantedLater)
{
    ASSERT_TRUE(geoclue.setAccuracyLevel(0));
    readStanding(LocationAccess::Standing::refused);
    service->locate();
    EXPECT_EQ(launched, QStringList{QStringLiteral("gnome-control-center location")});
    EXPECT_FALSE(service->isLocating());
    QTRY_COMPARE(service->problem(), kNoLocation);

    ASSERT_TRUE(geoclue.setAccuracyLevel(8));
    readStanding(LocationAccess::Standing::notAsked);
    waitPast(200);
    EXPECT_EQ(clients(), 0);
    EXPECT_FALSE(place().has_value());
}

TEST_F(UseMyLocation, RefusedWhenAskedThenGrantedLocatesWithoutASecondClick)
{
    readStanding(LocationAccess::Standing::notAsked);
    setDenied(true);
    service->locate();
    QTRY_COMPARE_WITH_TIMEOUT(access.standing(), LocationAccess::Standing::refused, 20000);
    QTRY_COMPARE(service->problem(), kNoLocation);
    EXPECT_FALSE(place().has_value());

    // Allowed in the desktop's settings afterwards.
    setDenied(false);
    ASSERT_TRUE(geoclue.setAccuracyLevel(8));
    QTRY_VERIFY_WITH_TIMEOUT(located(), 20000);
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(UseMyLocation, APickWhileWaitingForThePermissionWins)
{
    readStanding(LocationAccess::Standing::notAsked);
    setDenied(true);
    service->locate();
    QTRY_COMPARE_WITH_TIMEOUT(access.standing(), LocationAccess::Standing::refused, 20000);
    service->choose(kPicked);

    setDenied(false);
    ASSERT_TRUE(geoclue.setAccuracyLevel(8));
    readStanding(LocationAccess::Standing::notAsked);
    waitPast(200);
    EXPECT_EQ(place(), kPicked);
    EXPECT_EQ(clients(), 1); // only the one that asked
    EXPECT_NE(service->problem(), kNoLocation);
}

// "Use My Location" clicked in the flyout where the location cannot be had: each click ends
// with the sentence in place of the problem shown before, on a desktop that has no location
// settings to open.
class UseMyLocationInTheFlyout : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CURRENT_DESKTOP", "XFCE");
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.serve("/v1/search", {.status = 503});
        access.setLauncher([this](const QString& program, const QStringList&) { launched << program; });
        service = std::make_unique<WeatherService>(
            *harness.store, WeatherService::Options{.endpoints = {.forecast = server.url("/"), .search = server.url("/")},
                                                    .refreshing = true,
                                                    .location = std::make_shared<SystemLocationSource>(&access),
                                                    .language = "en"});
        flyout = std::make_unique<WeatherFlyout>(*harness.store, service.get());
    }

    void TearDown() override
    {
        flyout.reset();
        service.reset();
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    // Two rounds of: a failed search shows its sentence; a click on "Use My Location" replaces
    // it with the location's.
    void clickTwiceAfterAFailedSearch()
    {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            service->search(QStringLiteral("Osl"));
            QTRY_VERIFY_WITH_TIMEOUT(flyout->problemLabel()->text().startsWith("Could not look that place up"), 20000);
            EXPECT_FALSE(flyout->problemLabel()->isHidden());
            flyout->placeRow()->locationButton()->click();
            QTRY_COMPARE_WITH_TIMEOUT(flyout->problemLabel()->text(), *kNoLocation, 20000);
            EXPECT_FALSE(flyout->problemLabel()->isHidden());
            EXPECT_FALSE(flyout->placeRow()->locationButton()->isHidden()); // no lookup left running
            EXPECT_FALSE(harness.store->state().weather.place.has_value());
        }
        EXPECT_TRUE(launched.isEmpty());
    }

    // Waits until the access has read the level of a service started after it: the mock
    // takes its name before it has the level, so the level is announced afresh, from another
    // first, so that the reading shows.
    void readLevelOf(GeoClueMock& geoclue, quint32 level)
    {
        using Standing = LocationAccess::Standing;
        const auto standingAt = [](quint32 at) { return at == 0 ? Standing::refused : Standing::notAsked; };
        ASSERT_TRUE(geoclue.setAccuracyLevel(level == 0 ? 8 : 0));
        QTRY_VERIFY_WITH_TIMEOUT(access.hasRead() && access.standing() == standingAt(level == 0 ? 8 : 0), 20000);
        ASSERT_TRUE(geoclue.setAccuracyLevel(level));
        QTRY_COMPARE_WITH_TIMEOUT(access.standing(), standingAt(level), 20000);
    }

    LocationAccess access{QDBusConnection::systemBus()};
    TestHttpServer server;
    StoreHarness harness{withCards({DockCard::weather})};
    QStringList launched;
    std::unique_ptr<WeatherService> service;
    std::unique_ptr<WeatherFlyout> flyout;
};

// The private system bus has no location service. The first click comes before its absence
// is known, so it asks the service for a client; the later ones know it is refused.
TEST_F(UseMyLocationInTheFlyout, WithoutALocationService)
{
    ASSERT_FALSE(access.hasRead());
    ASSERT_EQ(access.standing(), LocationAccess::Standing::notAsked);
    flyout->placeRow()->locationButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(flyout->problemLabel()->text(), *kNoLocation, 20000);
    EXPECT_EQ(access.standing(), LocationAccess::Standing::refused);
    clickTwiceAfterAFailedSearch();
}

// Location switched off for every program.
TEST_F(UseMyLocationInTheFlyout, WithAccessRefused)
{
    GeoClueMock geoclue(0, GeoClueMock::startsAndLocates());
    ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString().toStdString();
    readLevelOf(geoclue, 0);
    clickTwiceAfterAFailedSearch();
    EXPECT_EQ(geoclue.mock.callsOf(QStringLiteral("GetClient")).size(), 0);
}

// The desktop refuses the client the first click starts; the second click knows.
TEST_F(UseMyLocationInTheFlyout, WithAccessRefusedWhenAsked)
{
    GeoClueMock geoclue(8, GeoClueMock::denies());
    ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString().toStdString();
    readLevelOf(geoclue, 8);
    clickTwiceAfterAFailedSearch();
    EXPECT_EQ(access.standing(), LocationAccess::Standing::refused);
    EXPECT_EQ(geoclue.mock.callsOf(QStringLiteral("GetClient")).size(), 1);
}

} // namespace
} // namespace pellorin::test
