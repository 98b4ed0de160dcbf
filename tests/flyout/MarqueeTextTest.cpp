#include "flyout/MarqueeText.h"

#include "dock/DockTypeface.h"
#include "dock/FrameClock.h"
#include "dock/ViewEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace pellorin;

namespace {

MarqueeText::Values labelValues(const QString& text, double width, double size)
{
    MarqueeText::Values values;
    values.text = text;
    values.width = width;
    values.height = 21;
    values.size = size;
    return values;
}

TEST(MarqueeTextTest, OffsetRestsForThePauseThenSlidesOverThePass)
{
    // A pass of 4 s: travel 104 at 26 per second, after a pause of 1.6 s; the cycle is 5.6 s.
    const MarqueeRun run = marqueeRun(64, 40, 26, 1.6, 100);
    EXPECT_DOUBLE_EQ(run.passDuration, 4);
    EXPECT_DOUBLE_EQ(run.cycle(), 5.6);
    const struct {
        double time;
        double offset;
    } cases[] = {
        {90, 0},          // before the start
        {100, 0},   {101.6, 0},   {102.6, -26}, {103.6, -52}, {105.5, -101.4},
        {105.59, -103.74}, {105.7, 0}, // the second copy ends where the first began
        {106.0, 0}, {107.2, 0}, {108.2, -26}, {100 + 5.6 * 10 + 3.6, -52},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(marqueeOffset(run, c.time), c.offset, 1e-6) << c.time;
    // No pass without speed: the text rests.
    EXPECT_EQ(marqueeOffset(marqueeRun(64, 40, 0, 1.6, 0), 3), 0);
    EXPECT_EQ(marqueeOffset(marqueeRun(64, 40, -5, 1.6, 0), 3), 0);
}

TEST(MarqueeTextTest, OverflowsByMoreThanHalfAPoint)
{
    EXPECT_FALSE(marqueeOverflows(0, 0));
    EXPECT_FALSE(marqueeOverflows(100.5, 100));
    EXPECT_TRUE(marqueeOverflows(100.51, 100));
}

TEST(MarqueeTextTest, FadeStops)
{
    using Stops = std::vector<MarqueeFadeStop>;
    EXPECT_EQ(marqueeFadeStops(std::nullopt, 20, 80), (Stops{{1, 0.75}, {0, 1}}));
    EXPECT_EQ(marqueeFadeStops(std::nullopt, 200, 80), (Stops{{1, 0}, {0, 1}}));
    EXPECT_EQ(marqueeFadeStops(std::nullopt, 0, 80), Stops{});
    EXPECT_EQ(marqueeFadeStops(std::nullopt, 20, 0), Stops{});
    const Stops given{{0, 0}, {1, 0.1}, {1, 1}};
    EXPECT_EQ(marqueeFadeStops(given, 20, 80), given);
    EXPECT_EQ(marqueeFadeStops(Stops{}, 20, 80), Stops{});
}

TEST(MarqueeTextTest, CacheKeysWriteNumbersWithAFraction)
{
    EXPECT_EQ(marqueeNumberText(6), QStringLiteral("6.0"));
    EXPECT_EQ(marqueeNumberText(6.375), QStringLiteral("6.375"));
    EXPECT_EQ(dockFontCacheKey(DockFont::plexMono, 6), QStringLiteral("plexMono@6.0"));
    EXPECT_EQ(dockFontCacheKey(DockFont::system, 7.5), QStringLiteral("system@7.5"));
    EXPECT_EQ(cachedDockFont(DockFont::plexMono, 6), dockFontFace(DockFont::plexMono, 6));
    EXPECT_EQ(MarqueeImageCache::key(QStringLiteral("Walk"), DockFont::plexMono, 6, QColor(255, 0, 0), 1, 2),
              QStringLiteral("Walk|plexMono|6.0|#ffff0000|1.0|2.0"));
}

TEST(MarqueeTextTest, TwentySixthRenderingEmptiesTheImageCache)
{
    MarqueeImageCache::clear();
    for (int i = 0; i < 26; ++i) {
        MarqueeText label(labelValues(QStringLiteral("label %1").arg(i), 400, 16));
        label.resize(label.sizeHint());
        label.grab();
    }
    EXPECT_EQ(MarqueeImageCache::count(), 1);
}

class MarqueeWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const double width = QFontMetricsF(cachedDockFont(DockFont::plexMono, 16)).horizontalAdvance(longText);
        // Speed chosen so that a pass takes exactly 4 s.
        values = labelValues(longText, 60, 16);
        values.gap = 40;
        values.speed = (width + 40) / 4;
        values.pause = 1.6;
        values.trailingFade = 20;
    }

    const QString longText = QStringLiteral("Write the quarterly report for the board");
    MarqueeText::Values values;
    double time = 100;
};

