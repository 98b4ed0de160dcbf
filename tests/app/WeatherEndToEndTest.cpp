// The weather feature in the built program, against a local forecast and search server: the
// weather card opens its flyout, "Osl" typed in the search field is searched for, picking
// "Oslo" stores the place and fetches its forecast, whose temperature the card then shows
// (read back through the state file), and "°F" switches the unit without a request. A second
// run clicks "Use My Location" against a mocked GeoClue on the program's private system bus:
// the place becomes "Current location", a 503 forecast answer shows its one-sentence failure
// in the flyout, and the next click fetches the forecast for the located coordinates.

#include "ProgramChild.h"

#include "../features/weather/WeatherFixtures.h"
#include "platform/X11Window.h"
#include "support/DBusMock.h"
#include "support/TestBuses.h"
#include "support/TestHttpServer.h"

#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kWeatherChildVariable = "PELLORIN_WEATHER_END_TO_END_CHILD";
constexpr double kWeatherScale = 0.375;

TEST(WeatherEndToEndTest, ASearchedPlaceIsStoredAndItsForecastFetched)
{
    runProgramChild(kWeatherChildVariable, "WeatherEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class WeatherEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    int requestsTo(const TestHttpServer& server, const QByteArray& path) const
    {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == path;
        return count;
    }

    // Points the weather services at `server`, starts the program with the weather card alone
    // and opens its flyout, whose content frame lands in `flyout`.
    void startAndOpenFlyout(const TestHttpServer& server, QRectF& flyout)
    {
        // The services are the local server; the dock shows the weather card alone.
        {
            QSettings settings(home.path() + QStringLiteral("/config/Pellorin/Pellorin.conf"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("weather/forecastService"), server.url("/").toString());
            settings.setValue(QStringLiteral("weather/searchService"), server.url("/").toString());
        }
        AppState state;
        state.appearance.hiddenCards.clear();
        for (const DockCard card : allCases<DockCard>()) {
            if (card != DockCard::weather)
                state.appearance.hiddenCards.insert(card);
        }
        state.appearance.dockScale = kWeatherScale;
        state.weather.unit = TemperatureUnit::celsius;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
        FileStatePersistence(statePath()).save(state);

        ASSERT_NO_FATAL_FAILURE(start());
        const QRect panel = openFlyout(QStringLiteral("weather"));
        ASSERT_FALSE(panel.isEmpty());
        flyout = QRectF(panel.marginsRemoved(loggedFlyoutMargins()));
    }

    // Clicks the middle of the flyout's widget `name` as the program placed it.
    void clickPlaced(const QString& name)
    {
        const std::optional<QRectF> placed = placedInFlyout(name);
        ASSERT_TRUE(placed.has_value()) << name.toStdString() << " was never placed: " << debugLog().toStdString();
        click(placed->center());
    }

    // The flyout's content as it stands on the screen now (the flyout is the tallest window).
    std::optional<QRect> shownFlyout() const
    {
        std::optional<QRect> tallest;
        for (const QString& id : visibleWindows()) {
            const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt());
            if (frame && (!tallest || frame->height() > tallest->height() + 160))
                tallest = frame->marginsRemoved(loggedFlyoutMargins());
        }
        return tallest;
    }
};

const bool weatherChildRegistered =
    registerChildTest<WeatherEndToEndChild>(kWeatherChildVariable, "WeatherEndToEndChild", __FILE__, __LINE__);

void WeatherEndToEndChild::TestBody()
{
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    TestHttpServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.serve("/v1/search", {.body = osloAnswer()});
    server.serve("/v1/forecast", {.body = forecastAnswer(17.4)});

    QRectF flyout;
    ASSERT_NO_FATAL_FAILURE(startAndOpenFlyout(server, flyout));

    // "Osl" typed into the search field: the search follows the typing, and the last one asked
    // is for the whole text (a pause in the typing longer than the debounce may send one for
    // "Os" first).
    const qsizetype focused = debugLog().count(QStringLiteral("field focused"));
    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("field Search for a city")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(QStringLiteral("field focused")) > focused; },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Osl")});
    const auto searchedWhole = [&] {
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(), [](const auto& request) {
            return request.target.startsWith("/v1/search?name=Osl&count=6&language=en&format=json");
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(searchedWhole, kProgramTimeoutMs)) << debugLog().toStdString() << output();
    for (const auto& request : server.requests()) {
        if (request.path == "/v1/search") {
            EXPECT_TRUE(request.target.startsWith("/v1/search?name=Os")) << request.target.toStdString();
        }
    }

    // "Oslo", the first result, under the field: the flyout grows around the card as the results
    // come, and the row is clicked where the program placed it.
    const auto picked = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->weather.place && now->weather.place->name == QStringLiteral("Oslo");
    };
    const auto flyoutFrame = [&] { return shownFlyout(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return flyoutFrame() && flyoutFrame()->height() > flyout.height() + 40; },
                                kProgramTimeoutMs))
        << flyout.height() << " " << (flyoutFrame() ? flyoutFrame()->height() : -1) << debugLog().toStdString();
    const QRect grown = *flyoutFrame();
    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("weather result 0")));
    ASSERT_TRUE(QTest::qWaitFor(picked, kProgramTimeoutMs)) << debugLog().toStdString();
    EXPECT_EQ(savedState()->weather.place->region, QStringLiteral("Oslo"));

    // The forecast follows and lands in the state file; the card reads its temperature.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && now->weatherReport && now->weatherReport->now.celsius == 17.4;
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();
    EXPECT_GE(requestsTo(server, "/v1/forecast"), 1);
    EXPECT_TRUE(server.requests().back().target.startsWith("/v1/forecast?latitude=59.91273&longitude=10.74609&"));

    // "°F" in the units row, above the attribution, once the forecast stands in the flyout:
    // the figures change with no request.
    const qsizetype requests = server.requests().size();
    const auto fahrenheit = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->weather.unit == TemperatureUnit::fahrenheit;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return flyoutFrame() && flyoutFrame()->height() > grown.height() + 100; },
                                kProgramTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("choice Units 1")));
    ASSERT_TRUE(QTest::qWaitFor(fahrenheit, kProgramTimeoutMs)) << debugLog().toStdString();
    EXPECT_EQ(server.requests().size(), requests);
    // Neither what was typed nor the place picked is in the debug log.
    EXPECT_FALSE(debugLog().contains(QStringLiteral("Osl"))) << debugLog().toStdString();

    ASSERT_NO_FATAL_FAILURE(stop());
}

