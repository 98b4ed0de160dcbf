#include "updates/engine/UpdateEngine.h"

#include "support/TestHttpServer.h"
#include "updates/engine/UpdateTestKeys.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::TestHttpServer;
using pellorin::test::UpdateTestKeys;

namespace {

QByteArray feedFor(const char* build, bool critical = false)
{
    return QByteArray(R"({"version":"1.7.2","build":")") + build + R"(","critical":)" + (critical ? "true" : "false")
        + R"(,"notes":"<p>Faster</p>","url":"https://127.0.0.1/a.tar.gz","size":10,"signature":"eA=="})";
}

// One check's ending: which signal, and what it carried.
struct Ending {
    enum class Kind { none, noUpdate, found, aborted } kind = Kind::none;
    UpdateItem item;
    UpdateError error;
};

} // namespace

class UpdateEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.errorString().toStdString(); }

    UpdateEngineSetup setup(const QString& path = "/feed.json")
    {
        return {.publicKey = keys.publicKey,
            .feedUrl = server.url(path),
            .tls = server.clientConfiguration(),
            .runningBuild = "42",
            .timeoutMs = 10000};
    }

    void serveSigned(const QByteArray& feed)
    {
        server.serve("/feed.json", {.body = feed});
        server.serve("/feed.json.sig", {.body = keys.sign(feed), .headers = {{"Content-Type", "text/plain"}}});
    }

    Ending run(UpdateEngineSetup engineSetup)
    {
        UpdateEngine engine(std::move(engineSetup));
        Ending ending;
        int endings = 0;
        QObject::connect(&engine, &UpdateEngine::noUpdateFound, [&] { ending.kind = Ending::Kind::noUpdate; ++endings; });
        QObject::connect(&engine, &UpdateEngine::updateFound, [&](const UpdateItem& item) {
            ending.kind = Ending::Kind::found;
            ending.item = item;
            ++endings;
        });
        QObject::connect(&engine, &UpdateEngine::aborted, [&](const UpdateError& error) {
            ending.kind = Ending::Kind::aborted;
            ending.error = error;
            ++endings;
        });
        engine.check();
        engine.check(); // joins the running check
        EXPECT_EQ(endings, 0); // never reported inside check()
        [&] { QTRY_VERIFY_WITH_TIMEOUT(endings > 0, 20000); }();
        EXPECT_FALSE(engine.isChecking());
        EXPECT_EQ(endings, 1);
        return ending;
    }

    UpdateTestKeys keys;
    TestHttpServer server{TestHttpServer::Scheme::Https};
};

TEST_F(UpdateEngineTest, FindsANewerBuild)
{
    serveSigned(feedFor("43", true));
    const Ending ending = run(setup());
    ASSERT_EQ(ending.kind, Ending::Kind::found) << ending.error.message.toStdString();
    EXPECT_EQ(ending.item.build, "43");
    EXPECT_TRUE(ending.item.critical);
    EXPECT_EQ(ending.item.notes, QString("<p>Faster</p>"));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].path, "/feed.json");
    EXPECT_EQ(server.requests()[1].path, "/feed.json.sig");
}

TEST_F(UpdateEngineTest, ABuildNotNewerIsNoUpdate)
{
    for (const char* build : {"42", "41", "9"}) {
        serveSigned(feedFor(build));
        EXPECT_EQ(run(setup()).kind, Ending::Kind::noUpdate) << build;
    }
}

TEST_F(UpdateEngineTest, FailuresEndInOneSentence)
{
    const UpdateTestKeys otherKeys;
    const QByteArray feed = feedFor("43");
    server.serve("/tampered.json", {.body = feed});
    server.serve("/tampered.json.sig", {.body = otherKeys.sign(feed)});
    server.serve("/nosig.json", {.body = feed});
    server.serve("/error.json", {.status = 500, .body = "oops"});
    server.serve("/cut.json", {.body = feed, .truncateAfter = 20});
    server.serve("/cut.json.sig", {.body = keys.sign(feed)});
    server.serve("/drop.json", {.drop = true});
    server.serve("/bad.json", {.body = "{not json"});
    server.serve("/bad.json.sig", {.body = keys.sign("{not json")});

    struct Case {
        const char* path;
        QString error;
    } cases[] = {
        {"/missing.json", "The update server answered with HTTP error 404."},
        {"/nosig.json", "The update server answered with HTTP error 404."},
        {"/error.json", "The update server answered with HTTP error 500."},
        {"/tampered.json", "The update feed's signature does not check out."},
        {"/cut.json", "The update server closed the connection before it had answered."},
        {"/drop.json", "The update server closed the connection before it had answered."},
        {"/bad.json", "The update feed is not readable."},
    };
    for (const auto& c : cases) {
        const Ending ending = run(setup(c.path));
        ASSERT_EQ(ending.kind, Ending::Kind::aborted) << c.path;
        EXPECT_EQ(ending.error, UpdateError::failed(c.error)) << c.path;
    }
}

TEST_F(UpdateEngineTest, RefusesWhatItCannotTrust)
{
    serveSigned(feedFor("43"));
    auto untrusted = setup();
    untrusted.tls = QSslConfiguration::defaultConfiguration();
    auto plainHttp = setup();
    plainHttp.feedUrl.setScheme("http");
    auto noKey = setup();
    noKey.publicKey.clear();
    auto noUrl = setup();
    noUrl.feedUrl.clear();

    const QString notSetUp = "Updates are not set up for this copy.";
    EXPECT_EQ(run(untrusted).error, UpdateError::failed("The update server's certificate is not trusted."));
    EXPECT_EQ(run(plainHttp).error, UpdateError::failed("The update feed's address is not an https address."));
    EXPECT_EQ(run(noKey).error, UpdateError::failed(notSetUp));
    EXPECT_EQ(run(noUrl).error, UpdateError::failed(notSetUp));
    EXPECT_TRUE(server.requests().isEmpty()); // nothing was asked of the server
}

TEST_F(UpdateEngineTest, AnUnreachableServerIsCode1002)
{
    // A port nobody listens on: bound and released again.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    auto refused = setup();
    refused.feedUrl.setPort(port);
    const Ending refusedEnding = run(refused);
    EXPECT_EQ(refusedEnding.error.code, UpdateError::unreachableCode);
    EXPECT_EQ(refusedEnding.error.message, "The update server could not be reached.");

    server.serve("/slow.json", {.body = feedFor("43"), .delayMs = 30000});
    auto slow = setup("/slow.json");
    slow.timeoutMs = 200;
    EXPECT_TRUE(run(slow).error.isUnreachable());
}
