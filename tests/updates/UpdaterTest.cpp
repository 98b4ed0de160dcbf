#include "updates/Updater.h"

#include "updates/engine/UpdateEngine.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

using UpdaterKind = Updater::Outcome::Kind;

} // namespace

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath("Pellorin.conf"); }
    // An ordinary update found and then put in place by the engine.
    static void found(Updater& updater, const QString& version, const QString& build, const QStringList& highlights)
    {
        updater.handleFound(version, build, false, highlights);
        updater.handleStaged(build);
    }

    QVariant stored(const QString& key) const { return QSettings(path(), QSettings::IniFormat).value(key); }
    void store(const QString& key, const QVariant& value) const
    {
        QSettings(path(), QSettings::IniFormat).setValue(key, value);
    }

    QTemporaryDir dir;
};

TEST_F(UpdaterTest, RestoresARequiredUpdateOnlyWhileTheRunningBuildIsOlder)
{
    struct Case {
        QByteArray stored;
        QString running;
        bool kept;
    } cases[] = {
        {R"({"version":"1.7.2","build":"42"})", "41", true},
        {R"({"version":"1.7.2","build":"42"})", "42", false},
        {R"({"version":"1.7.2","build":"42"})", "43", false},
        {R"({"version":"1.7.2","build":"42"})", "", true}, // no running build counts as "0"
        {"{not json", "41", false},
        {R"({"version":"1.7.2"})", "41", false},
    };
    for (const auto& c : cases) {
        store("RequiredUpdate", c.stored);
        store("DeclinedUpdateVersion", "40");
        Updater updater;
        updater.restore(path(), c.running);
        EXPECT_EQ(updater.required().has_value(), c.kept) << c.stored.toStdString() << " " << c.running.toStdString();
        EXPECT_EQ(stored("RequiredUpdate").isValid(), c.kept) << c.stored.toStdString();
        EXPECT_FALSE(stored("DeclinedUpdateVersion").isValid());
        if (c.kept) {
            EXPECT_EQ(updater.required(), (Updater::RequiredUpdate{"1.7.2", "42"}));
        }
    }
}

TEST_F(UpdaterTest, FoundLaterAndNoUpdate)
{
    Updater updater;
    updater.restore(path(), "41");
    updater.setClock([] { return Date::fromSecondsSinceEpoch(1.7e9); });

    found(updater, "1.7.2", "42", {"Faster"});
    EXPECT_EQ(updater.outcome(), (Updater::Outcome{UpdaterKind::found, "1.7.2", {}}));
    EXPECT_EQ(updater.available(), (Updater::AvailableUpdate{"1.7.2", "42", {"Faster"}}));

    updater.later();
    EXPECT_FALSE(updater.available());
    updater.setOutcome({});
    found(updater, "1.7.2", "42", {"Faster"}); // put off for this run
    EXPECT_EQ(updater.outcome().kind, UpdaterKind::found);
    EXPECT_FALSE(updater.available());
    found(updater, "1.7.3", "43", {});
    EXPECT_EQ(updater.available(), (Updater::AvailableUpdate{"1.7.3", "43", {}}));
    // The feed's version is shown with its control characters visible.
    found(updater, "1.7.4\x1b[8m", "44", {});
    EXPECT_EQ(updater.available(), (Updater::AvailableUpdate{"1.7.4\u241B[8m", "44", {}}));

    // Errors touch neither the available nor the required update.
    updater.handleFound("1.8", "50", true, {});
    ASSERT_TRUE(updater.required());
    updater.handleAborted(UpdateError::unreachable("x"));
    EXPECT_EQ(updater.outcome(), (Updater::Outcome{UpdaterKind::unreachable, {}, {}}));
    updater.handleAborted(UpdateError::failed("The update feed is not readable."));
    EXPECT_EQ(updater.outcome(), (Updater::Outcome{UpdaterKind::failed, "The update feed is not readable.", {}}));
    EXPECT_TRUE(updater.available());
    EXPECT_TRUE(updater.required());

    updater.handleNoUpdate();
    EXPECT_EQ(updater.outcome(), (Updater::Outcome{UpdaterKind::upToDate, {}, Date::fromSecondsSinceEpoch(1.7e9)}));
    EXPECT_FALSE(updater.available());
    EXPECT_FALSE(updater.required());
    EXPECT_FALSE(stored("RequiredUpdate").isValid());

    // Later with nothing available forgets the declined build.
    found(updater, "1.7.3", "43", {});
    updater.later();
    updater.later();
    found(updater, "1.7.3", "43", {});
    EXPECT_TRUE(updater.available());
}

