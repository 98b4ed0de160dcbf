/*
 * Runs the update engine against a local HTTPS server and a release folder in a temporary
 * directory, from fetching the feed to asking for a restart. The base fixture signs and serves
 * feeds, starts a check and collects the engine's signals into a record of how it ended. The
 * install fixture adds an archive that the feed points to, and after each run the tests list the
 * release folder to see what changed or was left behind. The remaining tests cover the release
 * folder's own rules and an engine destroyed before its worker ends.
 */
#include "updates/engine/UpdateEngine.h"

#include "platform/WebClient.h"
#include "support/TestHttpServer.h"
#include "updates/engine/UpdateTestArchive.h"
#include "updates/engine/UpdateTestKeys.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <filesystem>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::TestHttpServer;
using pellorin::test::UpdateTestKeys;
using pellorin::test::UpdateTestEntry;
using pellorin::test::updateTestArchive;
using pellorin::test::updateTestRelease;

namespace {

// The archive's address, size and signature only fill out the feed: the tests that use it look no
// further than how the check ends.
QByteArray feedFor(const char* build, bool critical = false)
{
    return QByteArray(R"({"version":"1.7.2","build":")") + build + R"(","critical":)" + (critical ? "true" : "false")
        + R"(,"notes":"<p>Faster</p>","url":"https://127.0.0.1/a.tar.gz","size":10,"signature":"eA=="})";
}

// One check's ending: which signal, and what it carried.
struct Ending {
    // Stays at none until a signal arrives, so a check that never ends cannot pass for any of the
    // real endings.
    enum class Kind { none, noUpdate, found, aborted } kind = Kind::none;
    UpdateItem item;
    UpdateError error;
};

} // namespace

class UpdateEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As update servers elsewhere do, it offers HTTP/2 beside HTTP/1.1.
        server.setOffersHttp2(true);
        // The server must be running before setup() is called, which asks it for its address and
        // certificate.
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        // A release folder running build 42.
        ASSERT_TRUE(QDir().mkpath(root.filePath("versions/42/bin")));
        QFile program(root.filePath("versions/42/bin/pellorin"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        // The link's target is relative, so it is resolved from the release folder itself. The
        // tests expect the same form, "versions/43", after an install.
        std::filesystem::create_symlink("versions/42", root.filePath("current").toStdString());
    }

    // A set-up with which a check can succeed. Tests take a copy and change a field or two, so the
    // failure they see comes from that change. The server's certificate is passed as an extra
    // authority, because without it the connection is refused as not trusted.
    UpdateEngineSetup setup(const QString& path = "/feed.json")
    {
        return {.publicKey = keys.publicKey,
            .feedUrl = server.url(path),
            .extraAuthorities = server.certificate().toPem(),
            .runningBuild = "42",
            .timeoutMs = 10000,
            .releaseFolder = UpdateReleaseFolder(root.path())};
    }

    // The signature covers the exact bytes of the feed and is served at the feed's path with
    // ".sig" added, which is where the engine asks for it.
    void serveSigned(const QByteArray& feed)
    {
        serveAnswer("/feed.json", feed, {{"Content-Type", "application/json"}});
        serveAnswer("/feed.json.sig", keys.sign(feed), {{"Content-Type", "text/plain"}});
    }

    // Serves `body` at `path`, kept connections as the test set them; the dripping path drips
    // for ten minutes, a byte a second in chunks.
    void serveAnswer(const QByteArray& path, const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers)
    {
        // The path is compared at the time of serving, so `dripping` and `keepAlive` must be set
        // before the answers are registered. A dripping answer sends spaces in place of the real
        // body.
        const bool drips = path == dripping;
        server.serve(path, {.body = drips ? QByteArray(600, ' ') : body,
                            .headers = headers,
                            .trickleMs = drips ? 1000 : 0,
                            .chunked = drips,
                            .keepAlive = keepAlive});
    }

    // Runs one check to its end with an engine that lives only for this call. Endings are counted
    // as well as recorded, so that a second check() which started a check of its own, or an ending
    // reported twice, would show.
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
        // On failure QTRY_VERIFY leaves the function it stands in with a bare return, which does
        // not compile in one that returns an Ending. The lambda gives it a void function to leave;
        // after a time-out the expectations below still run.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(endings > 0, 20000); }();
        EXPECT_FALSE(engine.isChecking());
        EXPECT_EQ(endings, 1);
        return ending;
    }

    UpdateTestKeys keys;
    TestHttpServer server{TestHttpServer::Scheme::Https};
    QTemporaryDir root;
    // How serveSigned() and offer() answer: a server that keeps its connections, and a path
    // whose answer drips, a byte a second.
    bool keepAlive = false;
    QByteArray dripping;
};

