/*
 * Drives the weather service over real HTTP requests to a test server and checks what it sends,
 * what it stores and which sentence it shows on failure. The usual order is makeStore(),
 * makeService(), server.serve() for the answer under test, a call on the service, then a wait
 * until it is idle. The server's recorded requests prove what was sent, while weatherReport and
 * weather.place in the store show what came of it. HeldLocation lets a test decide when a lookup
 * answers, so late and overlapping answers run in a fixed order. The final test does without the
 * fixture and follows the shared service as stores come and go.
 */
#include "features/weather/WeatherLocationSource.h"
#include "features/weather/WeatherService.h"
#include "features/weather/WeatherFailure.h"
#include "platform/SystemEvents.h"
#include "platform/WebClient.h"
#include "support/ReplyErrorWatch.h"
#include "support/StoreFixtures.h"
#include "support/TestHttpServer.h"
#include "support/WaitPast.h"
#include "WeatherFixtures.h"


#include <gtest/gtest.h>

namespace pellorin::test {
namespace {

// Has to equal the first place in osloAnswer() in each field, because the typing test compares the
// whole struct with the first search result. The wake test also expects these coordinates digit
// for digit in the request.
const WeatherPlace kOslo{.name = "Oslo", .region = "Oslo", .country = "Norway", .latitude = 59.91273, .longitude = 10.74609};
const WeatherPlace kBergen{.name = "Bergen", .country = "Norway", .latitude = 60.39, .longitude = 5.32};

// Starts from the default sources and empties localtimePath alone, so the other sources keep their
// defaults.
SystemEvents::Sources noLocaltime()
{
    SystemEvents::Sources sources;
    sources.localtimePath.clear();
    return sources;
}

// A location source, allowed, whose answer the test gives.
class HeldLocation final : public WeatherLocationSource {
public:
    Standing standing() override { return Standing::allowed; }
    // Calls ended() before returning, so code that waits for the permission answer goes on within
    // the same call.
    void request(std::function<void()> ended) override { ended(); }
    // Keeps the callback and does not call it: the lookup stays open until the test calls the
    // entry itself.
    void locate(std::function<void(std::optional<Fix>)> done) override { pending.push_back(std::move(done)); }
    // One callback per locate(), in call order. Answered entries are not removed, so the index of
    // a lookup stays the same for the whole test: the third lookup is pending[2] even after the
    // first two were answered.
    std::vector<std::function<void(std::optional<Fix>)>> pending;
};

// Holds what a service under test points to: the store, the events and the server. The tests keep
// their services as locals, which end with the test body, before TearDown() and before these
// members are destroyed.
class WeatherServiceTest : public ::testing::Test {
protected:
    // Gives both services a good answer by default; a test that needs another one calls serve()
    // again for the same path. A failed start is fatal here, so the test body does not run without
    // a server.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.serve("/v1/forecast", {.body = forecastAnswer()});
        server.serve("/v1/search", {.body = osloAnswer()});
    }

    // Runs after the test's own services are gone, so the count also covers replies that were cut
    // off when a service ended.
    void TearDown() override { EXPECT_EQ(replyErrors.secondErrors(), 0) << "a network reply was given a second error"; }

    // A store showing the weather card or not, with `place` chosen.
    void makeStore(bool cardShown, std::optional<WeatherPlace> place = kOslo)
    {
        // Replaces the harness of an earlier call, and with it any stored report. Tests that loop
        // over cases rely on this to begin each case without the last one's report.
        AppState state = withCards(cardShown ? std::vector{DockCard::clock, DockCard::weather} : std::vector{DockCard::clock});
        state.weather.place = place;
        harness = std::make_unique<StoreHarness>(state);
    }

