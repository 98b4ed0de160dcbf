/*
 * Checks the status card from its drawing arithmetic up to what it repaints. The StatusFace and
 * WiFiGlyph tests pass hand-built battery and network values to static functions and need no
 * window. The StatusWidget tests build a store and two monitors over fake sources, then a card
 * that reads from them, so those objects have to outlive the card. The last two tests show a
 * window, wait for rest, change a fake through a raw pointer kept beside the monitor that owns it,
 * and then look at the pixels or regions painted.
 */
#include "dock/AccentColors.h"
#include "dock/CardStandIn.h"
#include "dock/DockActions.h"
#include "dock/DockDropState.h"
#include "dock/DockRootView.h"
#include "dock/ViewEnvironment.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/BatteryWidget.h"
#include "features/status/StatusFace.h"
#include "features/status/StatusWidget.h"
#include "features/status/WiFiGlyph.h"
#include "features/status/WiFiMonitor.h"
#include "support/AnimationRest.h"
#include "support/CardAtRest.h"
#include "support/FakePowerSources.h"
#include "support/FakeWifiInterface.h"
#include "support/PaintRecorder.h"
#include "support/StoreFixtures.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace pellorin;

namespace {

// One flag sets both isCharging and isPluggedIn, so a battery that is plugged in but not charging
// cannot be built here.
BatteryState power(std::int64_t percentage, bool charging = false, bool present = true)
{
    BatteryState state;
    state.percentage = percentage;
    state.isCharging = charging;
    state.isPluggedIn = charging;
    state.isPresent = present;
    return state;
}

// The flags go by position. The tables below clear the third for no link, the second and third for
// Wi-Fi off, and all three for no Wi-Fi at all.
WiFiState connected(std::optional<int> rssi, std::optional<QString> ssid = QString("Home"))
{
    return {true, true, true, ssid, rssi, 54.0};
}

} // namespace

TEST(StatusFace, LitDots)
{
    // The results fit one dot per 25 per cent, rounded to the nearest: 62 / 25 = 2.48 lights 2 and
    // 88 / 25 = 3.52 lights 4. The ends are held: 12 / 25 = 0.48 still lights 1, since only an
    // empty battery shows none, and 130 stops at 4.
    const std::pair<std::int64_t, int> cases[] = {{0, 0}, {1, 1}, {12, 1}, {62, 2}, {88, 4}, {100, 4}, {130, 4}};
    for (const auto& [percentage, dots] : cases)
        EXPECT_EQ(StatusFace::litDots(power(percentage)), dots) << percentage;
    // Without a battery the percentage is ignored, even one that would light three dots.
    EXPECT_EQ(StatusFace::litDots(power(80, false, false)), 0);
}

TEST(StatusFace, DotRowOffsetAndMetrics)
{
    const StatusFace::Metrics capsule = StatusFace::metrics(0);
    const StatusFace::Metrics ring = StatusFace::metrics(1);
    EXPECT_DOUBLE_EQ(capsule.width, 172);
    EXPECT_DOUBLE_EQ(capsule.height, 66);
    EXPECT_DOUBLE_EQ(ring.height, 140);
    EXPECT_DOUBLE_EQ(ring.faceHeight, 190.674);
    EXPECT_NEAR(capsule.glyphWidth, 26.88, 1e-9);
    // On the capsule the row sits at the bottom edge, 59 / 2 = 29.5 below the centre. On the ring
    // the gap's ends lie up on the arcs, so the offset stays short of 133 / 2 = 66.5.
    EXPECT_DOUBLE_EQ(StatusFace::dotRowOffset(165, 59, 70), 29.5);
    EXPECT_NEAR(StatusFace::dotRowOffset(133, 133, 96), 56.26, 0.01);
}