TEST_F(UpdateEngineTest, FindsANewerBuild)
{
    serveSigned(feedFor("43", true));
    const Ending ending = run(setup());
    ASSERT_EQ(ending.kind, Ending::Kind::found) << ending.error.message.toStdString();
    EXPECT_EQ(ending.item.build, "43");
    EXPECT_TRUE(ending.item.critical);
    EXPECT_EQ(ending.item.notes, QString("<p>Faster</p>"));
    // The feed is asked for first and its signature second, and nothing else is fetched for a
    // check alone.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].path, "/feed.json");
    EXPECT_EQ(server.requests()[1].path, "/feed.json.sig");
}

TEST_F(UpdateEngineTest, ABuildNotNewerIsNoUpdate)
{
    // Builds are compared as numbers: as text, "9" would sort after "42" and count as newer.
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
    // The feed itself is intact and the signature well formed, but made with another key than the
    // one the set-up holds.
    server.serve("/tampered.json.sig", {.body = otherKeys.sign(feed)});
    // No signature is served beside this feed, so the 404 its case expects comes from the second
    // request, not the first.
    server.serve("/nosig.json", {.body = feed});
    server.serve("/error.json", {.status = 500, .body = "oops"});
    // The connection ends after 20 bytes of the feed. That has to be reported as a broken
    // connection; the part that arrived is not to be treated as a feed.
    server.serve("/cut.json", {.body = feed, .truncateAfter = 20});
    server.serve("/cut.json.sig", {.body = keys.sign(feed)});
    server.serve("/drop.json", {.drop = true});
    server.serve("/bad.json", {.body = "{not json"});
    // The broken JSON is signed correctly, so the signature check passes and it is the reading of
    // the feed that fails.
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
    untrusted.extraAuthorities.clear();
    auto plainHttp = setup();
    plainHttp.feedUrl.setScheme("http");
    auto noKey = setup();
    noKey.publicKey.clear();
    auto noUrl = setup();
    noUrl.feedUrl.clear();
    auto noReleaseFolder = setup();
    // Without a release folder there is nowhere to put a build, and the check ends with the same
    // sentence as for a missing key or address.
    noReleaseFolder.releaseFolder.reset();

    const QString notSetUp = "Updates are not set up for this copy.";
    // Here the TLS handshake fails before a request is sent, which is why the server's list of
    // requests stays empty for this case too.
    EXPECT_EQ(run(untrusted).error, UpdateError::failed("The update server's certificate is not trusted."));
    EXPECT_EQ(run(plainHttp).error, UpdateError::failed("The update feed's address is not an https address."));
    EXPECT_EQ(run(noKey).error, UpdateError::failed(notSetUp));
    EXPECT_EQ(run(noUrl).error, UpdateError::failed(notSetUp));
    EXPECT_EQ(run(noReleaseFolder).error, UpdateError::failed(notSetUp));
    EXPECT_TRUE(server.requests().isEmpty()); // nothing was asked of the server
}

TEST_F(UpdateEngineTest, AnUnreachableServerIsCode1002)
{
    // A port nobody listens on: bound and released again.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The system picked this port as free, so after the socket closes a connection to it is
    // refused.
    const quint16 port = closed.serverPort();
    closed.close();
    auto refused = setup();
    refused.feedUrl.setPort(port);
    const Ending refusedEnding = run(refused);
    EXPECT_EQ(refusedEnding.error.code, UpdateError::unreachableCode);
    EXPECT_EQ(refusedEnding.error.message, "The update server could not be reached.");

    server.serve("/slow.json", {.body = feedFor("43"), .delayMs = 30000});
    auto slow = setup("/slow.json");
    // The server waits 30000 ms before it answers, far beyond this limit of 200 ms. Silence has to
    // end in the same unreachable error as a refused connection.
    slow.timeoutMs = 200;
    EXPECT_TRUE(run(slow).error.isUnreachable());
}

TEST_F(UpdateEngineTest, ASlowFeedEndsAtItsDeadlineAndTheNextCheckRuns)
{
    // A byte every 50 ms: never silent for the transfer time-out, and done only long after
    // the deadline.
    server.serve("/trickle.json", {.body = feedFor("43"), .trickleMs = 50});
    auto slow = setup("/trickle.json");
    // The feed is about 137 bytes long, so at 50 ms a byte it needs nearly seven seconds. No
    // single pause comes near the 10000 ms time-out; only this limit on the whole request can end
    // it.
    slow.deadlineMs = 2000;
    UpdateEngine engine(slow);
    QSignalSpy aborted(&engine, &UpdateEngine::aborted);
    engine.check();
    QTRY_COMPARE_WITH_TIMEOUT(aborted.size(), 1, 10000);
    EXPECT_EQ(aborted.front().front().value<UpdateError>(),
              UpdateError::unreachable("The update server could not be reached."));
    EXPECT_FALSE(engine.isChecking());

    // The signature, too.
    serveSigned(feedFor("43"));
    server.serve("/trickle.json", {.body = feedFor("43")});
    server.serve("/trickle.json.sig", {.body = keys.sign(feedFor("43")), .trickleMs = 50});
    // The same engine is used for all three checks: one that ended at its deadline must leave it
    // able to start the next.
    engine.check();
    QTRY_COMPARE_WITH_TIMEOUT(aborted.size(), 2, 10000);
    EXPECT_TRUE(aborted.back().front().value<UpdateError>().isUnreachable());

    // With both answers quick again the update is found, so nothing is left over from the two
    // checks that were cut off.
    server.serve("/trickle.json.sig", {.body = keys.sign(feedFor("43"))});
    QSignalSpy found(&engine, &UpdateEngine::updateFound);
    engine.check();
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 10000);
}