    // Needs makeStore() first, since it dereferences the harness. Both endpoints are the same
    // server, told apart by path. The 45 second default deadline is far beyond the delays served
    // here, so only a test that passes a shorter one is meant to reach it.
    std::unique_ptr<WeatherService> makeService(bool refreshing = true, std::shared_ptr<WeatherLocationSource> location = {},
                                                int deadlineMs = 45000)
    {
        return std::make_unique<WeatherService>(
            *harness->store, WeatherService::Options{.endpoints = {.forecast = server.url("/"), .search = server.url("/")},
                                                     .refreshing = refreshing,
                                                     .events = &events,
                                                     .location = std::move(location),
                                                     .language = "en",
                                                     .deadlineMs = deadlineMs});
    }

    // Stores a report for `place` fetched `age` seconds ago.
    void storeReport(const WeatherPlace& place, double age)
    {
        // Changes a copy of the state and stores it whole, so the card and the place stay as
        // makeStore() set them. The age counts back from the harness clock, not from real time.
        AppState state = harness->store->state();
        state.weatherReport = WeatherReport{.place = place, .fetched = harness->clock.now.addingSeconds(-age)};
        harness->store->setState(state);
    }

    // Counts by path alone, leaving out the query, so forecasts for different places add up and
    // searches do not count.
    int forecastRequests() const
    {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == "/v1/forecast";
        return count;
    }

