// The weather feature in the built program, against a local forecast and search server: the
// weather card opens its flyout, "Osl" typed in the search field sends one search, picking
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

#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kWeatherChildVariable = "PELLORIN_WEATHER_END_TO_END_CHILD";
constexpr int kScreenHeight = 1080;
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
    std::optional<QRectF> lastFlyout() const
    {
        static const QRegularExpression frame(
            QStringLiteral("flyout show frame=\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)"));
        std::optional<QRectF> last;
        auto matches = frame.globalMatch(debugLog());
        while (matches.hasNext()) {
            const QRegularExpressionMatch shown = matches.next();
            last = QRectF(shown.captured(1).toDouble(), shown.captured(2).toDouble(), shown.captured(3).toDouble(),
                          shown.captured(4).toDouble())
                       .adjusted(80, 80, -80, -80);
        }
        return last;
    }

    int requestsTo(const TestHttpServer& server, const QByteArray& path) const
    {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == path;
        return count;
    }

    // Points the weather services at `server`, starts the program with the weather card alone
    // and opens its flyout, whose content frame lands in `flyout`.
    void openFlyout(const TestHttpServer& server, QRectF& flyout)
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kProgramTimeoutMs)) << output();

        const double dockLength = (190.674 + 22 + 18 + 117) * kWeatherScale;
        const double dockTop = (kScreenHeight - std::ceil(dockLength)) / 2;
        const QPointF card(12 + std::ceil((190.674 + 22) * kWeatherScale) / 2.0, dockTop + (11 + 95) * kWeatherScale);
        for (int attempt = 0; attempt < 10 && !debugLog().contains(QStringLiteral("card click weather")); ++attempt) {
            click(card);
            (void)QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("card click weather")); }, 2000);
        }
        ASSERT_TRUE(debugLog().contains(QStringLiteral("card click weather"))) << debugLog().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return lastFlyout().has_value(); }, kProgramTimeoutMs));
        flyout = *lastFlyout();
    }

    // The flyout's content as it stands on the screen now (the flyout is the tallest window).
    std::optional<QRect> shownFlyout() const
    {
        std::optional<QRect> tallest;
        for (const QString& id : visibleWindows()) {
            const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt());
            if (frame && (!tallest || frame->height() > tallest->height() + 160))
                tallest = frame->adjusted(80, 80, -80, -80);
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
    ASSERT_NO_FATAL_FAILURE(openFlyout(server, flyout));

    // The field stands under the header, the caption and the place row.
    const auto searched = [&] { return requestsTo(server, "/v1/search") > 0; };
    for (double y : {150.0, 165.0, 135.0, 180.0}) {
        if (searched())
            break;
        const qsizetype focusedBefore = debugLog().count(QStringLiteral("field focused"));
        click(QPointF(flyout.left() + 120, flyout.top() + y));
        (void)QTest::qWaitFor([&] { return debugLog().count(QStringLiteral("field focused")) > focusedBefore; }, 3000);
        runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                            QStringLiteral("Osl")});
        (void)QTest::qWaitFor(searched, 3000);
        if (!searched())
            runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    }
    ASSERT_TRUE(searched()) << debugLog().toStdString() << output();
    EXPECT_EQ(requestsTo(server, "/v1/search"), 1);
    EXPECT_TRUE(server.requests().front().target.startsWith("/v1/search?name=Osl&count=6&language=en&format=json"));

    // "Oslo", the first result, under the field.
    const auto picked = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->weather.place && now->weather.place->name == QStringLiteral("Oslo");
    };
    // The flyout grows around the card as the results come: read its frame again.
    // (The flyout is the tallest window.)
    const auto flyoutFrame = [&] { return shownFlyout(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return flyoutFrame() && flyoutFrame()->height() > flyout.height() + 40; },
                                kProgramTimeoutMs))
        << flyout.height() << " " << (flyoutFrame() ? flyoutFrame()->height() : -1) << debugLog().toStdString();
    const QRect grown = *flyoutFrame();
    for (int y = grown.top() + 150; y < grown.bottom() - 60 && !picked(); y += 10) {
        click(QPointF(grown.left() + 120, y));
        (void)QTest::qWaitFor(picked, 700);
    }
    ASSERT_TRUE(picked()) << debugLog().toStdString();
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

    // "°F" in the units row, above the attribution: the figures change with no request.
    const int requests = static_cast<int>(server.requests().size());
    const auto fahrenheit = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->weather.unit == TemperatureUnit::fahrenheit;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return flyoutFrame() && flyoutFrame()->height() > grown.height() + 100; },
                                kProgramTimeoutMs));
    const QRect full = *flyoutFrame();
    for (int y = full.bottom() - 48; y > full.bottom() - 120 && !fahrenheit(); y -= 8) {
        click(QPointF(full.right() - 30, y));
        (void)QTest::qWaitFor(fahrenheit, 700);
    }
    ASSERT_TRUE(fahrenheit()) << debugLog().toStdString();
    EXPECT_EQ(server.requests().size(), requests);
    // Neither what was typed nor the place picked is in the debug log.
    EXPECT_FALSE(debugLog().contains(QStringLiteral("Osl"))) << debugLog().toStdString();

    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs));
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

    // Clicks along the right end of the place row (under the header and the caption, over the
    // field) until GeoClue has been asked for one more client than before.
    void clickUseMyLocation(DBusMock& geoclue)
    {
        const auto asked = [&, before = geoclue.callsOf(QStringLiteral("GetClient")).size()] {
            return geoclue.callsOf(QStringLiteral("GetClient")).size() > before;
        };
        const std::optional<QRect> frame = shownFlyout();
        ASSERT_TRUE(frame.has_value());
        for (int y = frame->top() + 90; y < frame->top() + 150 && !asked(); y += 6) {
            click(QPointF(frame->right() - 50, y));
            (void)QTest::qWaitFor(asked, 700);
        }
        ASSERT_TRUE(asked()) << debugLog().toStdString() << output();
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
    ASSERT_NO_FATAL_FAILURE(openFlyout(server, flyout));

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

    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs));
}

} // namespace
