// The local HTTP(S) server, through QNetworkAccessManager as the program's network code uses it.

#include "support/TestHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace pellorin::test {
namespace {

// A `status` of 0 means that no HTTP status arrived, as when the connection was dropped or the
// handshake failed.
struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

// Sends one request and waits in an event loop. The server lives on this same thread, so a
// blocking wait would keep it from ever answering.
Fetched fetch(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray& verb = "GET",
              const QByteArray& body = {})
{
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // The spy sees only signals emitted after it was made, so a reply that has already finished is
    // checked for first; waiting for it would use up the full 30 seconds.
    if (!reply->isFinished() && !finished.wait(30000))
        return {QNetworkReply::UnknownNetworkError, 0, "the request did not finish"};
    // A reply that was given up may be closed, and a closed one is not read; its body is reported
    // as empty.
    return {reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->isOpen() ? reply->readAll() : QByteArray()};
}

TEST(TestHttpServer, ServesBodiesAndStatusesByPathAndRecordsRequests)
{
    TestHttpServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.serve("/feed.json", {.body = R"({"ok":true})"});
    server.serve("/busy", {.status = 503, .body = "later"});
    server.serve("/search?q=exact", {.body = "exact"});
    QNetworkAccessManager network;

    // No response is served for this exact target, so the query is ignored and the one for
    // "/feed.json" is found.
    Fetched feed = fetch(network, QNetworkRequest(server.url(QStringLiteral("/feed.json?v=1"))));
    EXPECT_EQ(feed.error, QNetworkReply::NoError);
    EXPECT_EQ(feed.status, 200);
    EXPECT_EQ(feed.body, R"({"ok":true})");

    EXPECT_EQ(fetch(network, QNetworkRequest(server.url(QStringLiteral("/busy")))).status, 503);
    EXPECT_EQ(fetch(network, QNetworkRequest(server.url(QStringLiteral("/missing")))).status, 404);
    EXPECT_EQ(fetch(network, QNetworkRequest(server.url(QStringLiteral("/search?q=exact")))).body, "exact");
    // A response served with a query matches that query alone, and no plain "/search" is there to
    // fall back on.
    EXPECT_EQ(fetch(network, QNetworkRequest(server.url(QStringLiteral("/search?q=other")))).status, 404);

    QNetworkRequest post(server.url(QStringLiteral("/feed.json")));
    post.setRawHeader("X-Probe", "yes");
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    EXPECT_EQ(fetch(network, post, "POST", "hello").status, 200);

    const QList<TestHttpServer::Request> requests = server.requests();
    // Five GETs and the POST: requests answered 404 are recorded too. The POST came last, hence
    // index 5 below.
    ASSERT_EQ(requests.size(), 6);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/feed.json?v=1");
    EXPECT_EQ(requests[0].path, "/feed.json");
    EXPECT_EQ(requests[5].method, "POST");
    // The client set "X-Probe"; the server stores header names in lower case, so the lookup must
    // use that form.
    EXPECT_EQ(requests[5].headers.value("x-probe"), "yes");
    EXPECT_EQ(requests[5].body, "hello");
}

TEST(TestHttpServer, CutsDropsAndDelaysAnswers)
{
    TestHttpServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // The head announces 4000 bytes, but the connection closes after 10.
    server.serve("/cut", {.body = QByteArray(4000, 'x'), .truncateAfter = 10});
    server.serve("/gone", {.drop = true});
    // The delay is longer than fetch() waits, so this request can end in time only through its own
    // transfer timeout.
    server.serve("/slow", {.body = "late", .delayMs = 60000});
    server.serve("/late", {.body = "late", .delayMs = 100});
    QNetworkAccessManager network;

    // Qt ends a cut answer as an error or as a short body, depending on which of the socket's
    // signals comes first; either way no more than the first bytes come.
    const Fetched cut = fetch(network, QNetworkRequest(server.url(QStringLiteral("/cut"))));
    // Holds for any run of 0 to 10 'x' bytes, and fails for an eleventh or for other content.
    EXPECT_TRUE(QByteArray(10, 'x').startsWith(cut.body)) << cut.body.size() << " bytes";
    if (cut.error == QNetworkReply::NoError) {
        EXPECT_EQ(cut.body.size(), 10);
    }
    EXPECT_NE(fetch(network, QNetworkRequest(server.url(QStringLiteral("/gone")))).error, QNetworkReply::NoError);
    // A delay within the transfer timeout is only a delay.
    QNetworkRequest late(server.url(QStringLiteral("/late")));
    late.setTransferTimeout(20000);
    EXPECT_EQ(fetch(network, late).body, "late");

    // A server that does not answer within the transfer timeout: the request gives up.
    QNetworkRequest slow(server.url(QStringLiteral("/slow")));
    // At 300 ms the client cancels. The 60-second answer is tied to the server's socket, so the
    // test does not have to wait for it.
    slow.setTransferTimeout(300);
    const Fetched timedOut = fetch(network, slow);
    EXPECT_EQ(timedOut.error, QNetworkReply::OperationCanceledError);
    // Every request reached the server (a dropped GET is sent twice: the client tries again).
    QSet<QByteArray> paths;
    for (const TestHttpServer::Request& request : server.requests())
        paths << request.path;
    // Compared as a set because the number of requests for "/gone" depends on the client's
    // retries.
    EXPECT_EQ(paths, (QSet<QByteArray>{"/cut", "/gone", "/late", "/slow"}));
}

TEST(TestHttpServer, HttpsAnswersClientsThatTrustItsCertificate)
{
    TestHttpServer server(TestHttpServer::Scheme::Https);
    // Also makes the certificate, so the checks and clientConfiguration() below have to come after
    // it.
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    ASSERT_FALSE(server.certificate().isNull());
    server.serve("/feed.json", {.body = "secure"});
    QNetworkAccessManager network;

    QNetworkRequest trusted(server.url(QStringLiteral("/feed.json")));
    // Trust is given to this one request and not to the program's default configuration, which the
    // refused client below uses.
    trusted.setSslConfiguration(server.clientConfiguration());
    const Fetched fetched = fetch(network, trusted);
    EXPECT_EQ(fetched.error, QNetworkReply::NoError);
    EXPECT_EQ(fetched.body, "secure");

    // Without the certificate among its authorities, a client refuses the server.
    QNetworkAccessManager stranger;
    // A separate manager has no connection left over from the trusted request, so it must make a
    // handshake of its own.
    EXPECT_EQ(fetch(stranger, QNetworkRequest(server.url(QStringLiteral("/feed.json")))).error,
              QNetworkReply::SslHandshakeFailedError);
    // Still only the trusted request: a refused handshake ends before any HTTP request is read.
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
} // namespace pellorin::test