    // Declared first, so it exists before the server and the events and is destroyed after them.
    ReplyErrorWatch replyErrors;
    TestHttpServer server;
    SystemEvents events{noLocaltime()};
    std::unique_ptr<StoreHarness> harness;
};

// Ten minutes (600 s) is still fresh and 31 minutes (1860 s) is stale, so the limit lies between
// the two. A hidden card sends nothing whether the report is missing or stale.
TEST_F(WeatherServiceTest, RefreshesOnlyWhenTheCardShowsAndTheReportIsStale)
{
    const struct {
        bool cardShown;
        std::optional<double> reportAge; // none: no report
        int expected;
    } cases[] = {{false, std::nullopt, 0}, {true, std::nullopt, 1}, {true, 600, 0}, {true, 1860, 1}, {false, 1860, 0}};
    for (const auto& c : cases) {
        // A case with no report is traced as age -1.
        SCOPED_TRACE(testing::Message() << c.cardShown << " " << c.reportAge.value_or(-1));
        // The server's list grows through the whole test, and the count below is per case.
        server.clearRequests();
        makeStore(c.cardShown);
        if (c.reportAge)
            storeReport(kOslo, *c.reportAge);
        auto service = makeService();
        service->refreshIfNeeded();
        if (c.expected) {
            // Waits for both conditions: before the request goes out the service may be idle too,
            // so idleness alone would not prove that a fetch ended.
            QTRY_VERIFY(!service->isFetching() && forecastRequests() > 0);
            EXPECT_TRUE(harness->store->state().weatherReport->hours.size() == 48);
        } else {
            // A request that must not come gives nothing to wait for, so events run for a fixed
            // time in which a wrong one could arrive.
            waitPast(50);
        }
        EXPECT_EQ(forecastRequests(), c.expected);
    }
}

TEST_F(WeatherServiceTest, LoadsTheNetworkOnlyAtItsFirstRequest)
{
    // A dock without the weather card sends nothing and so loads no network module (with the
    // TLS and network libraries); the first fetch loads it, and its answer comes through it.
    makeStore(false);
    auto service = makeService();
    service->refreshIfNeeded();
    waitPast(50);
    // Holds only if nothing earlier in this process has loaded the client, as the question is not
    // tied to one service.
    EXPECT_FALSE(webClientLoaded());

    harness->store->setCard(DockCard::weather, true);
    service->refreshIfNeeded();
    // Exactly one request: showing the card and the explicit refresh right after it must not each
    // start a fetch.
    QTRY_VERIFY(forecastRequests() == 1 && !service->isFetching());
    EXPECT_TRUE(webClientLoaded());
    EXPECT_TRUE(harness->store->state().weatherReport.has_value());
}

// The card is hidden and the report is just a minute old, two reasons not to fetch, and the wake
// event fetches all the same.
TEST_F(WeatherServiceTest, WakeFetchesEvenWithoutTheCardAndUnitChangesSendNothing)
{
    makeStore(false);
    storeReport(kOslo, 60);
    auto service = makeService();
    // Switches there and back, so the store changes twice and ends in the unit the request checks
    // do not depend on.
    harness->store->setTemperatureUnit(TemperatureUnit::fahrenheit);
    harness->store->setTemperatureUnit(TemperatureUnit::celsius);
    waitPast(50);
    EXPECT_EQ(forecastRequests(), 0);

    emit events.wokeFromSleep();
    QTRY_COMPARE(forecastRequests(), 1);
    QTRY_VERIFY(!service->isFetching());
    // The stored report had no reading set, so 21.5 can only have come from the server's answer.
    EXPECT_EQ(harness->store->state().weatherReport->now.celsius, 21.5);
    const QByteArray target = server.requests().front().target;
    EXPECT_TRUE(target.startsWith("/v1/forecast?latitude=59.91273&longitude=10.74609&current=")) << target.constData();
    EXPECT_EQ(server.requests().front().headers.value("user-agent"), "Pellorin");
}

TEST_F(WeatherServiceTest, OneFetchAtATimeAndAPlaceChosenMeanwhileIsFetchedRightAfter)
{
    makeStore(true, std::nullopt);
    // Without automatic refreshing, the requests counted below come from the calls in the test.
    auto service = makeService(false);
    // The 300 ms delay holds Oslo's answer back long enough for Bergen to be chosen while it is
    // still due.
    server.serve("/v1/forecast", {.body = forecastAnswer(), .delayMs = 300});
    service->choose(kOslo);
    // choose() has already begun a fetch, so this call, though forced, must not send a second
    // request for Oslo.
    service->fetch(true);
    EXPECT_TRUE(service->isFetching());
    // Oslo's request must have reached the server before the place changes; otherwise no answer
    // would be on its way to be dropped.
    QTRY_COMPARE(forecastRequests(), 1);
    // Chosen while Oslo's answer is on its way: that answer is dropped, Bergen fetched at once.
    service->choose(kBergen);
    QTRY_COMPARE(forecastRequests(), 2);
    QTRY_VERIFY(!service->isFetching() && harness->store->state().weatherReport.has_value());
    // Both places get the same body, so the place in the report is what tells a dropped Oslo
    // answer from a stored one.
    EXPECT_EQ(harness->store->state().weatherReport->place, kBergen);
    EXPECT_TRUE(server.requests().back().target.contains("latitude=60.39&longitude=5.32"));
}

TEST_F(WeatherServiceTest, FailuresBecomeOneSentenceAndKeepTheReport)
{
    const struct {
        TestHttpServer::Response response;
        // Null where the exact sentence is left open: a body cut after 100 bytes need only give a
        // sentence with the common beginning.
        const char* expected;
    } cases[] = {
        {{.status = 503, .body = "busy"}, "Could not get the weather. The server gave a bad answer."},
        {{.status = 304}, "Could not get the weather. The server gave a bad answer."},
        {{.body = "{\"utc_offset_seconds\": 0"}, "Could not get the weather. The answer of the weather service could not be read."},
        // A body whose encoding cannot be undone.
        {{.body = "not gzip at all", .headers = {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}}},
         "Could not get the weather. The answer of the weather service could not be read."},
        {{.body = "not brotli at all", .headers = {{"Content-Type", "application/json"}, {"Content-Encoding", "br"}}},
         "Could not get the weather. The answer of the weather service could not be read."},
        {{.body = forecastAnswer(), .truncateAfter = 100}, nullptr},
        {{.drop = true}, "Could not get the weather: this computer looks to be offline. It will try again on its own."},
    };
    for (const auto& c : cases) {
        makeStore(true);
        storeReport(kOslo, 4000);
        // A copy taken before the fetch. Comparing the whole report afterwards shows that neither
        // its readings nor its fetch time were touched by the failure.
        const WeatherReport before = *harness->store->state().weatherReport;
        auto service = makeService(false);
        server.serve("/v1/forecast", c.response);
        service->fetch(true);
        QTRY_VERIFY(!service->isFetching());
        // Fatal, because the checks below dereference the problem.
        ASSERT_TRUE(service->problem().has_value());
        if (c.expected)
            EXPECT_EQ(*service->problem(), c.expected);
        else
            EXPECT_TRUE(service->problem()->startsWith("Could not get the weather")) << service->problem()->toStdString();
        EXPECT_EQ(*harness->store->state().weatherReport, before);
    }
    // A later success clears the problem.
    makeStore(true);
    auto service = makeService(false);
    // Puts a problem in place first, so that its absence after the good answer means it was
    // cleared.
    server.serve("/v1/forecast", {.status = 500});
    service->fetch(true);
    QTRY_VERIFY(service->problem().has_value());
    server.serve("/v1/forecast", {.body = forecastAnswer()});
    service->fetch(true);
    QTRY_VERIFY(!service->problem().has_value());
}