TEST(StatusFace, RingColour)
{
    const QColor ink(Qt::white);
    // Red runs below 10 and amber from 10 to 19, so 9, 10, 19 and 20 pin both sides of each limit.
    EXPECT_EQ(StatusFace::ringColor(power(9), ink), alertRedColor());
    EXPECT_EQ(StatusFace::ringColor(power(10), ink), warningAmberColor());
    EXPECT_EQ(StatusFace::ringColor(power(19), ink), warningAmberColor());
    EXPECT_EQ(StatusFace::ringColor(power(20), ink), ink);
    // Charging is decided before the low levels: 5 per cent would be red otherwise. A missing
    // battery likewise takes the plain ink.
    EXPECT_EQ(StatusFace::ringColor(power(5, true), ink), accentColor());
    EXPECT_EQ(StatusFace::ringColor(power(5, false, false), ink), ink);
}

TEST(StatusFace, OutlineRunsFromTheGapsLeftEndOverTheTop)
{
    const QRectF box(0, 0, 165, 59);
    // The gap of 70 is centred on the bottom edge, so its ends stand 70 / 2 = 35 either side of x
    // = 165 / 2 = 82.5.
    const QPainterPath whole = StatusFace::outlinePath(box, 70);
    // Capsule: the gap lies on the straight bottom edge.
    EXPECT_NEAR(whole.pointAtPercent(0).x(), 82.5 - 35, 1e-6);
    EXPECT_NEAR(whole.pointAtPercent(0).y(), 59, 1e-6);
    EXPECT_NEAR(whole.pointAtPercent(1).x(), 82.5 + 35, 1e-6);
    // Half the outline ends at the top centre.
    const QPainterPath half = StatusFace::outlinePath(box, 70, 0.5);
    // currentPosition() is the path's last point, which shows where the shortened outline stops.
    EXPECT_NEAR(half.currentPosition().x(), 82.5, 0.5);
    EXPECT_NEAR(half.currentPosition().y(), 0, 0.5);
    // A fraction of 0 leaves no line or curve to stroke.
    EXPECT_TRUE(StatusFace::outlinePath(box, 70, 0).isEmpty());
    // Ring: the gap is wider than the flat part, so the ends lie on the arcs, above the bottom.
    const QPainterPath ring = StatusFace::outlinePath(QRectF(0, 0, 133, 133), 96);
    EXPECT_LT(ring.pointAtPercent(0).y(), 133);
    // The gap is measured straight across, not along the arc: 96 / 2 = 48 left of the centre.
    EXPECT_NEAR(ring.pointAtPercent(0).x(), 66.5 - 48, 1e-6);
}

TEST(WiFiGlyph, Levels)
{
    // The first four rows sit on the band limits: 3 down to -67, 2 from -68 to -78, 1 at -79. A
    // link without a signal reading counts as full. The slash marks Wi-Fi that is off or absent,
    // not one that merely has no link.
    const struct {
        WiFiState state;
        int level;
        bool slash;
    } cases[] = {
        {connected(-67), 3, false}, {connected(-68), 2, false}, {connected(-78), 2, false},
        {connected(-79), 1, false}, {connected(std::nullopt), 3, false},
        {{true, true, false, {}, {}, {}}, 0, false}, {{true, false, false, {}, {}, {}}, 0, true},
        {{}, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WiFiGlyph::level(c.state), c.level) << c.state.rssi.value_or(0);
        EXPECT_EQ(WiFiGlyph::showsSlash(c.state), c.slash);
    }
}