TEST_F(MarqueeWidgetTest, ScrollsOnItsOwnClockAndRestartsOnANewText)
{
    QWidget root;
    ViewEnvironment::setDockScale(&root, 1);
    MarqueeText label(values, &root);
    label.setClock([this] { return time; });
    ASSERT_TRUE(label.overflows());
    EXPECT_TRUE(label.isScrolling());
    const double travel = label.run().travel;
    time = 103.6;
    EXPECT_NEAR(label.offset(), -travel / 2, 1e-6);

    // A new colour keeps the phase; a new text starts the cycle again at rest.
    MarqueeText::Values recoloured = values;
    recoloured.color = QColor(Qt::red);
    label.setValues(recoloured);
    EXPECT_NEAR(label.offset(), -travel / 2, 1e-6);
    recoloured.text = longText + QStringLiteral(" today");
    label.setValues(recoloured);
    EXPECT_EQ(label.offset(), 0);
    time = 105.1;
    EXPECT_EQ(label.offset(), 0);
    time = 106.2;
    EXPECT_LT(label.offset(), 0);
}

TEST_F(MarqueeWidgetTest, StandsStillWhileNotRunningOrInAPreview)
{
    QWidget root;
    ViewEnvironment::setDockScale(&root, 1);
    MarqueeText label(values, &root);
    label.setClock([this] { return time; });
    ViewEnvironment::setMarqueeRunning(&root, false);
    time = 103.6;
    EXPECT_FALSE(label.isScrolling());
    EXPECT_EQ(label.offset(), 0);

    // Running again restarts the cycle at rest.
    ViewEnvironment::setMarqueeRunning(&root, true);
    EXPECT_EQ(label.offset(), 0);
    time = 105.1;
    EXPECT_EQ(label.offset(), 0);
    time = 106.2;
    EXPECT_LT(label.offset(), 0);

    ViewEnvironment::setWidgetPreview(&root, true);
    EXPECT_EQ(label.offset(), 0);

    // alwaysRuns ignores the running flag but not the preview.
    ViewEnvironment::setWidgetPreview(&root, false);
    ViewEnvironment::setMarqueeRunning(&root, false);
    MarqueeText::Values always = values;
    always.alwaysRuns = true;
    label.setValues(always);
    EXPECT_TRUE(label.isScrolling());
}

TEST_F(MarqueeWidgetTest, CallersClockDrivesLabelsInStep)
{
    QWidget root;
    ViewEnvironment::setDockScale(&root, 1);
    ViewEnvironment::setMarqueeRunning(&root, false); // does not apply to a clocked label
    MarqueeText::Values clocked = values;
    clocked.now = 3.6;
    MarqueeText first(clocked, &root);
    MarqueeText second(clocked, &root);
    time = 500;
    first.setClock([this] { return time; });
    EXPECT_NEAR(first.offset(), -first.run().travel / 2, 1e-6);
    EXPECT_EQ(first.offset(), second.offset());
    EXPECT_FALSE(first.isScrolling());
}