TEST_F(WeatherServiceTest, ATransferTimeOutReadsAsOffline)
{
    makeStore(true);
    server.serve("/v1/forecast", {.body = forecastAnswer(), .delayMs = 5000});
    // Built by hand because makeService() has no parameter for the transfer time-out. The server
    // stays silent for 5000 ms against a limit of 300 ms, so the transfer ends long before an
    // answer comes.
    WeatherService service(*harness->store, WeatherService::Options{.endpoints = {.forecast = server.url("/"), .search = server.url("/")},
                                                                    .refreshing = false,
                                                                    .events = nullptr,
                                                                    .location = {},
                                                                    .language = "en",
                                                                    .transferTimeoutMs = 300});
    service.fetch(true);
    QTRY_VERIFY(!service.isFetching());
    EXPECT_EQ(service.problem(), "Could not get the weather: this computer looks to be offline. It will try again on its own.");
}

TEST_F(WeatherServiceTest, ASlowAnswerEndsAtTheDeadlineAndTheNextRequestStarts)
{
    // Never silent long enough for the transfer time-out, but never done either.
    const TestHttpServer::Response trickle{.body = forecastAnswer(), .trickleMs = 20};
    const QString offline = "this computer looks to be offline. It will try again on its own.";
    makeStore(true);
    // With a piece every 20 ms, about 15 pieces arrive within the 300 ms deadline. Each one shows
    // the connection alive, so it takes a limit on the whole request to end it.
    auto service = makeService(false, {}, 300);
    server.serve("/v1/forecast", trickle);
    service->fetch(true);
    QTRY_VERIFY_WITH_TIMEOUT(!service->isFetching(), 10000);
    EXPECT_EQ(service->problem(), "Could not get the weather: " + offline);

    // The search runs under the same deadline, and its sentence takes the place of the one the
    // fetch left.
    server.serve("/v1/search", trickle);
    service->search("Oslo");
    QTRY_VERIFY_WITH_TIMEOUT(!service->isSearching(), 10000);
    EXPECT_EQ(service->problem(), "Could not look that place up: " + offline);
    EXPECT_TRUE(service->searchResults().empty());

    // Nothing is left blocking: the next fetch and search go through.
    server.serve("/v1/forecast", {.body = forecastAnswer(3)});
    server.serve("/v1/search", {.body = osloAnswer()});
    service->fetch(true);
    QTRY_VERIFY(!service->isFetching() && harness->store->state().weatherReport.has_value());
    // The temperature 3 marks this answer; the trickled one carries the fixture's default reading.
    EXPECT_EQ(harness->store->state().weatherReport->now.celsius, 3);
    service->search("Oslo");
    QTRY_VERIFY(!service->isSearching());
    EXPECT_EQ(service->searchResults().size(), 2u);
}