TEST_F(UpdateEngineTest, OversizedFeedsAndSignaturesAreRefused)
{
    const QByteArray feed = feedFor("43");
    // A signed feed padded with spaces past the limit: still valid JSON.
    const QByteArray longFeed = feed + QByteArray(UpdateEngine::kFeedBodyLimit, ' ');
    server.serve("/long.json", {.body = longFeed});
    server.serve("/long.json.sig", {.body = keys.sign(longFeed)});
    // No length is announced here, so the limit has to be applied to the bytes as they come in and
    // not to a header.
    server.serve("/unsized.json", {.body = longFeed, .sendLength = false});
    server.serve("/unsized.json.sig", {.body = keys.sign(longFeed)});
    server.serve("/longsig.json", {.body = feed});
    // The feed is within its limit; only the signature, padded with line feeds, is too long for
    // the smaller answer expected there.
    server.serve("/longsig.json.sig", {.body = keys.sign(feed) + QByteArray(UpdateEngine::kSignatureBodyLimit, '\n')});
    for (const char* path : {"/long.json", "/unsized.json", "/longsig.json"}) {
        const Ending ending = run(setup(path));
        ASSERT_EQ(ending.kind, Ending::Kind::aborted) << path;
        EXPECT_EQ(ending.error, UpdateError::failed("The update server's answer is too long.")) << path;
    }
}

namespace {

const QByteArray releaseScript = "#!/bin/sh\necho 172\n";

// Every entry of `folder`, hidden ones too, as "name" or "name -> target" for links.
QStringList listing(const QString& folder)
{
    QStringList names;
    // QDir::System also brings in pipes and links whose target is missing, so leftovers of that
    // kind are listed. read_symlink gives a target as it was written, which lets tests expect
    // "versions/43" without the temporary folder's path.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        names.append(info.isSymLink() ? info.fileName() + " -> " + QString::fromStdString(std::filesystem::read_symlink(info.filePath().toStdString()).string()) : info.fileName());
    return names;
}

} // namespace

class UpdateInstallTest : public UpdateEngineTest {
protected:
    // A feed offering build `build` with `archive`, signed and sized as given (the archive's
    // own when not).
    void offer(const QByteArray& archive, const char* build = "43", std::optional<qint64> size = std::nullopt,
        std::optional<QByteArray> signature = std::nullopt, bool critical = false)
    {
        // Size and signature default to the archive's true ones; a test overrides one to make the
        // feed disagree with what is served. The finished feed is then signed as a whole, so it
        // passes its own check and a failure can only come from the archive.
        const QByteArray feed = QByteArray(R"({"version":"1.7.2","build":")") + build + R"(","critical":)"
            + (critical ? "true" : "false") + R"(,"url":")" + server.url("/release.tar.gz").toEncoded()
            + R"(","size":)" + QByteArray::number(size.value_or(archive.size())) + R"(,"signature":")"
            + signature.value_or(keys.sign(archive)) + R"("})";
        serveSigned(feed);
        serveAnswer("/release.tar.gz", archive, {{"Content-Type", "application/gzip"}});
    }

    struct Install {
        std::optional<UpdateError> failed;
        bool installed = false;
        int staged = 0; // reports that the build found is in place
        // A list and not a flag, so that both the program's path and a second request to start it
        // can be seen.
        QStringList relaunched;
        int requests = 0;
    };

    // A check of `kind` and the install after it, to its end.
    Install runInstall(UpdateCheckKind kind) { return runInstall(kind, setup()); }
    Install runInstall(UpdateCheckKind kind, UpdateEngineSetup engineSetup)
    {
        // Drops the requests of earlier runs, so that the count taken at the end belongs to this
        // run alone.
        server.clearRequests();
        UpdateEngine engine(std::move(engineSetup));
        Install result;
        bool found = false;
        QObject::connect(&engine, &UpdateEngine::updateFound, [&] { found = true; });
        // Finding no update is stored as a failure with the text "none". That ends the wait below,
        // and the downgrade cases can tell it from a real error.
        QObject::connect(&engine, &UpdateEngine::noUpdateFound, [&] { result.failed = UpdateError::failed("none"); });
        QObject::connect(&engine, &UpdateEngine::aborted, [&](const UpdateError& error) { result.failed = error; });
        QObject::connect(&engine, &UpdateEngine::updateInstalled, [&] { result.installed = true; });
        QObject::connect(&engine, &UpdateEngine::updateStaged, [&] { ++result.staged; });
        QObject::connect(&engine, &UpdateEngine::installFailed,
            [&](const UpdateItem&, const UpdateError& error) { result.failed = error; });
        QObject::connect(&engine, &UpdateEngine::relaunchRequested, [&](const QString& program) { result.relaunched.append(program); });
        engine.check(kind);
        // Stops at the first failure, finished install or request to start the program. A build
        // that is already in place reaches only the last of these.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.failed || result.installed || !result.relaunched.isEmpty(), 20000); }();
        EXPECT_FALSE(engine.isInstalling());
        result.requests = static_cast<int>(server.requests().size());
        return result;
    }

    // The path goes through the `current` link, so it names the program of whichever build that
    // link points to at the time.
    QString program() const { return root.filePath("current/bin/pellorin"); }
};