// ---- "Use My Location" ----

constexpr auto kLocationChildVariable = "PELLORIN_WEATHER_LOCATION_END_TO_END_CHILD";
const QString kGeoClueManager = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString kGeoClueClient = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString kGeoClueClientPath = QStringLiteral("/org/freedesktop/GeoClue2/Client/1");
const QString kGeoClueLocationPath = QStringLiteral("/org/freedesktop/GeoClue2/Location/1");

TEST(WeatherEndToEndTest, UseMyLocationFetchesTheLocatedForecastAndShowsAFailure)
{
    runProgramChild(kLocationChildVariable, "WeatherLocationEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("/usr/bin/python3")});
}

class WeatherLocationEndToEndChild : public WeatherEndToEndChild {
public:
    void TestBody() override;

protected:
    // GeoClue2 with location on for everyone and one client whose Start reports Berlin.
    bool startGeoClue(DBusMock& geoclue)
    {
        const QString locates =
            QStringLiteral("self.props['org.freedesktop.GeoClue2.Client']['Location'] = dbus.ObjectPath('/')\n"
                           "self.EmitSignal('org.freedesktop.GeoClue2.Client', 'LocationUpdated', 'oo', "
                           "[dbus.ObjectPath('/'), dbus.ObjectPath('%1')])")
                .arg(kGeoClueLocationPath);
        return geoclue.start(MockBus::System, QStringLiteral("org.freedesktop.GeoClue2"),
                             QStringLiteral("/org/freedesktop/GeoClue2/Manager"), kGeoClueManager)
               && geoclue.addProperties(kGeoClueManager, {{QStringLiteral("AvailableAccuracyLevel"), quint32(8)},
                                                         {QStringLiteral("InUse"), false}})
               && geoclue.addMethod(kGeoClueManager, QStringLiteral("GetClient"), {}, QStringLiteral("o"),
                                    QStringLiteral("ret = dbus.ObjectPath('%1')").arg(kGeoClueClientPath))
               && geoclue.addMethod(kGeoClueManager, QStringLiteral("DeleteClient"), QStringLiteral("o"), {}, {})
               && geoclue.addObject(kGeoClueClientPath, kGeoClueClient,
                                    {{QStringLiteral("DesktopId"), QString()},
                                     {QStringLiteral("RequestedAccuracyLevel"), quint32(0)},
                                     {QStringLiteral("Location"), QVariant::fromValue(QDBusObjectPath("/"))},
                                     {QStringLiteral("Active"), false}},
                                    {{QStringLiteral("Start"), {}, {}, locates}, {QStringLiteral("Stop"), {}, {}, {}}})
               && geoclue.addObject(kGeoClueLocationPath, QStringLiteral("org.freedesktop.GeoClue2.Location"),
                                    {{QStringLiteral("Latitude"), 52.52},
                                     {QStringLiteral("Longitude"), 13.405},
                                     {QStringLiteral("Accuracy"), 3000.0}});
    }

    // Clicks "Use My Location" where the program placed it and waits until GeoClue has been
    // asked for one more client than before.
    void clickUseMyLocation(DBusMock& geoclue)
    {
        const qsizetype before = geoclue.callsOf(QStringLiteral("GetClient")).size();
        ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("weather locate")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return geoclue.callsOf(QStringLiteral("GetClient")).size() > before; },
                                    kProgramTimeoutMs))
            << debugLog().toStdString() << output();
    }
};