TEST_F(WeatherServiceTest, OversizedAnswersAreRefusedAsTheyArrive)
{
    // Well-formed JSON padded past the limit, with and without a length announced.
    const auto padded = [](const QByteArray& answer, qint64 limit) {
        // Cuts the closing brace, adds one more member and closes the object again, so {"a": 1}
        // becomes {"a": 1, "padding": "xx…"}. The filler alone is as long as the limit, which puts
        // the body over it whatever the answer's size. As the JSON stays valid, a refusal is about
        // size and not about parsing. The answer must end in its brace.
        return answer.left(answer.size() - 1) + R"(, "padding": ")" + QByteArray(limit, 'x') + "\"}";
    };
    const QString tooLarge = "The answer of the weather service is too large.";
    // With a length sent, the excess can be known before the body; without one it shows only by
    // counting what has arrived.
    for (const bool sendLength : {true, false}) {
        SCOPED_TRACE(sendLength);
        makeStore(true);
        auto service = makeService(false);
        server.serve("/v1/forecast",
                     {.body = padded(forecastAnswer(), WeatherService::kForecastBodyLimit), .sendLength = sendLength});
        service->fetch(true);
        QTRY_VERIFY_WITH_TIMEOUT(!service->isFetching(), 10000);
        EXPECT_EQ(service->problem(), "Could not get the weather. " + tooLarge);
        EXPECT_FALSE(harness->store->state().weatherReport.has_value());

        // Searches have a limit of their own, so the padding is measured against that one.
        server.serve("/v1/search", {.body = padded(osloAnswer(), WeatherService::kSearchBodyLimit), .sendLength = sendLength});
        service->search("Oslo");
        QTRY_VERIFY_WITH_TIMEOUT(!service->isSearching(), 10000);
        EXPECT_EQ(service->problem(), "Could not look that place up. " + tooLarge);
    }
}

// A refused answer ends its transfer: the server sees the connection close and stops sending,
// and a refused redirect is never followed.
TEST_F(WeatherServiceTest, ARefusedAnswerEndsItsTransfer)
{
    // The target of the redirect would give a perfectly good forecast, so following it would show
    // twice: as a request here and as a missing problem.
    TestHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.start()) << elsewhere.errorString().toStdString();
    elsewhere.serve("/v1/forecast", {.body = forecastAnswer()});
    const QString tooLarge = "Could not get the weather. The answer of the weather service is too large.";
    // Only the last case is meant to reach its deadline. The others keep 45 seconds, so that what
    // ends them is the refusal.
    const struct {
        const char* name;
        TestHttpServer::Response response;
        int deadlineMs;
        QString problem;
    } cases[] = {
        {"endless chunked body", {.sendLength = false, .endless = true}, 45000, tooLarge},
        {"endless announced body", {.endless = true}, 45000, tooLarge},
        {"redirect", {.status = 302, .headers = {{"Location", elsewhere.url("/v1/forecast").toEncoded()}}}, 45000,
         "Could not get the weather. The server gave a bad answer."},
        {"past the deadline", {.body = forecastAnswer(), .trickleMs = 20}, 300,
         "Could not get the weather: this computer looks to be offline. It will try again on its own."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeStore(true);
        auto service = makeService(false, {}, c.deadlineMs);
        server.serve("/v1/forecast", c.response);
        // bytesSent() runs on through the cases, so each case measures its own share from here.
        const qint64 sentBefore = server.bytesSent();
        service->fetch(true);
        QTRY_VERIFY_WITH_TIMEOUT(!service->isFetching(), 20000);
        EXPECT_EQ(service->problem(), c.problem);
        // Checked while the service still exists, so the close comes from the refused answer and
        // not from the service being destroyed.
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);
        // The limit plus 64 MiB (64 << 20 is 67,108,864 bytes), room for what was already written
        // when the client closed. An endless body that kept flowing would pass it.
        EXPECT_LT(server.bytesSent() - sentBefore, WeatherService::kForecastBodyLimit + (qint64{64} << 20));
    }
    // Looked at after all the cases, when a followed redirect would have had time to arrive.
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    makeStore(true);
    auto service = makeService(false);
    server.serve("/v1/search", {.sendLength = false, .endless = true});
    const qint64 sentBefore = server.bytesSent();
    service->search("Oslo");
    QTRY_VERIFY_WITH_TIMEOUT(!service->isSearching(), 20000);
    EXPECT_EQ(service->problem(), "Could not look that place up. The answer of the weather service is too large.");
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);
    EXPECT_LT(server.bytesSent() - sentBefore, WeatherService::kSearchBodyLimit + (qint64{64} << 20));
}