TEST_F(UpdaterTest, CriticalUpdates)
{
    Updater updater;
    updater.restore(path(), "42");
    found(updater, "1.7.3", "43", {});
    QSignalSpy changes(&updater, &Updater::changed);

    // Not newer than the running build: only the outcome changes.
    updater.handleFound("1.7.1", "42", true, {});
    EXPECT_EQ(updater.outcome(), (Updater::Outcome{UpdaterKind::required, "1.7.1", {}}));
    EXPECT_FALSE(updater.required());
    EXPECT_TRUE(updater.available());
    EXPECT_EQ(changes.size(), 1);

    updater.handleFound("1.8", "50", true, {});
    EXPECT_EQ(updater.required(), (Updater::RequiredUpdate{"1.8", "50"}));
    EXPECT_TRUE(updater.available()); // a critical update never sets or clears it
    EXPECT_EQ(stored("RequiredUpdate").toByteArray(), R"({"version":"1.8","build":"50"})");
    changes.clear();
    updater.handleFound("1.8", "50", true, {});
    EXPECT_EQ(changes.size(), 0); // the same again publishes and writes nothing

    // An ordinary update clears it.
    found(updater, "1.9", "60", {});
    EXPECT_FALSE(updater.required());
    EXPECT_FALSE(stored("RequiredUpdate").isValid());
}

TEST_F(UpdaterTest, InstallNowDoesNotAnnounceTheBuildItInstalls)
{
    Updater updater;
    updater.restore(path(), "41");
    found(updater, "1.7.2", "42", {"Faster"});
    ASSERT_TRUE(updater.available());

    updater.installNow();
    EXPECT_FALSE(updater.available());
    EXPECT_EQ(updater.outcome().kind, UpdaterKind::checking);
    // The check it started finds the same build: the outcome says so, the panel stays away.
    found(updater, "1.7.2", "42", {"Faster"});
    EXPECT_EQ(updater.outcome(), (Updater::Outcome{UpdaterKind::found, "1.7.2", {}}));
    EXPECT_FALSE(updater.available());
    // A newer build than the one being installed is announced.
    found(updater, "1.7.3", "43", {});
    EXPECT_EQ(updater.available(), (Updater::AvailableUpdate{"1.7.3", "43", {}}));
    updater.later();

    // Once its install fails the build may be announced again.
    updater.handleInstallFailed("42", UpdateError::failed("The downloaded update's signature does not check out."));
    EXPECT_EQ(updater.outcome(),
        (Updater::Outcome{UpdaterKind::failed, "The downloaded update's signature does not check out.", {}}));
    found(updater, "1.7.2", "42", {"Faster"});
    EXPECT_EQ(updater.available(), (Updater::AvailableUpdate{"1.7.2", "42", {"Faster"}}));

    // Install now with nothing available remembers nothing.
    Updater other;
    other.restore(path(), "41");
    other.installNow();
    found(other, "1.7.2", "42", {});
    EXPECT_TRUE(other.available());
}

TEST_F(UpdaterTest, AnUpdateIsAnnouncedOnlyOnceItsBuildIsInPlace)
{
    Updater updater;
    updater.restore(path(), "41");
    UpdateEngine engine(UpdateEngineSetup{});
    updater.setEngine(&engine);
    UpdateItem item;
    item.version = "1.7.2";
    item.build = "42";
    item.notes = "<p>Faster</p>";
    UpdateItem later;
    later.version = "1.7.3";
    later.build = "43";

    emit engine.updateFound(item);
    EXPECT_EQ(updater.outcome(), (Updater::Outcome{UpdaterKind::found, "1.7.2", {}}));
    EXPECT_FALSE(updater.available()); // still downloading
    emit engine.updateStaged(later);   // not the build found
    EXPECT_FALSE(updater.available());

    // Refused: never announced, even if the engine later reports the build in place.
    emit engine.installFailed(item, UpdateError::failed("The downloaded update's signature does not check out."));
    EXPECT_EQ(updater.outcome(),
        (Updater::Outcome{UpdaterKind::failed, "The downloaded update's signature does not check out.", {}}));
    emit engine.updateStaged(item);
    EXPECT_FALSE(updater.available());

    emit engine.updateFound(item);
    emit engine.updateStaged(item);
    EXPECT_EQ(updater.available(), (Updater::AvailableUpdate{"1.7.2", "42", {"Faster"}}));
    // A refusal of a later install takes the announcement back.
    emit engine.updateFound(later);
    EXPECT_EQ(updater.available()->build, "42");
    emit engine.installFailed(later, UpdateError::failed("The update archive holds no program to start."));
    EXPECT_FALSE(updater.available());
}