TEST_F(UpdateInstallTest, AQuietCheckPutsTheBuildInPlaceAndAUserCheckStartsIt)
{
    // The set-up names 42 as the running build and the archive is offered as 43, so the check goes
    // on to install it.
    offer(updateTestRelease(releaseScript));
    const Install quiet = runInstall(UpdateCheckKind::quiet);
    ASSERT_FALSE(quiet.failed) << quiet.failed->message.toStdString();
    EXPECT_TRUE(quiet.installed);
    EXPECT_EQ(quiet.staged, 1);
    EXPECT_TRUE(quiet.relaunched.isEmpty()); // the next start runs it
    // The feed, its signature and the archive.
    EXPECT_EQ(quiet.requests, 3);
    // The link has moved to the new build, and the exact lists here and for `versions` leave no
    // room for temporary files.
    EXPECT_EQ(listing(root.path()), (QStringList{"current -> versions/43", "versions"}));
    EXPECT_EQ(listing(root.filePath("versions")), (QStringList{"42", "43"})); // the old build stays
    QFile script(program());
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAll(), releaseScript);
    EXPECT_TRUE(QFileInfo(program()).isExecutable());
    EXPECT_EQ(UpdateReleaseFolder(root.path()).currentBuild(), "43");

    // In place already: the user's check starts it without downloading it again.
    const Install user = runInstall(UpdateCheckKind::user);
    // The set-up still gives 42 as the running build, so 43 is found again. As it is in place
    // already, it is reported as staged but not as installed, and the requests stop after the feed
    // and its signature.
    EXPECT_FALSE(user.installed);
    EXPECT_EQ(user.staged, 1);
    EXPECT_EQ(user.relaunched, QStringList{program()});
    EXPECT_EQ(user.requests, 2);
}

TEST_F(UpdateInstallTest, AUserCheckInstallsThenStarts)
{
    offer(updateTestRelease(releaseScript), "43", std::nullopt, std::nullopt, true);
    // Unlike in the test above, the build is not in place yet, so a single check by the user has
    // to download it, install it and ask for the start.
    const Install user = runInstall(UpdateCheckKind::user);
    [&] { QTRY_COMPARE(user.relaunched, QStringList{program()}); }();
    EXPECT_TRUE(user.installed);
}

