#include "platform/WebClient.h"

#include "support/ReplyErrorWatch.h"
#include "support/TestHttpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace pellorin;
using pellorin::test::ReplyErrorWatch;
using pellorin::test::TestHttpServer;

namespace {

// What one request told, in order.
struct Told {
    QList<int> statuses;
    QByteArray body;
    std::optional<WebEnd> end;
    int callsAfterEnd = 0;
};

std::unique_ptr<WebRequest> start(const WebGet& get, Told& told)
{
    return webClient().get(get, {.headers = [&told](int status, qint64) { told.statuses.append(status); },
                                 .data = [&told](const QByteArray& bytes) {
                                     told.callsAfterEnd += told.end ? 1 : 0;
                                     told.body += bytes;
                                 },
                                 .finished = [&told](const WebEnd& end) {
                                     told.callsAfterEnd += told.end ? 1 : 0;
                                     told.end = end;
                                 }});
}

// How many of the process's threads are Qt's network threads (named after their manager, cut
// to the kernel's 15 characters).
int networkThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccess"))
            ++count;
    }
    return count;
}

// The number of Qt's network threads once it is `expected`, or after ten seconds: the system
// lets a thread go a moment after Qt's wait for its end returns. It waits without the event
// loop, which could only rescue a thread left running.
int networkThreadsOnceAt(int expected)
{
    const QDeadlineTimer cap(10000);
    while (networkThreads() != expected && !cap.hasExpired())
        QThread::msleep(1);
    return networkThreads();
}

} // namespace

// The module is loaded at the first request and answers through the handlers: the status, the
// whole body however it comes, then the end, once; failures come as the client's own errors.
TEST(WebClient, AnswersThroughTheLoadedModule)
{
    TestHttpServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.serve("/whole", {.body = "a body"});
    server.serve("/trickle", {.body = "one byte at a time", .trickleMs = 5});
    server.serve("/missing", {.status = 404, .body = "no"});
    server.serve("/slow", {.body = "late", .delayMs = 10000});

    struct Case {
        const char* path;
        int deadlineMs;
        WebError error;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"/whole", 0, WebError::none, 200, "a body"},
        {"/trickle", 0, WebError::none, 200, "one byte at a time"},
        {"/missing", 0, WebError::other, 404, "no"},
        {"/slow", 200, WebError::timedOut, 0, {}},
    };
    for (const Case& c : cases) {
        Told told;
        const auto request = start({.url = server.url(c.path), .userAgent = "Pellorin", .deadlineMs = c.deadlineMs}, told);
        QTRY_VERIFY_WITH_TIMEOUT(told.end.has_value(), 20000);
        EXPECT_TRUE(webClientLoaded());
        EXPECT_EQ(told.end->error, c.error) << c.path;
        EXPECT_EQ(told.end->status, c.status) << c.path;
        EXPECT_EQ(told.body, c.body) << c.path;
        if (c.status != 0) {
            EXPECT_EQ(told.statuses.value(0), c.status) << c.path;
        }
        EXPECT_EQ(told.callsAfterEnd, 0) << c.path;
    }
    EXPECT_EQ(server.requests().value(0).headers.value("user-agent"), "Pellorin");

    // An answer whose connection closes before its announced length has come is a failure,
    // however the bytes and the close happen to arrive (hence a few rounds).
    server.serve("/cut", {.body = QByteArray(4000, 'x'), .truncateAfter = 10});
    for (int round = 0; round < 20; ++round) {
        Told told;
        const auto request = start({.url = server.url("/cut")}, told);
        QTRY_VERIFY_WITH_TIMEOUT(told.end.has_value(), 20000);
        EXPECT_EQ(told.end->error, WebError::remoteClosed) << "round " << round;
        EXPECT_FALSE(told.end->description.isEmpty());
        EXPECT_TRUE(QByteArray(10, 'x').startsWith(told.body)) << told.body.size() << " bytes";
    }
    // Without an announced length, the close is the end of the body.
    server.serve("/unmeasured", {.body = "to the close", .sendLength = false});
    Told unmeasured;
    const auto whole = start({.url = server.url("/unmeasured")}, unmeasured);
    QTRY_VERIFY_WITH_TIMEOUT(unmeasured.end.has_value(), 20000);
    EXPECT_EQ(unmeasured.end->error, WebError::none);
    EXPECT_EQ(unmeasured.body, "to the close");

    // A body whose encoding cannot be undone is an error of its own.
    server.serve("/broken-gzip", {.body = "not gzip at all", .headers = {{"Content-Encoding", "gzip"}}});
    server.serve("/broken-deflate", {.body = "not deflate at all", .headers = {{"Content-Encoding", "deflate"}}});
    for (const char* path : {"/broken-gzip", "/broken-deflate"}) {
        Told told;
        const auto request = start({.url = server.url(path)}, told);
        QTRY_VERIFY_WITH_TIMEOUT(told.end.has_value(), 20000);
        EXPECT_EQ(told.end->error, WebError::undecodable) << path << ": " << told.end->description.toStdString();
        EXPECT_EQ(told.end->status, 200) << path;
    }

    // Nothing listens on a port the server has given up.
    const QUrl closed = server.url("/whole");
    server.close();
    Told refused;
    const auto request = start({.url = closed}, refused);
    QTRY_VERIFY_WITH_TIMEOUT(refused.end.has_value(), 20000);
    EXPECT_EQ(refused.end->error, WebError::connectionRefused);
}

