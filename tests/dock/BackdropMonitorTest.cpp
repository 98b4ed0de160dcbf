#include "dock/BackdropMonitor.h"

#include "platform/DesktopPicture.h"

#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace pellorin;

namespace {

using Placement = BackdropMonitor::Placement;

class FakeDesktopPicture final : public DesktopPicture {
public:
    std::optional<Picture> picture(const QString& screenName, bool dark) const override
    {
        ++calls;
        screenAsked = screenName;
        darkAsked = dark;
        return answer;
    }

    std::optional<Picture> answer;
    mutable int calls = 0;
    mutable QString screenAsked;
    mutable bool darkAsked = false;
};

// The shade that darkens white to `luminance` (the wash's opacity over a white picture).
double shadeGiving(double luminance)
{
    const double srgb = luminance <= 0.0031308 ? 12.92 * luminance : 1.055 * std::pow(luminance, 1 / 2.4) - 0.055;
    return 1 - srgb;
}

class BackdropMonitorTest : public ::testing::Test {
protected:
    BackdropMonitorTest()
    {
        auto fake = std::make_unique<FakeDesktopPicture>();
        desktop = fake.get();
        monitor = std::make_unique<BackdropMonitor>(
            std::move(fake), [this] { return screens; },
            [this](const QString& path) -> std::optional<BackdropMonitor::FileStamp> {
                const auto found = dates.find(path);
                if (found == dates.end() || !found->second)
                    return std::nullopt;
                return BackdropMonitor::FileStamp{*found->second, 0};
            },
            BackdropMonitor::decodeAtOnce);
    }

    // Writes a picture of one colour and returns its path.
    QString writePicture(const QString& name, const QColor& color, QSize size = {16, 16})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    void showPicture(const QString& path, const QString& options = QStringLiteral("zoom"),
                     std::optional<QColor> fill = std::nullopt)
    {
        desktop->answer = DesktopPicture::Picture{path, options, fill};
    }

    void place(std::map<DockCard, Placement> placements, const QString& screen = QStringLiteral("main"))
    {
        monitor->updatePlacements(std::move(placements), std::optional<QString>(screen));
    }

    static Placement at(double shade, QRectF rect = {20, 300, 72, 40}) { return Placement{rect, shade}; }

    QTemporaryDir folder;
    FakeDesktopPicture* desktop;
    BackdropMonitor::Screens screens{
        {{QStringLiteral("main"), QRect(0, 0, 1000, 800)}, {QStringLiteral("side"), QRect(1000, 0, 800, 600)}},
        BackdropMonitor::Screen{QStringLiteral("main"), QRect(0, 0, 1000, 800)}};
    std::map<QString, std::optional<QDateTime>> dates;
    std::unique_ptr<BackdropMonitor> monitor;