// An answer that drips, a byte a second in chunks, gives up at its deadline and closes its
// connection, the forecast and the place search alike, while another request to the server
// still runs (so the close is the request's own, not the end of every connection once none
// runs); from a server that keeps connections for reuse, the other request sent meanwhile
// leaves none open either.
TEST_F(WeatherServiceTest, ADrippingAnswerEndsItsTransferAtTheDeadline)
{
    const QString offline = "this computer looks to be offline. It will try again on its own.";
    const auto fetch = [](WeatherService& service) { service.fetch(true); };
    const auto search = [](WeatherService& service) { service.search("Oslo"); };
    const auto fetching = [](const WeatherService& service) { return service.isFetching(); };
    const auto searching = [](const WeatherService& service) { return service.isSearching(); };
    // Each case names the path that drips, with the call that starts it and the test for its being
    // busy, then the same for the request sent meanwhile. The two cases swap the roles of forecast
    // and search.
    const struct {
        const char* dripping;
        std::function<void(WeatherService&)> start;
        std::function<bool(const WeatherService&)> busy;
        QString problem;
        const char* answering;
        std::function<void(WeatherService&)> meanwhile;
        std::function<bool(const WeatherService&)> meanwhileBusy;
    } cases[] = {
        {"/v1/forecast", fetch, fetching, "Could not get the weather: " + offline, "/v1/search", search, searching},
        {"/v1/search", search, searching, "Could not look that place up: " + offline, "/v1/forecast", fetch, fetching},
    };
    // Drips for ten minutes: a transfer left running is still open when the check gives up.
    server.serve("/running", {.body = QByteArray(600, ' '), .trickleMs = 1000, .chunked = true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dripping);
        server.clearRequests();
        // Order matters: both paths first get good answers, then the dripping path is served again
        // and loses its good one.
        server.serve("/v1/forecast", {.body = forecastAnswer(), .keepAlive = true});
        server.serve("/v1/search", {.body = osloAnswer(), .keepAlive = true});
        server.serve(c.dripping, {.body = QByteArray(600, ' '), .trickleMs = 1000, .chunked = true, .keepAlive = true});
        makeStore(true);
        // At a byte a second, about two of the 600 bytes arrive within the 2000 ms deadline.
        auto service = makeService(false, {}, 2000);
        // Noted at each change rather than read at the end, because a success of the other request
        // may clear the problem before the wait is over.
        bool toldOffline = false;
        QObject::connect(service.get(), &WeatherService::changed, service.get(),
                         [&] { toldOffline = toldOffline || service->problem() == c.problem; });
        // Stays empty as long as the request to /running has not ended.
        std::optional<WebEnd> runningEnd;
        auto running = webClient().get({.url = server.url("/running")},
                                       {.headers = {}, .data = {}, .finished = [&](const WebEnd& end) { runningEnd = end; }});

        c.start(*service);
        // The two are /running and the dripping request. Only once both have arrived is the third
        // sent, which is why it can be found at the back of the list below.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() == 2, 20000);
        // The other request, while the first drips: on a connection of its own.
        c.meanwhile(*service);
        QTRY_VERIFY_WITH_TIMEOUT(!c.busy(*service) && !c.meanwhileBusy(*service), 20000);
        EXPECT_TRUE(toldOffline);
        // The one left is /running. The dripping connection is closed, and the answered one is not
        // kept although the server offered to keep it.
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 1, 20000);
        EXPECT_FALSE(runningEnd.has_value());
        // Giving up the handle ends the transfer, which brings the count down to zero.
        running.reset();
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);
        // Exactly three also rules out a second try of the request that ran out of time.
        ASSERT_EQ(server.requests().size(), 3);
        EXPECT_EQ(server.requests().back().path, c.answering);
    }
}