// Redirects are followed, each status told on the way, but none from https to http.
TEST(WebClient, FollowsRedirectsButNoneToALessSafeAddress)
{
    TestHttpServer secure(TestHttpServer::Scheme::Https);
    TestHttpServer plain;
    TestHttpServer secureElsewhere(TestHttpServer::Scheme::Https);
    for (TestHttpServer* server : {&secure, &plain, &secureElsewhere})
        ASSERT_TRUE(server->start()) << server->errorString().toStdString();
    plain.serve("/moved", {.status = 301, .headers = {{"Location", plain.url("/here").toEncoded()}}});
    plain.serve("/here", {.body = "plain body"});
    secure.serve("/on", {.status = 302, .headers = {{"Location", secureElsewhere.url("/here").toEncoded()}}});
    secureElsewhere.serve("/here", {.body = "secure body"});
    secure.serve("/down", {.status = 302, .headers = {{"Location", plain.url("/here").toEncoded()}}});
    const QByteArray authorities = secure.certificate().toPem() + secureElsewhere.certificate().toPem();

    const struct {
        QUrl url;
        WebError error;
        QList<int> statuses;
        QByteArray body;
    } cases[] = {
        {plain.url("/moved"), WebError::none, {301, 200}, "plain body"},
        {secure.url("/on"), WebError::none, {302, 200}, "secure body"},
        {secure.url("/down"), WebError::insecureRedirect, {302}, {}},
    };
    for (const auto& c : cases) {
        plain.clearRequests();
        Told told;
        const auto request = start({.url = c.url, .extraAuthorities = authorities}, told);
        QTRY_VERIFY_WITH_TIMEOUT(told.end.has_value(), 20000);
        EXPECT_EQ(told.end->error, c.error) << c.url.toString().toStdString();
        EXPECT_EQ(told.statuses, c.statuses) << c.url.toString().toStdString();
        EXPECT_EQ(told.body, c.body) << c.url.toString().toStdString();
        EXPECT_EQ(told.callsAfterEnd, 0);
        if (c.error == WebError::insecureRedirect) {
            EXPECT_FALSE(told.end->description.isEmpty());
            EXPECT_TRUE(plain.requests().isEmpty());
        }
    }
}