TEST_F(UpdaterTest, ACheckNowAlwaysEnds)
{
    Updater updater;
    updater.checkNow();
    EXPECT_EQ(updater.outcome().kind, UpdaterKind::checking);
    QTRY_COMPARE(updater.outcome(), (Updater::Outcome{UpdaterKind::failed, "Updates are not set up for this copy.", {}}));

    UpdateEngine engine(UpdateEngineSetup{}); // no key, no feed
    updater.setEngine(&engine);
    updater.checkNow();
    EXPECT_EQ(updater.outcome().kind, UpdaterKind::checking);
    QTRY_COMPARE(updater.outcome(), (Updater::Outcome{UpdaterKind::failed, "Updates are not set up for this copy.", {}}));
}

TEST(UpdaterHighlights, TakesShortLinesFromReleaseNotes)
{
    struct Case {
        std::optional<QString> notes;
        int limit;
        QStringList lines;
    } cases[] = {
        {std::nullopt, 4, {}},
        {"<ul><li>\u2022 Faster start</li><li>- Fewer \t wakeups</li></ul><p>And more.</p>", 4,
            {"Faster start", "Fewer \t wakeups", "And more."}},
        {"<p>1</p><p>2</p><p>3</p><p>4</p><p>5</p>", 4, {"1", "2", "3", "4"}},
        {"<h2>New</h2>one<br>two<br/>three<br />", 4, {"New", "one", "two", "three"}},
        {"a &amp; b\r\nc\u2028d", 4, {"a &amp; b", "c", "d"}},
        {"<p>  </p><p>-</p><p>\u2022  </p><p>x</p>", 4, {"x"}},
        {"<p>a</p><p>b</p>", 1, {"a"}},
        // Control characters of the feed show as placeholders.
        {"<p>\x1b[31mred\x07</p><p>\x7f</p>", 4, {"\u241B[31mred\u2407", "\u2421"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Updater::highlights(c.notes, c.limit), c.lines) << c.notes.value_or("(none)").toStdString();
}

TEST_F(UpdaterTest, RecordsEachCheckAndChecksAgainAfterTheInterval)
{
    Updater updater;
    updater.restore(path(), "41");
    EXPECT_FALSE(updater.lastCheck());
    updater.setClock([] { return Date::fromSecondsSinceEpoch(1.7e9); });
    UpdateEngine engine(UpdateEngineSetup{}); // every check ends at once: not set up
    updater.setEngine(&engine);
    QSignalSpy checks(&engine, &UpdateEngine::aborted);

    updater.startDailyChecks(20);
    QTRY_VERIFY(checks.size() >= 3);
    EXPECT_EQ(updater.lastCheck(), Date::fromSecondsSinceEpoch(1.7e9));
    updater.finishSettingsWrites();
    EXPECT_EQ(stored("LastUpdateCheck").toString(), QString::fromStdString(Date::fromSecondsSinceEpoch(1.7e9).isoText()));

    Updater restarted;
    restarted.restore(path(), "41");
    EXPECT_EQ(restarted.lastCheck(), Date::fromSecondsSinceEpoch(1.7e9));
}

// The check's time is written off the main thread: a quit in the same turn as the check's end
// still leaves it in the file once the event loop has ended.
TEST_F(UpdaterTest, ACheckEndingJustBeforeQuittingIsWritten)
{
    Updater updater;
    updater.restore(path(), "41");
    updater.setClock([] { return Date::fromSecondsSinceEpoch(1.7e9); });
    UpdateEngine engine(UpdateEngineSetup{}); // the check ends at once: not set up
    updater.setEngine(&engine);
    // After the updater's own handling of the ending.
    QObject::connect(&engine, &UpdateEngine::aborted, qApp, [] { QCoreApplication::quit(); });

    engine.check(UpdateCheckKind::quiet);
    QCoreApplication::exec();
    EXPECT_EQ(stored("LastUpdateCheck").toString(), QString::fromStdString(Date::fromSecondsSinceEpoch(1.7e9).isoText()));
}