TEST_F(WeatherServiceTest, ASearchListsNoMoreThanTheSixPlacesItAsksFor)
{
    QByteArray results;
    // Builds about 540,000 bytes of results, which have to stay below kSearchBodyLimit, or the
    // answer would be refused for its size and not cut to six.
    for (int i = 0; i < 10000; ++i)
        results += QByteArray(i ? "," : "") + R"({"name": "Place )" + QByteArray::number(i) +
                   R"(", "latitude": 1, "longitude": 2})";
    server.serve("/v1/search", {.body = R"({"results": [)" + results + "]}"});
    makeStore(true, std::nullopt);
    auto service = makeService(false);
    service->search("Place");
    QTRY_VERIFY_WITH_TIMEOUT(!service->isSearching(), 10000);
    ASSERT_EQ(service->searchResults().size(), 6u);
    EXPECT_EQ(service->searchResults().front().name, "Place 0");
    EXPECT_EQ(service->searchResults().back().name, "Place 5");
}

// Offline gives a colon and the promise to try again; otherwise the description follows as a
// sentence, and its full stop is added by the function.
TEST_F(WeatherServiceTest, ProblemSentences)
{
    EXPECT_EQ(weatherProblemText({.offline = true}, "look that place up"),
              "Could not look that place up: this computer looks to be offline. It will try again on its own.");
    EXPECT_EQ(weatherProblemText({.offline = false, .description = "Connection refused"}, "get the weather"),
              "Could not get the weather. Connection refused.");
}

TEST_F(WeatherServiceTest, TypingSendsOneSearchForTheNewestText)
{
    makeStore(true, std::nullopt);
    auto service = makeService(false);
    // One letter is too short to search for, so not even the waiting state begins.
    service->search("O");
    EXPECT_FALSE(service->isSearching());
    service->search("Os");
    service->search("  Osl ");
    // Already true although no events have run since the call: the service counts as searching
    // while it waits for the typing to pause.
    EXPECT_TRUE(service->isSearching());
    QTRY_VERIFY(!service->isSearching());
    ASSERT_EQ(server.requests().size(), 1);
    // The spaces around the text are gone, and neither "O" nor "Os" was sent.
    EXPECT_EQ(server.requests().front().target, "/v1/search?name=Osl&count=6&language=en&format=json");
    ASSERT_EQ(service->searchResults().size(), 2u);
    EXPECT_EQ(service->searchResults().front(), kOslo);

    // Back to one letter: the results go, no request.
    service->search("O");
    EXPECT_TRUE(service->searchResults().empty());
    // Past the pause after typing, a search that was still scheduled would have reached the
    // server.
    waitPast(WeatherService::kSearchDebounceMs);
    EXPECT_EQ(server.requests().size(), 1);

    // A failed search empties the results and says so.
    server.serve("/v1/search", {.status = 500});
    service->search("Bergen");
    QTRY_VERIFY(!service->isSearching());
    EXPECT_EQ(service->problem(), "Could not look that place up. The server gave a bad answer.");
}

TEST_F(WeatherServiceTest, ChoosingCancelsTheSearchAndStoresThePlace)
{
    makeStore(true, std::nullopt);
    auto service = makeService(false);
    service->search("Osl");
    // Comes right after the search, within its typing pause, so the search is dropped before it is
    // sent. Choosing also starts the forecast by itself; no fetch() is called here.
    service->choose(kOslo);
    EXPECT_FALSE(service->isSearching());
    QTRY_VERIFY(harness->store->state().weatherReport.has_value());
    EXPECT_EQ(harness->store->state().weather.place, kOslo);
    waitPast(WeatherService::kSearchDebounceMs);
    EXPECT_EQ(server.requests().size(), 1); // the forecast only
}