    const QDateTime earlier{QDate(2024, 1, 1), QTime(9, 0), Qt::UTC};
    const QDateTime later{QDate(2024, 6, 1), QTime(9, 0), Qt::UTC};
};

TEST_F(BackdropMonitorTest, TheWashDecidesTheInkOnAWhitePicture)
{
    showPicture(writePicture(QStringLiteral("white.png"), Qt::white));
    // No wash reads 1.0 and turns dark; half a wash reads about 0.21 and stays light.
    place({{DockCard::battery, at(0)}, {DockCard::status, at(0.5)}});
    EXPECT_EQ(monitor->inks(), (std::map<DockCard, BackdropInk>{{DockCard::battery, BackdropInk::dark}, {DockCard::status, BackdropInk::light}}));
    EXPECT_EQ(monitor->ink(DockCard::battery), BackdropInk::dark);
    EXPECT_EQ(monitor->ink(DockCard::clock), BackdropInk::light) << "a card that is not placed";
}

TEST_F(BackdropMonitorTest, KeepsACardsInkBetweenTheThresholdsAcrossRefreshes)
{
    showPicture(writePicture(QStringLiteral("white.png"), Qt::white));
    struct Step {
        double luminance;
        BackdropInk expected;
    };
    const std::vector<Step> steps{{0.35, BackdropInk::dark}, {0.25, BackdropInk::dark}, {0.21, BackdropInk::light},
                                  {0.29, BackdropInk::light}, {0.31, BackdropInk::dark}};
    for (const Step& step : steps) {
        place({{DockCard::status, at(shadeGiving(step.luminance))}});
        EXPECT_EQ(monitor->ink(DockCard::status), step.expected) << "at luminance " << step.luminance;
    }

    QSignalSpy changes(monitor.get(), &BackdropMonitor::inksChanged);
    monitor->refresh(false);
    monitor->refresh(true);
    EXPECT_EQ(changes.count(), 0) << "an unchanged ink is not announced again";
}

TEST_F(BackdropMonitorTest, MissingOrUnreadablePictureMakesEveryCardLight)
{
    const QString path = writePicture(QStringLiteral("picture.png"), Qt::white);
    dates[path] = earlier;
    showPicture(path);
    place({{DockCard::battery, at(0)}, {DockCard::status, at(0)}});
    ASSERT_EQ(monitor->ink(DockCard::status), BackdropInk::dark);

    desktop->answer.reset();
    monitor->refresh(false);
    EXPECT_EQ(monitor->inks(), (std::map<DockCard, BackdropInk>{{DockCard::battery, BackdropInk::light}, {DockCard::status, BackdropInk::light}}));

    showPicture(path);
    monitor->refresh(false);
    ASSERT_EQ(monitor->ink(DockCard::status), BackdropInk::dark);

    // The file turns unreadable: every card light, and the decoded picture is forgotten, so
    // a black picture written later under the old date is read rather than taken from memory.
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    dates[path] = later;
    monitor->refresh(false);
    EXPECT_EQ(monitor->inks(), (std::map<DockCard, BackdropInk>{{DockCard::battery, BackdropInk::light}, {DockCard::status, BackdropInk::light}}));

    writePicture(QStringLiteral("picture.png"), Qt::black);
    dates[path] = earlier;
    monitor->refresh(false);
    EXPECT_EQ(monitor->ink(DockCard::status), BackdropInk::light);
}

TEST_F(BackdropMonitorTest, EqualPlacementsOnTheSameScreenDoNoWork)
{
    showPicture(writePicture(QStringLiteral("white.png"), Qt::white));
    place({{DockCard::status, at(0.2)}});
    EXPECT_EQ(desktop->calls, 1);
    EXPECT_EQ(desktop->screenAsked, QStringLiteral("main"));

    QSignalSpy changes(monitor.get(), &BackdropMonitor::inksChanged);
    place({{DockCard::status, at(0.2)}});
    EXPECT_EQ(desktop->calls, 1);
    EXPECT_EQ(changes.count(), 0);

    place({{DockCard::status, at(0.25)}});
    EXPECT_EQ(desktop->calls, 2) << "a changed shade alone is a change";

    place({{DockCard::status, at(0.25)}}, QStringLiteral("side"));
    EXPECT_EQ(desktop->calls, 3);
    EXPECT_EQ(desktop->screenAsked, QStringLiteral("side"));

    // A screen that has gone away: the main screen's picture.
    place({{DockCard::status, at(0.25)}}, QStringLiteral("gone"));
    EXPECT_EQ(desktop->calls, 4);
    EXPECT_EQ(desktop->screenAsked, QStringLiteral("main"));

    // The dark variant while the desktop is dark.
    EXPECT_FALSE(desktop->darkAsked);
    monitor->setDesktopIsDarkSource([] { return true; });
    monitor->refresh(false);
    EXPECT_TRUE(desktop->darkAsked);

    // No screens at all: nothing is asked and nothing changes.
    screens = {};
    const auto inks = monitor->inks();
    monitor->refresh(true);
    EXPECT_EQ(desktop->calls, 5);
    EXPECT_EQ(monitor->inks(), inks);
}

TEST_F(BackdropMonitorTest, NewPlacementsDropCardsNoLongerPlaced)
{
    showPicture(writePicture(QStringLiteral("white.png"), Qt::white));
    place({{DockCard::battery, at(0)}, {DockCard::status, at(0.5)}});
    ASSERT_EQ(monitor->inks().size(), 2u);

    QSignalSpy changes(monitor.get(), &BackdropMonitor::inksChanged);
    place({{DockCard::status, at(0.5)}});
    EXPECT_EQ(monitor->inks(), (std::map<DockCard, BackdropInk>{{DockCard::status, BackdropInk::light}}));
    EXPECT_EQ(changes.count(), 1);

    place({});
    EXPECT_TRUE(monitor->inks().empty());
}

TEST_F(BackdropMonitorTest, DecodesThePictureAgainOnlyWhenItsFileOrDateChangesOrWhenForced)
{
    // Each step rewrites the file under a path and date of its choosing; the ink shows
    // whether the monitor read the file again (white gives dark, black light).
    struct Step {
        const char* what;
        const char* file;
        QColor color;
        std::optional<QDateTime> date;
        bool force;
        BackdropInk expected;
    };
    const std::vector<Step> steps{
        {"first sight", "a.png", Qt::white, earlier, false, BackdropInk::dark},
        {"same path and date", "a.png", Qt::black, earlier, false, BackdropInk::dark},
        {"forced", "a.png", Qt::black, earlier, true, BackdropInk::light},
        {"same path and date again", "a.png", Qt::white, earlier, false, BackdropInk::light},
        {"new date", "a.png", Qt::white, later, false, BackdropInk::dark},
        {"new path", "b.png", Qt::black, later, false, BackdropInk::light},
        {"no date", "b.png", Qt::white, std::nullopt, false, BackdropInk::dark},
        {"still no date", "b.png", Qt::black, std::nullopt, false, BackdropInk::dark},
        {"a date again", "b.png", Qt::black, earlier, false, BackdropInk::light},
    };
    place({{DockCard::status, at(0)}});
    for (const Step& step : steps) {
        const QString path = writePicture(QString::fromLatin1(step.file), step.color);
        dates[path] = step.date;
        showPicture(path);
        monitor->refresh(step.force);
        EXPECT_EQ(monitor->ink(DockCard::status), step.expected) << step.what;
    }
}

TEST_F(BackdropMonitorTest, LooksAtThePictureAgainOnItsOwnAndSeesAPictureRewrittenInPlace)
{
    // The picture under the same path is rewritten with a new date while nothing else changes:
    // the monitor's own round notices it (a short round stands for its minute).
    const QString path = writePicture(QStringLiteral("picture.png"), Qt::white);
    dates[path] = earlier;
    showPicture(path);
    place({{DockCard::status, at(0)}});
    ASSERT_EQ(monitor->ink(DockCard::status), BackdropInk::dark);
    const int asked = desktop->calls;

    monitor->setRefreshInterval(std::chrono::milliseconds(20));
    writePicture(QStringLiteral("picture.png"), Qt::black);
    dates[path] = later;
    EXPECT_TRUE(QTest::qWaitFor([&] { return monitor->ink(DockCard::status) == BackdropInk::light; }, 10000))
        << "the rewritten picture was not looked at again";
    EXPECT_GT(desktop->calls, asked);
}

TEST_F(BackdropMonitorTest, AFittedPictureLeavesBarsInTheFillColour)
{
    // A black 100 × 50 picture fitted to the 1000 × 800 screen: 1000 × 500 in the middle,
    // with bars 150 high above and below.
    const QString path = writePicture(QStringLiteral("wide.png"), Qt::black, QSize(100, 50));
    const Placement overBar = at(0, {20, 20, 72, 40});
    const Placement overPicture = at(0, {20, 300, 72, 40});
    struct Row {
        std::optional<QColor> fill;
        double shade;
        BackdropInk expected;
    };
    const std::vector<Row> rows{
        {QColor(Qt::white), 0, BackdropInk::dark},
        {QColor(Qt::white), 0.5, BackdropInk::light},
        {std::nullopt, 0, BackdropInk::light},
    };
    for (const Row& row : rows) {
        // A fresh start for each row, so that no ink carries over.
        place({});
        showPicture(path, QStringLiteral("scaled"), row.fill);
        place({{DockCard::battery, at(row.shade, overBar.rect)}, {DockCard::status, overPicture}});
        EXPECT_EQ(monitor->ink(DockCard::battery), row.expected)
            << "fill " << (row.fill ? row.fill->name().toStdString() : "none") << ", shade " << row.shade;
        EXPECT_EQ(monitor->ink(DockCard::status), BackdropInk::light);
    }
}

// A desktop that answers only when told to, and reports changes of its setting when told to.
class DeferredDesktopPicture final : public DesktopPicture {
public:
    std::optional<Picture> picture(const QString&, bool) const override { return std::nullopt; }
    void requestPicture(const QString&, bool, Answer answer) override { pending.push_back(std::move(answer)); }
    void watch(std::function<void()> changed) override { settingChanged = std::move(changed); }