const bool locationChildRegistered = registerChildTest<WeatherLocationEndToEndChild>(
    kLocationChildVariable, "WeatherLocationEndToEndChild", __FILE__, __LINE__);

void WeatherLocationEndToEndChild::TestBody()
{
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    DBusMock geoclue;
    ASSERT_TRUE(startGeoClue(geoclue)) << geoclue.errorString().toStdString();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBusAddress());
    TestHttpServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.serve("/v1/forecast", {.status = 503, .body = "busy"});

    QRectF flyout;
    ASSERT_NO_FATAL_FAILURE(startAndOpenFlyout(server, flyout));

    // Located: the place is the plain "Current location" and its forecast is asked for; the
    // server is busy, and the flyout says so in one sentence.
    ASSERT_NO_FATAL_FAILURE(clickUseMyLocation(geoclue));
    const auto located = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->weather.place && now->weather.place->name == QStringLiteral("Current location");
    };
    ASSERT_TRUE(QTest::qWaitFor(located, kProgramTimeoutMs)) << debugLog().toStdString();
    EXPECT_EQ(savedState()->weather.place->latitude, 52.52);
    EXPECT_EQ(savedState()->weather.place->longitude, 13.405);
    const QString failure =
        QStringLiteral("weather flyout problem: Could not get the weather. The server gave a bad answer.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(failure); }, kProgramTimeoutMs))
        << debugLog().toStdString();
    const int failed = requestsTo(server, "/v1/forecast");
    ASSERT_GE(failed, 1);
    EXPECT_TRUE(server.requests().back().target.startsWith("/v1/forecast?latitude=52.52&longitude=13.405&"))
        << server.requests().back().target.toStdString();
    EXPECT_FALSE(savedState()->weatherReport.has_value());
    // The flyout grows to show the sentence; the next click waits until it has.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QString log = debugLog();
            return log.lastIndexOf(QStringLiteral("flyout relayout frame=")) > log.lastIndexOf(failure);
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();

    // The server answers again: the next click fetches the forecast, which the state file keeps.
    server.serve("/v1/forecast", {.body = forecastAnswer(17.4)});
    ASSERT_NO_FATAL_FAILURE(clickUseMyLocation(geoclue));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && now->weatherReport && now->weatherReport->now.celsius == 17.4;
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();
    EXPECT_GT(requestsTo(server, "/v1/forecast"), failed);
    EXPECT_TRUE(server.requests().back().target.startsWith("/v1/forecast?latitude=52.52&longitude=13.405&"));
    EXPECT_EQ(savedState()->weather.place->name, QStringLiteral("Current location"));

    ASSERT_NO_FATAL_FAILURE(stop());
}

} // namespace