TEST_F(WeatherServiceTest, LocationLookups)
{
    // Without a source the lookup fails at once.
    makeStore(true, std::nullopt);
    auto without = makeService(false);
    without->locate();
    EXPECT_EQ(without->problem(), "Could not tell where this computer is. Search for a place instead.");

    // Shared, so the test can still reach the pending callbacks after handing the source to the
    // service.
    auto location = std::make_shared<HeldLocation>();
    auto service = makeService(false, location);
    service->locate();
    EXPECT_TRUE(service->isLocating());
    ASSERT_EQ(location->pending.size(), 1u);
    // The place is checked straight after this call with no wait, so the service must act on a fix
    // within the callback.
    location->pending[0](WeatherLocationSource::Fix{.latitude = 59.9, .longitude = 10.75});
    EXPECT_FALSE(service->isLocating());
    EXPECT_EQ(harness->store->state().weather.place,
              (WeatherPlace{.name = "Current location", .latitude = 59.9, .longitude = 10.75}));
    QTRY_VERIFY(harness->store->state().weatherReport.has_value());

    // No fix: the sentence, the place as it was.
    service->locate();
    location->pending[1](std::nullopt);
    EXPECT_EQ(service->problem(), "Could not tell where this computer is. Search for a place instead.");
    EXPECT_EQ(harness->store->state().weather.place->name, "Current location");

    // A pick after the lookup began wins over the lookup's late answer.
    service->locate();
    service->choose(kBergen);
    EXPECT_FALSE(service->isLocating());
    // The callback outlives the lookup it belonged to. Calling it now must change nothing, or 1, 2
    // would replace Bergen.
    location->pending[2](WeatherLocationSource::Fix{.latitude = 1, .longitude = 2});
    EXPECT_EQ(harness->store->state().weather.place, kBergen);

    // Of two lookups only the newer sets the place.
    service->locate();
    service->locate();
    // Answered newest first, the harder order: a service that simply took the last answer to
    // arrive would end at latitude 5.
    location->pending[4](WeatherLocationSource::Fix{.latitude = 3, .longitude = 4});
    location->pending[3](WeatherLocationSource::Fix{.latitude = 5, .longitude = 6});
    EXPECT_EQ(harness->store->state().weather.place->latitude, 3);
}

} // namespace
} // namespace pellorin::test

namespace pellorin::test {

// The launch's service reads the store it was made over: made again over another store (a
// later delegate in the same process), it follows that one, and it ends with its store.
TEST(WeatherServiceShared, FollowsTheStoreItIsGivenAndEndsWithIt)
{
    const auto options = [] { return WeatherService::Options{.refreshing = false, .language = "en"}; };
    // Held by pointer so that this store can be destroyed halfway through the test.
    auto hidden = std::make_unique<StoreHarness>(withCards({DockCard::clock}));
    WeatherService::makeShared(*hidden->store, options());
    WeatherService* const first = WeatherService::shared();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isCardVisible());
    WeatherService::makeShared(*hidden->store, options());
    EXPECT_EQ(WeatherService::shared(), first) << "made again over the same store";

    StoreHarness shown(withCards({DockCard::clock, DockCard::weather}));
    WeatherService::makeShared(*shown.store, options());
    ASSERT_NE(WeatherService::shared(), nullptr);
    EXPECT_TRUE(WeatherService::shared()->isCardVisible()) << "still reads the first store";

    // The earlier store ends after the service has moved on, and must not take the service with
    // it.
    hidden.reset();
    ASSERT_NE(WeatherService::shared(), nullptr) << "the store it follows is still there";
    EXPECT_TRUE(WeatherService::shared()->isCardVisible());

    // Ends the store alone; the rest of the harness lives to the end of the test.
    shown.store.reset();
    EXPECT_EQ(WeatherService::shared(), nullptr) << "outlived its store";

    // After the service has ended with its store, makeShared() must be able to start again.
    StoreHarness later(withCards({DockCard::weather}));
    WeatherService::makeShared(*later.store, options());
    ASSERT_NE(WeatherService::shared(), nullptr);
    EXPECT_TRUE(WeatherService::shared()->isCardVisible());
}

} // namespace pellorin::test