    std::vector<Answer> pending;
    std::function<void()> settingChanged;
};

TEST(BackdropMonitorAsking, DropsStaleAnswersAndAsksAgainWhenTheSettingChanges)
{
    QTemporaryDir folder;
    const auto picture = [&](const QString& name, const QColor& color) {
        QImage image(QSize(16, 16), QImage::Format_RGB32);
        image.fill(color);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return DesktopPicture::Picture{path, QStringLiteral("zoom"), std::nullopt};
    };
    auto deferred = std::make_unique<DeferredDesktopPicture>();
    DeferredDesktopPicture* desktop = deferred.get();
    const BackdropMonitor::Screen screen{QStringLiteral("main"), QRect(0, 0, 1000, 800)};
    BackdropMonitor monitor(std::move(deferred), [&] { return BackdropMonitor::Screens{{screen}, screen}; },
                            [](const QString&) { return std::optional<BackdropMonitor::FileStamp>(); },
                            BackdropMonitor::decodeAtOnce);
    ASSERT_TRUE(desktop->settingChanged) << "the monitor follows the desktop's setting";

    // Two questions in a row (the placements changed meanwhile): the first answer, arriving
    // late, is dropped; the second decides.
    monitor.updatePlacements({{DockCard::battery, Placement{{20, 300, 72, 40}, 0}}}, std::optional<QString>(screen.name));
    monitor.updatePlacements({{DockCard::battery, Placement{{20, 400, 72, 40}, 0}}}, std::optional<QString>(screen.name));
    ASSERT_EQ(desktop->pending.size(), 2u);
    EXPECT_EQ(monitor.ink(DockCard::battery), BackdropInk::light) << "nothing is decided before an answer";
    desktop->pending[1](picture(QStringLiteral("white.png"), Qt::white));
    EXPECT_EQ(monitor.ink(DockCard::battery), BackdropInk::dark);
    desktop->pending[0](picture(QStringLiteral("black.png"), Qt::black));
    EXPECT_EQ(monitor.ink(DockCard::battery), BackdropInk::dark) << "a stale answer changed the ink";

    // Nothing asks again before its round; a change of the desktop's setting does, once for a
    // burst of changes and workspace switches.
    for (int n = 0; n < 50; ++n) {
        desktop->settingChanged();
        monitor.noteChange();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !monitor.busy(); }, kTryTimeoutMs));
    ASSERT_EQ(desktop->pending.size(), 3u);
    desktop->pending[2](picture(QStringLiteral("black2.png"), Qt::black));
    EXPECT_EQ(monitor.ink(DockCard::battery), BackdropInk::light);
}

} // namespace