TEST_F(UpdateInstallTest, NothingIsUnpackedOrStartedAfterAFailureOrForADowngrade)
{
    const QByteArray good = updateTestRelease(releaseScript);
    const UpdateTestKeys otherKeys;
    using Kind = UpdateTestEntry::Kind;
    const QString unsafe = "The update archive holds an entry outside its own folder.";
    // Each case breaks one thing. The size cases keep the archive and its true signature and move
    // only the feed's number by one, so a valid signature does not make up for a wrong size. In
    // "link out", `bin` points above the build folder and the next entry would be written through
    // it.
    struct Case {
        const char* name;
        QByteArray archive;
        std::optional<qint64> size;
        std::optional<QByteArray> signature;
        QString error;
    } cases[] = {
        {"longer than the feed says", good, good.size() - 1, std::nullopt,
            "The downloaded update is not the size the update feed gives."},
        {"shorter than the feed says", good, good.size() + 1, std::nullopt,
            "The downloaded update is not the size the update feed gives."},
        {"signed by another key", good, std::nullopt, otherKeys.sign(good),
            "The downloaded update's signature does not check out."},
        {"not an archive", "just text", std::nullopt, std::nullopt, "The update archive could not be unpacked."},
        {"no program", updateTestArchive({{"bin/other", Kind::file, "x", 0755}}), std::nullopt, std::nullopt,
            "The update archive holds no program to start."},
        {"absolute path", updateTestArchive({{"/tmp/pellorin-update-escape", Kind::file, "x"}}), std::nullopt,
            std::nullopt, unsafe},
        {"dot-dot", updateTestArchive({{"bin/../../escape", Kind::file, "x"}}), std::nullopt, std::nullopt, unsafe},
        {"link out", updateTestArchive({{"bin", Kind::symlink, "../../.."}, {"bin/pellorin", Kind::file, "x", 0755}}),
            std::nullopt, std::nullopt, unsafe},
        {"absolute link", updateTestArchive({{"etc", Kind::symlink, "/etc"}}), std::nullopt, std::nullopt, unsafe},
        {"hard link out", updateTestArchive({{"passwd", Kind::hardlink, "../../../etc/passwd"}}), std::nullopt,
            std::nullopt, unsafe},
        {"device entry", updateTestArchive({{"pipe", Kind::fifo}}), std::nullopt, std::nullopt, unsafe},
    };
    for (const Case& c : cases) {
        offer(c.archive, "43", c.size, c.signature);
        // A user's check would go on to start the program, so this kind also shows that a failure
        // stops that last step.
        const Install install = runInstall(UpdateCheckKind::user);
        ASSERT_TRUE(install.failed) << c.name;
        EXPECT_EQ(*install.failed, UpdateError::failed(c.error)) << c.name;
        EXPECT_FALSE(install.installed) << c.name;
        EXPECT_EQ(install.staged, 0) << c.name;
        EXPECT_TRUE(install.relaunched.isEmpty()) << c.name;
        // The link still names the old build. Hidden entries are listed too, so a partial download
        // or a half-unpacked folder would fail this.
        EXPECT_EQ(listing(root.path()), (QStringList{"current -> versions/42", "versions"})) << c.name;
        EXPECT_EQ(listing(root.filePath("versions")), QStringList{"42"}) << c.name;
    }
    // The entry with the absolute path names this file; unpacked as written, it would have landed
    // outside the temporary directory.
    EXPECT_FALSE(QFile::exists("/tmp/pellorin-update-escape"));

    // The archive is gone, so its download fails; a 404 leaves nothing either.
    offer(good);
    // Replaces only the archive's answer. The feed and its signature from offer() stay valid, so
    // the 404 comes from the download.
    server.serve("/release.tar.gz", {.status = 404, .body = "gone"});
    const Install missing = runInstall(UpdateCheckKind::user);
    EXPECT_EQ(missing.failed, UpdateError::failed("The update server answered with HTTP error 404."));
    EXPECT_EQ(listing(root.filePath("versions")), QStringList{"42"});

    // An older or equal build is never fetched, whatever the feed says.
    for (const char* build : {"42", "41"}) {
        // Marked as critical, which must not get an equal or older build past the comparison with
        // the running one.
        offer(good, build, std::nullopt, std::nullopt, true);
        const Install downgrade = runInstall(UpdateCheckKind::user);
        EXPECT_EQ(downgrade.failed, UpdateError::failed("none")) << build;
        EXPECT_EQ(downgrade.requests, 2) << build; // the feed and its signature only
        EXPECT_EQ(listing(root.filePath("versions")), QStringList{"42"});
    }
}

TEST_F(UpdateInstallTest, ASlowArchiveEndsAtADeadlineThatGrowsWithItsSize)
{
    const QByteArray archive = updateTestRelease(releaseScript);
    offer(archive);
    // A byte every 20 ms, several seconds in all.
    ASSERT_GT(archive.size(), 150);
    // With more than 150 bytes at 20 ms each, sending takes over three seconds and so outlasts the
    // deadline of 2000 ms set below.
    server.serve("/release.tar.gz", {.body = archive, .trickleMs = 20});
    auto slow = setup();
    slow.deadlineMs = 2000;
    // The time added for an archive is its size divided by this rate. At about a billion bytes a
    // second that comes to nothing, and the plain deadline decides.
    slow.slowestArchiveBytesPerSecond = 1 << 30; // no extra time for its size
    const Install install = runInstall(UpdateCheckKind::quiet, slow);
    ASSERT_TRUE(install.failed);
    EXPECT_TRUE(install.failed->isUnreachable()) << install.failed->message.toStdString();
    EXPECT_EQ(listing(root.filePath("versions")), QStringList{"42"});

    // Given time for its size (here 10 bytes a second), the same deadline lets it through.
    auto sized = setup();
    sized.deadlineMs = 2000;
    // At this rate 150 bytes earn about 15 seconds on top of the deadline, while the server needs
    // about three to send them.
    sized.slowestArchiveBytesPerSecond = 10;
    const Install done = runInstall(UpdateCheckKind::quiet, sized);
    ASSERT_FALSE(done.failed) << done.failed->message.toStdString();
    EXPECT_TRUE(done.installed);
}