// Destroying a request, also from inside one of its own handlers, ends it without another call.
TEST(WebClient, ADestroyedRequestCallsNothingMore)
{
    TestHttpServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.serve("/trickle", {.body = "one byte at a time", .trickleMs = 5});

    int calls = 0;
    std::unique_ptr<WebRequest> request;
    request = webClient().get({.url = server.url("/trickle")}, {.headers = {},
                                                                 .data = [&](const QByteArray&) {
                                                                     ++calls;
                                                                     request.reset();
                                                                 },
                                                                 .finished = [&](const WebEnd&) { ++calls; }});
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 20000);
    EXPECT_EQ(request, nullptr);

    bool called = false;
    auto dropped = webClient().get({.url = server.url("/trickle")},
                                   {.headers = [&](int, qint64) { called = true; },
                                    .data = [&](const QByteArray&) { called = true; },
                                    .finished = [&](const WebEnd&) { called = true; }});
    dropped.reset();
    // Done with it: a request sent after it has had its whole answer, and no connection is left
    // (the dropped one's transfer, had it begun, has ended).
    Told after;
    const auto next = start({.url = server.url("/trickle")}, after);
    QTRY_VERIFY_WITH_TIMEOUT(after.end.has_value(), 20000);
    EXPECT_EQ(after.body, "one byte at a time");
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);
    EXPECT_FALSE(called);
    EXPECT_EQ(calls, 1);
}