TEST(BackdropMonitorLargePicture, DecodesOffTheMainThreadOnceForABurstOfChanges)
{
    // A 7500 × 7500 picture, white above and black below, stretched over the screen.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.png"));
    {
        QImage image(7500, 7500, QImage::Format_RGB32);
        image.fill(Qt::black);
        for (int y = 0; y < image.height() / 2; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(), qRgb(255, 255, 255));
        ASSERT_TRUE(image.save(path, "PNG"));
    }
    auto fake = std::make_unique<FakeDesktopPicture>();
    fake->answer = DesktopPicture::Picture{path, QStringLiteral("stretched"), std::nullopt};
    const FakeDesktopPicture* desktop = fake.get();
    const BackdropMonitor::Screen screen{QStringLiteral("main"), QRect(0, 0, 1000, 800)};
    int decodes = 0;
    int answers = 0;
    bool answeredOnTheMainThread = true;
    BackdropMonitor monitor(
        std::move(fake), [&] { return BackdropMonitor::Screens{{screen}, screen}; }, {},
        [&](const QString& picture, QObject* context,
            std::function<void(std::optional<WallpaperSampler::Pixels>)> done) {
            ++decodes;
            BackdropMonitor::decodeOffThread(picture, context, [&, done = std::move(done)](auto pixels) {
                ++answers;
                answeredOnTheMainThread = answeredOnTheMainThread && QThread::currentThread() == qApp->thread();
                done(std::move(pixels));
            });
        });

    // The pool's one thread is held until the changes are in: a decoding on the pool waits for
    // it, while the main thread turns its loop.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    QSemaphore held;
    pool.start([&held] { held.acquire(); });
    const auto release = qScopeGuard([&] {
        held.release();
        pool.waitForDone();
        pool.setMaxThreadCount(threads);
    });

    // One card over the white half, one over the black.
    monitor.updatePlacements({{DockCard::battery, Placement{{20, 100, 72, 40}, 0}},
                              {DockCard::status, Placement{{20, 600, 72, 40}, 0}}},
                             std::optional<QString>(screen.name));
    ASSERT_EQ(decodes, 1);
    // Fifty changes while the picture is decoded: workspace switches, and the file rewritten (a
    // new date each time). They are looked at once, when their burst ends; the picture asked for
    // then is decoded once the one under way is done.
    const int looks = desktop->calls;
    for (int change = 0; change < 50; ++change) {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(change + 1), QFileDevice::FileModificationTime);
        monitor.noteChange();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->calls > looks; }, 120000)) << "the burst was not looked at";
    EXPECT_EQ(answers, 0) << "the picture was decoded without the pool";
    EXPECT_TRUE(monitor.busy());

    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !monitor.busy(); }, 120000));
    EXPECT_EQ(monitor.inks(), (std::map<DockCard, BackdropInk>{{DockCard::battery, BackdropInk::dark},
                                                                {DockCard::status, BackdropInk::light}}));
    EXPECT_EQ(desktop->calls, looks + 1) << "the burst of changes was not one look";
    EXPECT_EQ(decodes, 2) << "the first picture, then the one the burst of changes asked for";
    EXPECT_EQ(answers, decodes);
    EXPECT_TRUE(answeredOnTheMainThread);
}