// A feed, its signature or the archive that drips gives up at its deadline and closes its
// connection, with the engine still there, while another request to the server still runs (so
// the close is the request's own, not the end of every connection once none runs); from a
// server that keeps connections for reuse, another request that ran meanwhile leaves none open
// either.
TEST_F(UpdateInstallTest, ADrippingAnswerEndsItsTransferAtItsDeadline)
{
    const QByteArray archive = updateTestRelease(releaseScript);
    server.serve("/elsewhere", {.body = "another answer", .keepAlive = true});
    // Lasts ten minutes, far longer than the test. Its connection stays open the whole time and is
    // the one that remains when the others are counted.
    server.serve("/running", {.body = QByteArray(600, ' '), .trickleMs = 1000, .chunked = true});
    const QByteArray authority = server.certificate().toPem();
    keepAlive = true;
    for (const char* path : {"/feed.json", "/feed.json.sig", "/release.tar.gz"}) {
        SCOPED_TRACE(path);
        server.clearRequests();
        // Has to be set before offer(), which picks the dripping answer while it registers the
        // paths.
        dripping = path;
        offer(archive);
        std::optional<WebEnd> runningEnd;
        auto running = webClient().get({.url = server.url("/running"), .extraAuthorities = authority},
                                       {.headers = {}, .data = {}, .finished = [&](const WebEnd& end) { runningEnd = end; }});
        // Waits until the long request has reached the server, so that any request after it in the
        // list is the engine's.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() == 1, 20000);
        auto slow = setup();
        slow.deadlineMs = 2500; // past the head and the first bytes
        slow.slowestArchiveBytesPerSecond = 1 << 30; // no extra time for the archive's size
        UpdateEngine engine(slow);
        std::optional<UpdateError> failed;
        QObject::connect(&engine, &UpdateEngine::aborted, [&](const UpdateError& error) { failed = error; });
        QObject::connect(&engine, &UpdateEngine::installFailed,
                         [&](const UpdateItem&, const UpdateError& error) { failed = error; });
        engine.check(UpdateCheckKind::quiet);
        // The engine has to be in the middle of the dripping answer before the next request is
        // made; otherwise the two would not overlap.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() > 0 && server.requests().back().path == dripping, 20000);
        // Another request while it drips: on a connection of its own.
        std::optional<WebEnd> other;
        const auto request = webClient().get({.url = server.url("/elsewhere"), .extraAuthorities = authority},
                                             {.headers = {}, .data = {}, .finished = [&](const WebEnd& end) { other = end; }});
        QTRY_VERIFY_WITH_TIMEOUT(failed.has_value() && other.has_value(), 20000);
        EXPECT_TRUE(failed->isUnreachable()) << failed->message.toStdString();
        EXPECT_EQ(other->status, 200);
        // The one left is the long request's. The dripping connection must have been closed, and
        // so must the one that served "/elsewhere", although the server would keep it.
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 1, 20000);
        // Shows that the connection counted above is still in use and that the engine's deadline
        // did not end a request that is not its own.
        EXPECT_FALSE(runningEnd.has_value());
        // Giving up the handle ends the long request, after which no connection may remain for the
        // next round.
        running.reset();
        QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);
    }
}

// A refused download ends its transfer: the server sees the connection close and stops sending.
TEST_F(UpdateInstallTest, ARefusedDownloadEndsItsTransfer)
{
    server.serve("/endless.json", {.sendLength = false, .endless = true});
    const Ending feed = run(setup("/endless.json"));
    EXPECT_EQ(feed.error, UpdateError::failed("The update server's answer is too long."));
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);
    // The server may have written well ahead into buffers before it notices the close. The 64 MiB
    // on top allow for that and still put a bound on an answer that has no end.
    EXPECT_LT(server.bytesSent(), UpdateEngine::kFeedBodyLimit + (qint64{64} << 20));

    // An archive that goes on past the size the feed signed.
    offer(updateTestRelease(releaseScript));
    server.serve("/release.tar.gz", {.sendLength = false, .endless = true});
    // bytesSent() counts on from the feed's transfer above, so only the difference belongs to the
    // archive.
    const qint64 sentBefore = server.bytesSent();
    const Install install = runInstall(UpdateCheckKind::quiet);
    EXPECT_EQ(install.failed, UpdateError::failed("The downloaded update is not the size the update feed gives."));
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 20000);
    EXPECT_LT(server.bytesSent() - sentBefore, qint64{64} << 20);
    EXPECT_EQ(listing(root.filePath("versions")), QStringList{"42"});
}

TEST_F(UpdateInstallTest, LinksInsideTheArchiveStay)
{
    using Kind = UpdateTestEntry::Kind;
    // A symbolic link's target counts from the link's own folder, "../lib/real" from `bin`; a hard
    // link's counts from the top of the archive, "./lib/real". Both end at the same file.
    offer(updateTestArchive({{"lib/real", Kind::file, "#!/bin/sh\n", 0755},
                             {"bin/pellorin", Kind::symlink, "../lib/real"},
                             {"lib/same", Kind::hardlink, "./lib/real"}}));
    const Install install = runInstall(UpdateCheckKind::quiet);
    ASSERT_FALSE(install.failed) << install.failed->message.toStdString();
    EXPECT_TRUE(QFileInfo(program()).isExecutable());
    // "#!/bin/sh" and its line feed are ten bytes, so the hard link has the content of lib/real.
    EXPECT_EQ(QFileInfo(root.filePath("versions/43/lib/same")).size(), 10);
}