TEST(StatusWidget, AccessibilityText)
{
    // The expected texts hold U+2011, the non-breaking hyphen, so a plain hyphen in the card's
    // text would fail. Without a battery both the percentage and the power source drop out of the
    // sentence.
    const struct {
        WiFiState network;
        BatteryState battery;
        const char16_t* text;
    } cases[] = {
        {connected(-50), power(85, true), u"Battery 85 per cent, Charging, Wi\u2011Fi Home"},
        {connected(-50, std::nullopt), power(40), u"Battery 40 per cent, On battery, Wi\u2011Fi connected"},
        {{true, true, false, {}, {}, {}}, power(0, false, false), u"No battery, Not connected"},
        {{true, false, false, {}, {}, {}}, power(50), u"Battery 50 per cent, On battery, Wi\u2011Fi is off"},
        {{}, power(50), u"Battery 50 per cent, On battery, No Wi\u2011Fi"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusWidget::accessibilityText(c.network, c.battery), QString::fromUtf16(c.text));
}

TEST(StatusWidget, FourLayoutsAndHoverSwaps)
{
    const struct {
        // With both settings on, the capsule shows both parts and hovering changes nothing.
        // Otherwise the card is a ring, and hovering brings up the charge in place of the glyph or
        // of nothing. With no battery there is no charge to swap in, so the glyph stays.
        bool percentage, wifi, batteryPresent, hovered;
        double ringness;
        bool charge, glyph;
    } cases[] = {
        {true, true, true, false, 0, true, true},     {true, true, true, true, 0, true, true},
        {true, false, true, false, 1, true, false},   {false, true, true, false, 1, false, true},
        {false, true, true, true, 1, true, false},    {false, true, false, true, 1, false, true},
        {false, false, true, false, 1, false, false}, {false, false, true, true, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percentage << c.wifi << c.batteryPresent << c.hovered);
        // Built anew for each row, so settings of one row cannot reach the next.
        test::StoreHarness harness;
        AppState state = harness.store->state();
        state.status.showsPercentage = c.percentage;
        state.status.showsWiFi = c.wifi;
        harness.store->setState(state);
        std::optional<PowerSupplyReading> reading;
        if (c.batteryPresent)
            reading = test::dischargingBattery(60, 3600);
        BatteryMonitor battery(std::make_unique<test::FakePowerSources>(reading));
        WiFiMonitor wifi(std::make_unique<test::FakeWifiInterface>());
        StatusWidget card(*harness.store, battery, wifi, nullptr, {});
        card.setHovered(c.hovered);
        EXPECT_EQ(card.ringness(), c.ringness);
        EXPECT_EQ(card.showsCharge(), c.charge);
        EXPECT_EQ(card.showsWiFi(), c.glyph);
        // 190.674 is the ring's faceHeight from the metrics test. The tolerance of 1 allows for
        // sizeHint() holding whole pixels.
        EXPECT_NEAR(card.sizeHint().height(), (c.percentage && c.wifi ? 84.674 : 190.674) * ViewEnvironment::of(&card).dockScale, 1)
            << "slot height";
    }
}

// The status card draws straight over the dock's column. After the battery goes, the parts
// repainted for the change show what a fresh render of the whole dock shows there: the column's
// wash runs on through them as through the rest, with no lighter box where the card stands.
// The X server keeps the window's last frame and Qt repaints only what changed over it; the
// offscreen platform of the tests repaints the whole window, so the partial repaint is made
// here: the status card's rectangle alone, painted over the frame before the change.
TEST(StatusWidget, AfterTheBatteryGoesTheCardsAreaEqualsAFreshRender)
{
    test::StoreHarness harness(test::withCards({DockCard::battery, DockCard::status, DockCard::system}));
    // The monitor owns the fake from the next line on; this pointer stays only to change the
    // battery later.
    auto* sources = new test::FakePowerSources(test::dischargingBattery(55, 3900));
    BatteryMonitor battery{std::unique_ptr<PowerSources>(sources)};
    WiFiMonitor wifi(std::make_unique<test::FakeWifiInterface>());
    DockDropState dropState;
    DockView::Parts parts;
    StatusWidget* status = nullptr;
    // DockRootView gets its cards from this function, which also notes the status card for the
    // test. It captures locals by reference, so it must not be called after they are gone.
    parts.cards = [&](AppStore& store, DockCard card, std::function<void()> open, QWidget* parent) -> DockCardView* {
        if (card == DockCard::battery)
            return new BatteryWidget(store, battery, nullptr, open, parent);
        if (card == DockCard::status)
            return status = new StatusWidget(store, battery, wifi, nullptr, open, parent);
        return new CardStandIn(card, parent);
    };
    // Declared after the store, monitors and drop state, so it is destroyed first and takes its
    // child widgets with it while those still exist.
    QWidget window;
    auto* root = new DockRootView(*harness.store, dropState, DockEdge::left, std::make_shared<DockActions>(), 1.0,
                                  parts, &window);
    window.resize(root->sizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(status);
    // A frame taken in mid-animation would differ from the later one for reasons other than the
    // battery.
    ASSERT_TRUE(test::animationsAtRest());
    QPixmap frame = window.grab();

    sources->setBattery(std::nullopt);
    // Holds with no turn of the event loop between, so the change reaches the monitor within
    // setBattery().
    ASSERT_FALSE(battery.state().isPresent);
    ASSERT_TRUE(test::animationsAtRest());
    const QRect area(status->mapTo(&window, QPoint()), status->size());
    // Offset and region share the same corner, so the card lands where it stood; the rest of the
    // old frame is left alone.
    window.render(&frame, area.topLeft(), QRegion(area));
    // One format without alpha on both sides lets pixel() values be compared directly.
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage repainted = frame.toImage().convertToFormat(QImage::Format_RGB32);
    // The widget's rectangle is in logical units and the images in device pixels: at a ratio of 2,
    // a width of 100 covers 200 columns.
    const QRect pixels(area.topLeft() * frame.devicePixelRatio(), area.size() * frame.devicePixelRatio());
    int differing = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            differing += repainted.pixel(x, y) != fresh.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << "of the " << pixels.width() * pixels.height()
                            << " pixels of the card's area, repainted alone";
}

// The Wi-Fi's readings come every few seconds: one that changes nothing the card shows (the
// link's rate, its signal within the same band) repaints nothing; one that moves the glyph's
// signal to another band repaints the card.
TEST(StatusWidget, AReadingThatChangesNothingShownPaintsNothing)
{
    test::StoreHarness harness;
    BatteryMonitor battery(std::make_unique<test::FakePowerSources>(test::dischargingBattery(60, 3600)));
    auto* interface = new test::FakeWifiInterface;
    // The monitor's clock, read by reference, so the loop can pass the interval without waiting.
    qint64 now = 0;
    WiFiMonitor wifi(std::unique_ptr<WifiInterface>(interface), [&now] { return now; });
    QWidget window;
    window.resize(300, 300);
    auto* card = new StatusWidget(*harness.store, battery, wifi, nullptr, {}, &window);
    test::PaintRecorder paints(card);
    ASSERT_TRUE(test::showCardAtRest(window, *card, paints));

    // Each row is judged against the one before it, so their order matters: -75 paints nothing
    // only because -70 already moved the glyph to band 2.
    const struct {
        std::optional<int> rssi;
        double rate;
        bool repaints;
    } readings[] = {
        {-61, 866.7, false}, // the same band (3 from -67 dBm)
        {-66, 433.3, false}, // a slower link
        {-70, 433.3, true},  // band 2
        {-75, 433.3, false},
        {-90, 433.3, true},  // band 1
    };
    for (const auto& reading : readings) {
        SCOPED_TRACE(testing::Message() << *reading.rssi << " dBm, " << reading.rate << " Mbit/s");
        // Delivers paints still pending from the previous row before clearing, so they are not
        // counted for this one.
        paints.flush();
        paints.clear();
        // Past the monitor's least time between readings.
        now += WiFiMonitor::readingsInterval;
        interface->set(reading.rssi, reading.rate);
        // Proves the reading arrived; otherwise a row that expects no repaint would pass with
        // nothing read.
        ASSERT_EQ(wifi.state().rssi, reading.rssi);
        paints.flush();
        EXPECT_EQ(!paints.regions().empty(), reading.repaints);
    }
}