TEST_F(MarqueeWidgetTest, FittingTextDoesNotScroll)
{
    MarqueeText::Values fitting = values;
    fitting.text = QStringLiteral("Hi");
    MarqueeText label(fitting);
    ViewEnvironment::setDockScale(&label, 1);
    EXPECT_FALSE(label.overflows());
    EXPECT_EQ(label.offset(), 0);
    fitting.text.clear();
    label.setValues(fitting);
    EXPECT_EQ(label.textWidth(), 0);
    EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(MarqueeWidgetTest, ALabelChangedInPlacePaintsAsANewLabelWithItsValues)
{
    // A label keeps the picture of its text from paint to paint; each change of what that
    // picture shows makes it anew.
    const auto painted = [](const MarqueeText::Values& shown, MarqueeText* label = nullptr) {
        std::unique_ptr<MarqueeText> fresh;
        if (!label) {
            fresh = std::make_unique<MarqueeText>(shown);
            ViewEnvironment::setDockScale(fresh.get(), 1);
            label = fresh.get();
        }
        label->setValues(shown);
        label->resize(label->sizeHint());
        return label->grab().toImage();
    };
    MarqueeText::Values resting = labelValues(QStringLiteral("Walk"), 60, 16);
    MarqueeText label(resting);
    ViewEnvironment::setDockScale(&label, 1);
    const QImage first = painted(resting, &label);
    const struct {
        const char* name;
        std::function<void(MarqueeText::Values&)> change;
    } rows[] = {
        {"text", [](MarqueeText::Values& v) { v.text = QStringLiteral("Run"); }},
        {"colour", [](MarqueeText::Values& v) { v.color = QColor(Qt::red); }},
        {"opacity", [](MarqueeText::Values& v) { v.opacity = 0.5; }},
        {"size", [](MarqueeText::Values& v) { v.size = 12; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MarqueeText::Values changed = resting;
        row.change(changed);
        const QImage inPlace = painted(changed, &label);
        EXPECT_NE(inPlace, first);
        EXPECT_EQ(inPlace, painted(changed));
        EXPECT_EQ(painted(resting, &label), first);
    }
}

} // namespace

namespace {

// Counts the label's paints.
class CountingMarquee : public MarqueeText {
public:
    using MarqueeText::MarqueeText;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        MarqueeText::paintEvent(event);
    }
};

TEST_F(MarqueeWidgetTest, RepaintsOnlyWhenTheStripMovesAndNeverOffTheScreens)
{
    QWidget root;
    ViewEnvironment::setDockScale(&root, 1);
    root.setGeometry(0, 0, 200, 60);
    CountingMarquee label(values, &root);
    label.setClock([this] { return time; });
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    ASSERT_TRUE(QTest::qWaitFor([&] { return label.isTicking(); }, kTryTimeoutMs));

    // Resting: the next look is timed for the moment the strip, past the pause, has moved half
    // a device pixel (it is drawn at whole pixels), with no repaint before.
    const int atRest = label.paints;
    const double pixelsPerSecond = label.run().travel / label.run().passDuration * label.devicePixelRatioF();
    EXPECT_LE(label.nextFrameMs(), std::ceil(1600 + 500 / pixelsPerSecond));
    EXPECT_GT(label.nextFrameMs(), 1000);

    // Sliding: a repaint once the strip stands on another pixel, the next one timed for the
    // moment it reaches the pixel after (at most 60 a second).
    time = 102;
    ASSERT_TRUE(QTest::qWaitFor([&] { return label.paints > atRest; }, kTryTimeoutMs));
    const double travelled = 0.4 * pixelsPerSecond;
    const double toNextPixel = (std::floor(travelled + 0.5) + 0.5 - travelled) / pixelsPerSecond;
    EXPECT_LE(label.nextFrameMs(), std::ceil(std::max(toNextPixel, 1.0 / 60) * 1000));

    // Its window wholly off the screens (the dock hidden in its edge): nothing ticks; back on
    // a screen it ticks again.
    root.move(-30000, -30000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label.isTicking(); }, kTryTimeoutMs));
    root.move(0, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.isTicking(); }, kTryTimeoutMs));
}

// The slow strip on the real frame clock, which wakes every 5 ms here for another frame, so a
// step may come in that frame's wake-up as early as it is let. Each draw shows the device pixel
// the clock gives at that moment, or, served early, the one it was timed for, one ahead; never
// one behind the clock, and nothing drawn ever goes back. A late step (a busy machine) moves
// the strip on by the time it missed, as the clock gives it.
TEST_F(MarqueeWidgetTest, EachStepDrawsWhereTheClockStandsOrThePixelItWasTimedForAndNothingGoesBack)
{
    QWidget root;
    ViewEnvironment::setDockScale(&root, 1);
    root.setGeometry(0, 0, 200, 60);
    // A slow strip, as the focus card's title: a device pixel about every 100 ms.
    values.speed = 10;
    values.pause = 0.1;
    MarqueeText label(values, &root);
    const auto seconds = [] { return static_cast<double>(FrameClock::now()) / 1000; };
    label.setClock(seconds);
    const auto pixelAt = [&](double at) {
        return std::llround(marqueeOffset(label.run(), at) * label.devicePixelRatioF());
    };
    QImage layer(label.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<qint64> drawn;
    int ahead = 0;
    label.setRepaint([&] {
        // Painted right away, as a card's layer paints its title.
        layer.fill(Qt::transparent);
        QPainter painter(&layer);
        label.paintLabel(painter);
        const qint64 pixel = std::llround(label.offset() * label.devicePixelRatioF());
        const qint64 byTheClock = pixelAt(seconds());
        EXPECT_TRUE(pixel == byTheClock || pixel == byTheClock - 1)
            << "step " << drawn.size() << " drew pixel " << pixel << " with the clock at " << byTheClock;
        EXPECT_TRUE(drawn.empty() || pixel < drawn.back())
            << "step " << drawn.size() << " drew pixel " << pixel << " after " << drawn.back();
        ahead += pixel < byTheClock ? 1 : 0;
        drawn.push_back(pixel);
    });
    double lowest = 0;
    bool wentBack = false;
    FrameClock::Frame* pulse = nullptr;
    FrameClock::Frame other([&] {
        wentBack = wentBack || label.offset() > lowest;
        lowest = std::min(lowest, label.offset());
        pulse->start(5, 0);
    });
    pulse = &other;
    other.start(5, 0);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    // Until enough steps were drawn, one of them served early (that is how the clock serves a
    // step in another frame's wake-up; a busy machine may make some late).
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.size() >= 8 && ahead >= 1; }, 20000))
        << drawn.size() << " steps drawn, " << ahead << " of them served early";
    EXPECT_FALSE(wentBack);
}

} // namespace