TEST_F(UpdateInstallTest, LinksChainedOutOfTheBuildAreRefusedInAnyOrder)
{
    // A program beside the build folder, in the release folder itself, that no link may reach.
    ASSERT_TRUE(QDir().mkpath(root.filePath("outside")));
    const QByteArray outsideScript = "#!/bin/sh\necho outside\n";
    {
        QFile outside(root.filePath("outside/program"));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write(outsideScript);
        outside.setPermissions(outside.permissions() | QFileDevice::ExeOwner);
    }

    using Kind = UpdateTestEntry::Kind;
    // `b` points at the build folder; `c` goes two steps up from it, to the release folder,
    // though by name alone it stays inside.
    const UpdateTestEntry b{"x/y/z/b", Kind::symlink, "../../.."};
    // Read as text, x/y/z/b/../.. comes to x/y, which is inside the build. With `b` followed to
    // the build folder, the two steps up pass through `versions` and end in the release folder, so
    // checking the text alone would not catch it.
    const UpdateTestEntry c{"c", Kind::symlink, "x/y/z/b/../.."};
    // Through `c` this reaches the outside program, which exists and is executable. A check that
    // only looked for a program to start would accept it.
    const UpdateTestEntry programOut{"bin/pellorin", Kind::symlink, "../c/outside/program"};
    const UpdateTestEntry hardLinkOut{"bin/pellorin", Kind::hardlink, "c/outside/program"};
    const UpdateTestEntry plainProgram{"bin/pellorin", Kind::file, releaseScript, 0755};
    // The order decides what can be resolved when a link is made: with `c` first, `b` is not there
    // yet and the way out is not visible. The last row never leaves the build and is refused all
    // the same, because its hard link names a symbolic link.
    struct Case {
        const char* name;
        QList<UpdateTestEntry> entries;
    } refused[] = {
        {"a link through a link", {b, c, plainProgram}},
        {"the same, the outer link made first", {c, b, plainProgram}},
        {"the program linked out through a chain", {b, c, programOut}},
        {"the program linked out before the chain is complete", {programOut, c, b}},
        {"a hard link through a chained link", {c, b, hardLinkOut}},
        {"a hard link through a link inside", {{"lib/real", Kind::file, releaseScript, 0755},
            {"lib/alias", Kind::symlink, "real"}, {"bin/pellorin", Kind::hardlink, "lib/alias"}}},
    };
    for (const Case& refusal : refused) {
        offer(updateTestArchive(refusal.entries));
        const Install install = runInstall(UpdateCheckKind::user);
        ASSERT_TRUE(install.failed) << refusal.name;
        EXPECT_EQ(*install.failed, UpdateError::failed("The update archive holds an entry outside its own folder."))
            << refusal.name;
        EXPECT_FALSE(install.installed) << refusal.name;
        EXPECT_TRUE(install.relaunched.isEmpty()) << refusal.name;
        EXPECT_EQ(listing(root.path()), (QStringList{"current -> versions/42", "outside", "versions"})) << refusal.name;
        EXPECT_EQ(listing(root.filePath("versions")), QStringList{"42"}) << refusal.name;
        EXPECT_EQ(listing(root.filePath("outside")), QStringList{"program"}) << refusal.name;
        QFile outside(root.filePath("outside/program"));
        ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
        // The content is compared too, since writing through a link would change the file without
        // changing the listing.
        EXPECT_EQ(outside.readAll(), outsideScript) << refusal.name;
    }

    // Links through links that stay inside the build are its own business.
    offer(updateTestArchive({{"lib/1/real", Kind::file, releaseScript, 0755},
                             {"lib/now", Kind::symlink, "1"},
                             b,
                             {"top", Kind::symlink, "x/y/z/b/lib"},
                             {"bin/pellorin", Kind::symlink, "../top/now/real"}}));
    const Install install = runInstall(UpdateCheckKind::quiet);
    ASSERT_FALSE(install.failed) << install.failed->message.toStdString();
    EXPECT_EQ(UpdateReleaseFolder(root.path()).currentBuild(), "43");
    // The program leads to ../top/now/real, `top` leads through `b` back to the build's own `lib`,
    // and `now` stands for `1`, which gives lib/1/real. Both sides are made canonical, so links in
    // the temporary directory's own path make no difference.
    EXPECT_EQ(QFileInfo(program()).canonicalFilePath(),
        QFileInfo(root.filePath("versions/43/lib/1/real")).canonicalFilePath());
}