// A request its owner ends, at whichever point, ends its transfer: the server sees the
// connection close and stops sending, and a redirect refused at its status is never followed.
TEST(WebClient, AnEndedRequestEndsItsTransfer)
{
    TestHttpServer server;
    TestHttpServer elsewhere;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    ASSERT_TRUE(elsewhere.start()) << elsewhere.errorString().toStdString();
    server.serve("/chunked", {.sendLength = false, .endless = true});
    server.serve("/announced", {.endless = true});
    server.serve("/moved", {.status = 301, .headers = {{"Location", elsewhere.url("/target").toEncoded()}}});
    elsewhere.serve("/target", {.endless = true});
    server.serve("/trickle", {.body = QByteArray(100000, 'x'), .trickleMs = 20});

    constexpr qint64 kLimit = 1 << 20;
    enum class EndAt {
        body,       // once more than the limit has come
        headers,    // at a length over the limit or a status that is not a success
        afterwards, // from the event loop, after the first bytes
        deadline,   // the request's own
    };
    const struct {
        const char* path;
        EndAt at;
    } cases[] = {
        {"/chunked", EndAt::body},
        {"/announced", EndAt::body},
        {"/announced", EndAt::headers},
        {"/moved", EndAt::headers},
        {"/chunked", EndAt::afterwards},
        {"/trickle", EndAt::afterwards},
        {"/trickle", EndAt::deadline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + std::string(" ended at ") + std::to_string(static_cast<int>(c.at)));
        std::unique_ptr<WebRequest> request;
        qint64 received = 0;
        qint64 sentAtEnd = -1;
        bool endScheduled = false;
        std::optional<WebEnd> finished;
        const auto end = [&] {
            sentAtEnd = server.bytesSent();
            request.reset();
        };
        request = webClient().get(
            {.url = server.url(c.path), .deadlineMs = c.at == EndAt::deadline ? 300 : 0},
            {.headers = [&](int status, qint64 length) {
                 if (c.at == EndAt::headers && (status >= 300 || length > kLimit))
                     end();
             },
             .data = [&](const QByteArray& bytes) {
                 received += bytes.size();
                 if (c.at == EndAt::body && received > kLimit)
                     end();
                 else if (c.at == EndAt::afterwards && !std::exchange(endScheduled, true))
                     QTimer::singleShot(0, [&] { end(); });
             },
             .finished = [&](const WebEnd& ending) {
                 finished = ending;
                 sentAtEnd = server.bytesSent();
                 request.reset(); // as a handler may
             }});
        QTRY_VERIFY_WITH_TIMEOUT(sentAtEnd >= 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);
        // What was on its way when it ended, far less than an endless body would have brought.
        EXPECT_LT(server.bytesSent() - sentAtEnd, qint64{64} << 20);
        if (c.at == EndAt::deadline) {
            ASSERT_TRUE(finished.has_value());
            EXPECT_EQ(finished->error, WebError::timedOut);
        } else {
            EXPECT_FALSE(finished.has_value());
        }
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// A request refused at its status while the rest of its answer is coming ends without Qt's reply
// being given a second error: the answer's end and error may be on their way from Qt's network
// thread when the request is dropped. The test holds its own thread right after the refusal
// while the server's thread sends the body, which Qt's network thread then reads and reports.
TEST(WebClient, ARefusalWhileTheAnswerEndsEndsItOnce)
{
    TestHttpServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.serve("/busy", {.status = 503, .body = "busy", .bodyLaterMs = 20});
    const ReplyErrorWatch replyErrors;
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<WebRequest> request;
        bool refused = false;
        bool finished = false;
        request = webClient().get({.url = server.url("/busy")},
                                  {.headers =
                                       [&](int status, qint64) {
                                           refused = status == 503;
                                           request.reset();
                                           QThread::msleep(200);
                                       },
                                   .data = {},
                                   .finished = [&](const WebEnd&) { finished = true; }});
        QTRY_VERIFY_WITH_TIMEOUT(refused, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);
        EXPECT_FALSE(finished) << "round " << round;
    }
    EXPECT_EQ(replyErrors.secondErrors(), 0);
}

// Ending the client ends its network work at once, also that of a request dropped while its
// transfer ran, whose reply waits for the event loop: no network thread is left to outlive the
// application object. A later request is served by a new client.
TEST(WebClient, EndingTheClientLeavesNoNetworkThread)
{
    TestHttpServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.serve("/trickle", {.body = "one byte at a time", .trickleMs = 5});

    Told dropped;
    auto request = start({.url = server.url("/trickle")}, dropped);
    QTRY_VERIFY_WITH_TIMEOUT(!dropped.body.isEmpty(), 20000);
    ASSERT_EQ(networkThreadsOnceAt(1), 1);
    request.reset();
    endWebClient();
    EXPECT_EQ(networkThreadsOnceAt(0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);

    Told told;
    const auto next = start({.url = server.url("/trickle")}, told);
    QTRY_VERIFY_WITH_TIMEOUT(told.end.has_value(), 20000);
    EXPECT_EQ(told.body, "one byte at a time");
    EXPECT_FALSE(dropped.end.has_value());
}

// Each request has a connection of its own, also from a server that offers HTTP/2 (where every
// request would share one): a request given up at its deadline closes its connection while
// another request to the same server still runs.
TEST(WebClient, ARequestGivenUpClosesItsOwnConnection)
{
    TestHttpServer server(TestHttpServer::Scheme::Https);
    server.setOffersHttp2(true);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // Answers that drip for ten minutes, a byte a second.
    server.serve("/drip", {.body = QByteArray(600, 'x'), .trickleMs = 1000, .chunked = true});
    server.serve("/running", {.body = QByteArray(600, 'y'), .trickleMs = 1000, .chunked = true});
    const QByteArray authority = server.certificate().toPem();
    const ReplyErrorWatch replyErrors;

    Told running;
    const auto kept = start({.url = server.url("/running"), .extraAuthorities = authority}, running);
    QTRY_VERIFY_WITH_TIMEOUT(!running.body.isEmpty(), 20000);
    Told dripping;
    const auto request = start({.url = server.url("/drip"), .deadlineMs = 1500, .extraAuthorities = authority}, dripping);
    QTRY_VERIFY_WITH_TIMEOUT(dripping.end.has_value(), 20000);
    EXPECT_EQ(dripping.end->error, WebError::timedOut);
    EXPECT_EQ(dripping.end->status, 200);
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 1, 20000);
    EXPECT_FALSE(running.end.has_value());
    ASSERT_EQ(server.requests().size(), 2);
    for (const auto& received : server.requests())
        EXPECT_EQ(received.method, "GET") << received.target.toStdString();
    EXPECT_EQ(replyErrors.secondErrors(), 0);
}