TEST(UpdateReleaseFolderTest, OnlyAWritableReleaseFolderReplacesItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("app/versions/171/bin")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("plain/bin")));
    for (const char* path : {"app/versions/171/bin/pellorin", "plain/bin/pellorin"}) {
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The folders are all there, but without a `current` link this does not count as a release
    // folder that can replace its build.
    EXPECT_FALSE(UpdateReleaseFolder::ofProgram(dir.filePath("app/versions/171/bin/pellorin"))); // no link yet
    std::filesystem::create_symlink("versions/171", dir.filePath("app/current").toStdString());

    const auto folder = UpdateReleaseFolder::ofProgram(dir.filePath("app/current/bin/pellorin"));
    ASSERT_TRUE(folder);
    // The root comes back with links resolved, so the expected path has to be resolved in the same
    // way.
    EXPECT_EQ(folder->root(), QFileInfo(dir.filePath("app")).canonicalFilePath());
    EXPECT_EQ(folder->currentBuild(), "171");
    EXPECT_FALSE(UpdateReleaseFolder::ofProgram(dir.filePath("plain/bin/pellorin")));
    EXPECT_FALSE(UpdateReleaseFolder::ofProgram(dir.filePath("missing/bin/pellorin")));

    QFile versions(dir.filePath("app/versions"));
    const auto permissions = versions.permissions();
    // Takes away the right to write to `versions`, where new builds go. Root may write regardless
    // of these bits, so the expectation is skipped when the folder still counts as writable.
    versions.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(dir.filePath("app/versions")).isWritable()) { // not when run as root
        EXPECT_FALSE(UpdateReleaseFolder::ofProgram(dir.filePath("app/current/bin/pellorin")));
    }
    // Put back so that the temporary directory can delete what is inside when the test ends.
    versions.setPermissions(permissions);

    // A build becomes the name of a folder below `versions`. Numbers, alone or joined by single
    // dots, are accepted; an empty text, "..", a slash, a letter, a sign or a trailing dot is not.
    for (const char* build : {"171", "1.7.1", "2"})
        EXPECT_TRUE(UpdateReleaseFolder::isSafeBuild(build)) << build;
    for (const char* build : {"", "..", "1/2", "a", "1.", "-1"})
        EXPECT_FALSE(UpdateReleaseFolder::isSafeBuild(build)) << build;
}

TEST(UpdateReleaseFolderTest, TheRunningBuildRemovesAllButTheOneBeforeIt)
{
    QTemporaryDir dir;
    // Build 9 is the oldest by number though the last by text, and the names that begin with a dot
    // stand for what an interrupted install leaves.
    for (const char* build : {"9", "40", "41", "42", "43", ".unpack-abc/bin"})
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("versions/") + build)));
    QFile(dir.filePath("versions/.download-abc")).open(QIODevice::WriteOnly);
    std::filesystem::create_symlink("versions/43", dir.filePath(".current-abc").toStdString());
    std::filesystem::create_symlink("versions/43", dir.filePath("current").toStdString());
    const UpdateReleaseFolder folder(dir.path());

    folder.removeOldBuilds("42"); // 43 is current: 42 has not started from it yet
    // Five builds, the unpack folder and the download file: nothing was removed while `current`
    // names a build other than the one running.
    EXPECT_EQ(listing(dir.filePath("versions")).size(), 7);

    std::filesystem::remove(dir.filePath("current").toStdString());
    std::filesystem::create_symlink("versions/42", dir.filePath("current").toStdString());
    folder.removeOldBuilds("42");
    // Now 42 is both running and current. The nearest build below it, 41, is kept and 9 and 40 go;
    // 43 is newer and stays. The leftover download and unpack folder are gone as well.
    EXPECT_EQ(listing(dir.filePath("versions")), (QStringList{"41", "42", "43"}));
    EXPECT_EQ(listing(dir.path()), (QStringList{"current -> versions/42", "versions"}));
}

// An engine destroyed while its worker still waits in the pool drops the worker's result: the
// worker ends afterwards without touching the engine, and nothing reaches its signals.
TEST_F(UpdateEngineTest, AnEngineGoneBeforeItsWorkerEndsDropsTheResult)
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    // The pool is shared by the whole process, so its thread count is saved here and put back at
    // the end for the tests that follow.
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    QSemaphore held;
    pool.start([&held] { held.acquire(); }); // holds the only thread, so the tidy waits behind it

    int tidied = 0;
    {
        // The engine is destroyed at the end of this block, while the pool's only thread is still
        // held. A destructor that waited for the worker would never return, because the thread is
        // released only after the block.
        UpdateEngine engine(setup());
        QObject::connect(&engine, &UpdateEngine::releaseFolderTidied, [&] { ++tidied; });
        engine.tidyReleaseFolder();
    }
    held.release();
    pool.waitForDone();
    // A result that the worker posted to this thread would be delivered here. Without this step
    // the count could be zero merely because the event had not been handled yet.
    QCoreApplication::sendPostedEvents();
    pool.setMaxThreadCount(threads);
    EXPECT_EQ(tidied, 0);
}
