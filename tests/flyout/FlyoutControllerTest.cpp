// The flyout controller's show and dismiss cycle, its monitors and its relayouts, on the
// offscreen platform. FlyoutWindowTest checks the same under a real window manager.

#include "flyout/FlyoutController.h"

#include "dock/AnimationClock.h"
#include "dock/FlyoutPanel.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutChromeHost.h"
#include "flyout/FlyoutEntrance.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutScrollList.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "support/ImageDifference.h"
#include "support/PaintRecorder.h"
#include "support/PointerEvents.h"
#include "support/WaitPast.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

using namespace pellorin;

namespace {

// Content of a fixed size that records the keys it gets.
class Content : public QWidget {
public:
    explicit Content(QSize size) : size_(size) { setFocusPolicy(Qt::ClickFocus); }
    QSize sizeHint() const override { return size_; }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }

private:
    QSize size_;
};

// Where a flyout's content (its chrome host, the bubble's box) stands on the screen.
QRect contentOnScreen(const FlyoutPanel* panel)
{
    const auto* host = panel->findChild<FlyoutChromeHost*>();
    if (host == nullptr)
        return {};
    return {panel->geometry().topLeft() + host->mapTo(panel, QPoint(0, 0)), host->size()};
}

class FlyoutControllerTest : public ::testing::Test {
protected:
    FlyoutControllerTest()
        : store(std::make_unique<InMemoryStatePersistence>(), [] { return Date(); }),
          controller(store, [this](FlyoutController&) {
              ++builds;
              content = new Content(QSize(300, 200));
              return content;
          })
    {
        controller.setAnchor([this] {
            ++anchorCalls;
            return anchor;
        });
    }

    ~FlyoutControllerTest() override { controller.dismiss(QStringLiteral("programmatic")); }

    // Lets queued calls run, without waiting long enough for the exit to end.
    static void nextTurn() { QCoreApplication::processEvents(); }

    AppStore store;
    FlyoutController controller;
    FlyoutAnchor anchor{QPointF(150, 300), DockEdge::left};
    int builds = 0;
    int anchorCalls = 0;
    QPointer<Content> content;
};

TEST_F(FlyoutControllerTest, ShowsBesideTheAnchorAndOrdersOutAfterTheExit)
{
    QSignalSpy dismissed(&controller, &FlyoutController::dismissed);
    controller.show();
    ASSERT_TRUE(controller.panel());
    QPointer<FlyoutPanel> panel = controller.panel();
    EXPECT_TRUE(controller.presented());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(builds, 1);
    // Drawn hidden first, shown once that frame is on the screen.
    EXPECT_FALSE(controller.chrome().shown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.chrome().shown(); }, kTryTimeoutMs));
    EXPECT_TRUE(panel->windowHandle()->isExposed());

    // The content (the panel less its 80-point margins) has its left edge on the anchor and is
    // centred on it; only the content takes the pointer.
    const QRect frame = panel->geometry();
    EXPECT_EQ(frame.size(), QSize(460, 360));
    EXPECT_EQ(frame.topLeft(), QPoint(70, 120));
    EXPECT_EQ(panel->inputShape(), QRect(80, 80, 300, 200));
    EXPECT_EQ(controller.chrome().arrowEdge(), DockEdge::left);
    EXPECT_EQ(controller.chrome().arrowOffset(), 0);
    EXPECT_EQ(FlyoutEnvironment::of(content).arrowEdge, DockEdge::left);

    controller.dismiss(QStringLiteral("programmatic"));
    EXPECT_FALSE(controller.presented());
    EXPECT_FALSE(controller.chrome().shown());
    ASSERT_EQ(dismissed.size(), 1);
    EXPECT_EQ(dismissed.at(0).at(0).toString(), "programmatic");
    EXPECT_TRUE(panel->isVisible()) << "the exit runs first";
    EXPECT_TRUE(panel->ignoresMouseEvents()) << "a click on the fading flyout reaches what lies below";
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.panel() == nullptr; }, kTryTimeoutMs));
    EXPECT_TRUE(panel.isNull() || !panel->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return content.isNull(); }, kTryTimeoutMs)) << "the content is released later";
    ASSERT_FALSE(panel.isNull()) << "the window is kept for the next flyout";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->content(), nullptr);

    // Dismissing again does nothing; the next show builds afresh, in the window kept.
    controller.dismiss(QStringLiteral("programmatic"));
    EXPECT_EQ(dismissed.size(), 1);
    controller.show();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(controller.panel(), panel.data());
    EXPECT_TRUE(content->isVisibleTo(panel));
    EXPECT_FALSE(panel->ignoresMouseEvents()) << "the window kept takes the pointer again";
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.chrome().shown(); }, kTryTimeoutMs));
}

// Another controller's flyout opens in the window the last one left (a new window's first frame
// costs far more than a kept one's), with its own content, entrance, frame and input shape.
// One window is kept at most: a second one closing while one waits is deleted.
TEST_F(FlyoutControllerTest, TheNextFlyoutOfAnyKindOpensInTheWindowTheLastOneLeft)
{
    QPointer<Content> otherContent;
    FlyoutController other(store, [&](FlyoutController&) {
        otherContent = new Content(QSize(200, 400));
        return otherContent;
    });
    other.setAnchor([] { return FlyoutAnchor{QPointF(150, 500), DockEdge::left}; });

    controller.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.chrome().shown(); }, kTryTimeoutMs));
    const QPointer<FlyoutPanel> first = controller.panel();
    // A second flyout opens while the first is up: it needs a window of its own.
    other.show();
    const QPointer<FlyoutPanel> second = other.panel();
    ASSERT_NE(first, second);
    controller.dismiss(QStringLiteral("programmatic"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return content.isNull(); }, kTryTimeoutMs));
    other.dismiss(QStringLiteral("programmatic"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, kTryTimeoutMs)) << "one window is kept, not two";
    ASSERT_FALSE(first.isNull());

    other.show();
    EXPECT_EQ(other.panel(), first.data());
    const auto hosts = first->findChildren<FlyoutChromeHost*>();
    ASSERT_EQ(hosts.size(), 1) << "the last flyout's content is gone";
    EXPECT_EQ(hosts.front()->content(), otherContent.data());
    EXPECT_EQ(first->size(), QSize(360, 560));
    EXPECT_EQ(first->inputShape(), QRect(80, 80, 200, 400));
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.chrome().shown(); }, kTryTimeoutMs)) << "the entrance runs";
    EXPECT_FALSE(controller.chrome().shown());
    other.dismiss(QStringLiteral("programmatic"));
}

// The kept window holds its backing store: unused for its time, it goes. A wait that began
// before the window was taken again ends nothing: the window is in use, then kept anew.
TEST_F(FlyoutControllerTest, TheKeptWindowGoesOnlyOnceItHasWaitedItsTimeUnused)
{
    constexpr int keptMs = 1000;
    FlyoutController::setSpareWindowKeptMs(keptMs);
    const auto restore = qScopeGuard([] { FlyoutController::setSpareWindowKeptMs(FlyoutController::spareWindowKeptMs); });
    const auto closeAndKeep = [this] {
        const QPointer<FlyoutPanel> panel = controller.panel();
        controller.dismiss(QStringLiteral("programmatic"));
        // Kept: its content is gone, the window stays.
        EXPECT_TRUE(QTest::qWaitFor([&] { return content.isNull(); }, kTryTimeoutMs));
        EXPECT_FALSE(panel.isNull());
        return panel;
    };

    controller.show();
    const QPointer<FlyoutPanel> kept = closeAndKeep();
    // Taken again before its wait ends (no event runs between the keeping and the show).
    controller.show();
    ASSERT_EQ(controller.panel(), kept.data());
    test::waitPast(keptMs + 300);
    EXPECT_FALSE(kept.isNull()) << "the wait from before it was taken left it alone";
    EXPECT_EQ(controller.panel(), kept.data());

    ASSERT_EQ(closeAndKeep(), kept);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kept.isNull(); }, 10000)) << "unused for its time, it goes";
    controller.show();
    EXPECT_NE(controller.panel(), nullptr) << "the next flyout opens in a new window";
}

TEST_F(FlyoutControllerTest, AShowDuringTheExitBringsTheSamePanelBack)
{
    controller.show();
    nextTurn();
    FlyoutPanel* panel = controller.panel();
    QPointer<Content> firstContent = content;
    controller.dismiss(QStringLiteral("programmatic"));
    nextTurn();
    ASSERT_TRUE(panel->isVisible()) << "the exit is under way";
    controller.show();
    EXPECT_TRUE(controller.chrome().shown()) << "a visible panel turns back at once";
    EXPECT_FALSE(panel->ignoresMouseEvents()) << "and takes the pointer again";
    // Past the moment the exit would have ordered the panel out.
    test::waitPast(FlyoutController::exitDelayMs);
    EXPECT_EQ(controller.panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(content, firstContent);
}

TEST_F(FlyoutControllerTest, ClampsTheContentIntoTheScreenAndMovesTheArrow)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    anchor = {QPointF(available.left() + 100, available.top() + 50), DockEdge::left};
    controller.show();
    // 200 high content centred on a point 50 below the top would stand 50 above it. The margin
    // above it would leave the screen: the window begins at the screen's top.
    EXPECT_EQ(contentOnScreen(controller.panel()).top(), available.top());
    EXPECT_EQ(controller.panel()->geometry().top(), available.top());
    EXPECT_EQ(controller.chrome().arrowOffset(), -50);

    // Following a new anchor keeps the size, moves at once for no duration and re-aims; the
    // margin is whole again.
    controller.follow(QPointF(available.left() + 100, available.top() + 300), DockEdge::left, 0, QEasingCurve());
    EXPECT_EQ(controller.panel()->geometry(), QRect(available.left() + 20, available.top() + 300 - 180, 460, 360));
    EXPECT_EQ(contentOnScreen(controller.panel()), QRect(available.left() + 100, available.top() + 200, 300, 200));
    EXPECT_EQ(controller.chrome().arrowOffset(), 0);
}

TEST_F(FlyoutControllerTest, EscInTheFlyoutDismissesAndIsSwallowed)
{
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    QSignalSpy dismissed(&controller, &FlyoutController::dismissed);
    controller.show();
    nextTurn();

    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_TRUE(controller.presented()) << "Esc in another window does nothing";

    content->setFocus();
    QTest::keyClick(content, Qt::Key_A);
    QTest::keyClick(content, Qt::Key_Escape);
    EXPECT_FALSE(controller.presented());
    ASSERT_EQ(dismissed.size(), 1);
    EXPECT_EQ(dismissed.at(0).at(0).toString(), "esc");
    EXPECT_EQ(content->keys, QList<int>{Qt::Key_A}) << "the Esc press does not reach the flyout";
}

TEST_F(FlyoutControllerTest, PressesOutsideTheFlyoutAndTheDockDismiss)
{
    QWidget dock;
    dock.setGeometry(0, 0, 50, 50);
    dock.show();
    QWidget settings;
    settings.setGeometry(400, 0, 50, 50);
    settings.show();
    controller.setOwnerWindow([&] { return &dock; });
    QSignalSpy dismissed(&controller, &FlyoutController::dismissed);
    controller.show();
    // Twice: the monitors are still installed once.
    controller.show();
    nextTurn();

    QTest::mouseClick(content, Qt::LeftButton);
    QTest::mouseClick(&dock, Qt::LeftButton);
    QTest::mouseClick(&dock, Qt::RightButton);
    EXPECT_TRUE(controller.presented()) << "presses in the flyout and on the dock leave it open";

    QTest::mouseClick(&settings, Qt::RightButton);
    EXPECT_FALSE(controller.presented());
    ASSERT_EQ(dismissed.size(), 1);
    EXPECT_EQ(dismissed.at(0).at(0).toString(), "local click in QWidget");

    // The focus leaving the program without a press in it (another application took it, or the
    // window system tells late of the focus a flyout gone since had) dismisses nothing: only a
    // press does, the local one here, another application's under a real X server
    // (FlyoutWindowTest).
    controller.show();
    for (const QPoint pointer : {QPoint(-5000, -5000), settings.geometry().center()}) {
        QCursor::setPos(pointer);
        emit qApp->focusWindowChanged(nullptr);
        EXPECT_TRUE(controller.presented());
    }
    QTest::mouseClick(&settings, Qt::LeftButton);
    EXPECT_FALSE(controller.presented());
    ASSERT_EQ(dismissed.size(), 2);
    EXPECT_EQ(dismissed.at(1).at(0).toString(), "local click in QWidget");
}

TEST_F(FlyoutControllerTest, AFlyoutSizeChangeRelaysOutOnceOnALaterTurn)
{
    store.setFlyoutSize(FlyoutSize::wide);
    nextTurn();
    EXPECT_EQ(anchorCalls, 0) << "nothing happens while no flyout is open";

    controller.show();
    nextTurn();
    anchorCalls = 0;
    store.setFlyoutSize(FlyoutSize::compact);
    controller.setNeedsRelayout();
    EXPECT_EQ(anchorCalls, 0);
    nextTurn();
    EXPECT_EQ(anchorCalls, 1);
    store.setFlyoutSize(FlyoutSize::compact);
    nextTurn();
    EXPECT_EQ(anchorCalls, 1) << "the same size again relays out nothing";
    EXPECT_EQ(ViewEnvironment::of(content).flyoutSize, FlyoutSize::compact);
}

} // namespace

namespace {

// A view that keeps the look it last read: at construction and on every environment change.
class LookProbe : public QWidget {
public:
    explicit LookProbe(QWidget* parent) : QWidget(parent), dark(kit::palette(this).isDark()) { }
    bool dark;

protected:
    bool event(QEvent* event) override
    {
        if (kit::environmentChanged(event))
            dark = kit::palette(this).isDark();
        return QWidget::event(event);
    }
};

} // namespace

TEST(FlyoutControllerLook, ViewsMadeBeforeTheyJoinThePanelReadItsLook)
{
    // A flyout's content is made on its own and only then put in the panel: the views deep
    // inside it that keep something of the look read it again once they are in.
    AppStore store(std::make_unique<InMemoryStatePersistence>(), [] { return Date(); });
    store.setTheme(ThemeChoice::light);
    QPointer<LookProbe> probe;
    FlyoutController controller(store, [&probe](FlyoutController&) {
        auto* content = new QWidget;
        auto* inner = new QWidget(content);
        probe = new LookProbe(inner);
        return content;
    });
    controller.setAnchor([] { return FlyoutAnchor{QPointF(150, 300), DockEdge::left}; });
    controller.show();
    ASSERT_TRUE(probe);
    EXPECT_FALSE(probe->dark);
    controller.dismiss(QStringLiteral("programmatic"));
}

namespace {

// A content in one colour, so that pictures show where it is and how opaque.
class Swatch : public QWidget {
public:
    static constexpr QRgb colour = qRgb(255, 0, 255);
    explicit Swatch(int height) { setFixedHeight(height); }
    QSize sizeHint() const override { return {300, minimumHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(colour)); }
};

// How many pixels of `picture` are (nearly) the swatch's colour at full strength.
int swatchPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.blue() > 200 && pixel.green() < 60 && pixel.alpha() > 200)
                ++count;
        }
    }
    return count;
}

struct CardFlyout {
    explicit CardFlyout(int contentHeight)
        : store(std::make_unique<InMemoryStatePersistence>(), [] { return Date(); }),
          controller(store, [this, contentHeight](FlyoutController&) {
              swatch = new Swatch(contentHeight);
              card = new FlyoutCard(340, swatch);
              return card;
          })
    {
        controller.setAnchor([this] { return anchor; });
    }
    ~CardFlyout() { controller.dismiss(QStringLiteral("programmatic")); }

    AppStore store;
    FlyoutController controller;
    FlyoutAnchor anchor{QPointF(150, 300), DockEdge::left};
    QPointer<Swatch> swatch;
    QPointer<FlyoutCard> card;
};

// Shows the flyout, steps its entrance to its end and lets the shadow of the resting bubble
// be drawn; the picture of its window.
QImage restingPicture(CardFlyout& flyout)
{
    AnimationClock::setStandingStill(true);
    const auto still = qScopeGuard([] { AnimationClock::setStandingStill(false); });
    flyout.controller.show();
    FlyoutPanel* panel = flyout.controller.panel();
    if (panel == nullptr)
        return {};
    auto* host = panel->findChild<FlyoutChromeHost*>();
    if (host == nullptr || !QTest::qWaitFor([&] { return host->entrance().moving(); }))
        return {};
    const bool ended = QTest::qWaitFor(
        [&] {
            AnimationClock::advance(16);
            return !host->entrance().moving() && !host->entrance().covering();
        },
        20000);
    if (!ended)
        return {};
    // The shadow is taken on a later turn, queued before this.
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    if (!QTest::qWaitFor([&] { return turned; }))
        return {};
    return panel->grab().toImage();
}

} // namespace

// Near each edge and corner of the screen the flyout's window is cut where its margins would
// leave the screen, and what it shows there is what the whole window shows away from the edge:
// the bubble, its arrow and the shadow on the same pixels around the anchor, at dock scales 1
// and 1.5. The reference flyout stands 100 points further from the edge, its margins whole
// on that side (a corner's other side is cut alike in both).
TEST(FlyoutOnScreen, AWindowCutAtTheScreensEdgeDrawsTheBubbleOnTheSamePixels)
{
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint middle = a.center();
    struct Case {
        const char* name;
        FlyoutAnchor anchor;
        QPoint away; // from the edge
    };
    const Case cases[] = {
        {"left", {QPointF(a.left() + 20, middle.y()), DockEdge::left}, QPoint(100, 0)},
        {"right", {QPointF(a.right() + 1 - 20, middle.y()), DockEdge::right}, QPoint(-100, 0)},
        {"top", {QPointF(middle.x(), a.top() + 20), DockEdge::top}, QPoint(0, 100)},
        {"bottom", {QPointF(middle.x(), a.bottom() + 1 - 20), DockEdge::bottom}, QPoint(0, -100)},
        {"top left", {QPointF(a.left() + 20, a.top() + 30), DockEdge::left}, QPoint(100, 0)},
        {"bottom right", {QPointF(a.right() + 1 - 20, a.bottom() + 1 - 30), DockEdge::right}, QPoint(-100, 0)},
        {"top right", {QPointF(a.right() + 1 - 30, a.top() + 20), DockEdge::top}, QPoint(0, 100)},
        {"bottom left", {QPointF(a.left() + 30, a.bottom() + 1 - 20), DockEdge::bottom}, QPoint(0, -100)},
    };
    for (const double scale : {1.0, 1.5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            CardFlyout cut(120);
            cut.anchor = c.anchor;
            cut.controller.setDockScale([scale] { return scale; });
            const QImage cutPicture = restingPicture(cut);
            ASSERT_FALSE(cutPicture.isNull());
            const QRect cutWindow = cut.controller.panel()->geometry();
            const QRect cutContent = contentOnScreen(cut.controller.panel());
            const double cutArrow = cut.controller.chrome().arrowOffset();
            cut.controller.dismiss(QStringLiteral("programmatic"));

            CardFlyout whole(120);
            whole.anchor = {c.anchor.point + QPointF(c.away), c.anchor.edge};
            whole.controller.setDockScale([scale] { return scale; });
            const QImage wholePicture = restingPicture(whole);
            ASSERT_FALSE(wholePicture.isNull());
            const QRect wholeWindow = whole.controller.panel()->geometry();
            const QRect wholeContent = contentOnScreen(whole.controller.panel());

            // The cut window lies on the screen and the content where the whole one's stands.
            EXPECT_TRUE(a.contains(cutWindow)) << cutWindow.x() << ", " << cutWindow.y() << " " << cutWindow.width()
                                               << " x " << cutWindow.height();
            EXPECT_LT(cutWindow.width() * cutWindow.height(), wholeWindow.width() * wholeWindow.height());
            EXPECT_EQ(cutContent.translated(c.away), wholeContent);
            EXPECT_EQ(cutArrow, whole.controller.chrome().arrowOffset());

            // Every pixel of the cut window is the whole window's at the same place beside the
            // anchor.
            const QPoint shift = cutWindow.topLeft() + c.away - wholeWindow.topLeft();
            ASSERT_TRUE(QRect(QPoint(), wholePicture.size()).contains(QRect(shift, cutPicture.size())));
            const QImage same = wholePicture.copy(QRect(shift, cutPicture.size()));
            EXPECT_EQ(test::differingPixels(cutPicture.convertToFormat(same.format()), same), 0);
            // And the swatch inside the bubble shows whole.
            EXPECT_GT(swatchPixels(cutPicture), 0);
            EXPECT_EQ(swatchPixels(cutPicture), swatchPixels(wholePicture));
        }
    }
}

// The flyout comes in with its content: while the bubble still grows the content already
// shows, and the frame on which the entrance ends is the live flyout that follows it.
TEST(FlyoutEntrance, TheContentShowsLongBeforeTheSpringEndsAndNothingPopsAtTheEnd)
{
    // The clock steps as the test says, however slowly the test runs.
    AnimationClock::setStandingStill(true);
    CardFlyout flyout(200);
    flyout.controller.show();
    FlyoutPanel* panel = flyout.controller.panel();
    ASSERT_NE(panel, nullptr);
    auto* host = panel->findChild<FlyoutChromeHost*>();
    ASSERT_NE(host, nullptr);
    FlyoutEntrance& entrance = host->entrance();
    const int whole = 300 * 200;
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrance.moving(); }));

    // Frames while the bubble moves: the content is there, half or more of it at full
    // strength, before the spring is two thirds done.
    bool seenEarly = false;
    double seenAt = 0;
    while (entrance.moving() && !seenEarly && seenAt <= 0.99) {
        if (flyout.card->contentAppearance() > 0 || entrance.progress() < 0.5) {
            AnimationClock::advance(16);
        } else {
            // The content comes in a short moment after the bubble: the clock creeps on until it does.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    AnimationClock::advance(1);
                    return flyout.card->contentAppearance() > 0;
                },
                10000));
        }
        seenAt = entrance.progress();
        seenEarly = swatchPixels(panel->grab().toImage()) > whole / 2;
    }
    EXPECT_TRUE(seenEarly) << "the content showed only at the end";
    EXPECT_LT(seenAt, 0.99);

    // The last frame the entrance draws, and the live flyout after it: the clock steps on
    // until the entrance hands over, each frame taken while it still covers the flyout.
    QImage lastFrame;
    for (int step = 0; step < 1000 && entrance.covering(); ++step) {
        lastFrame = panel->grab().toImage();
        AnimationClock::advance(16);
    }
    AnimationClock::setStandingStill(false);
    ASSERT_FALSE(entrance.covering()) << "the entrance hands over";
    ASSERT_FALSE(lastFrame.isNull());
    const QImage live = panel->grab().toImage();
    const int different = test::differingPixels(live, lastFrame, 8);
    ASSERT_GE(different, 0) << "the last frame and the live flyout differ in size";
    EXPECT_LT(different, live.width() * live.height() / 1000) << "the hand-over to the live flyout pops";
    EXPECT_EQ(swatchPixels(live), whole);
}

// Every flyout stands on the screen whole: a content taller than the available height scrolls
// inside a bubble capped at that height.
TEST(FlyoutHeight, ATallFlyoutIsCappedAtTheAvailableHeightAndScrolls)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    CardFlyout flyout(available.height() + 400);
    flyout.controller.show();
    FlyoutPanel* panel = flyout.controller.panel();
    ASSERT_NE(panel, nullptr);
    const QRect content = contentOnScreen(panel);
    EXPECT_EQ(content.height(), available.height());
    EXPECT_TRUE(available.contains(content));
    EXPECT_TRUE(available.contains(panel->geometry()));
    ASSERT_NE(flyout.card->scroller(), nullptr);
    EXPECT_TRUE(flyout.card->scroller()->isAncestorOf(flyout.swatch));
}

namespace {

// A flyout of three rows, each taking its hover from the pointer.
struct RowsFlyout {
    RowsFlyout()
        : store(std::make_unique<InMemoryStatePersistence>(), [] { return Date(); }),
          controller(store, [this](FlyoutController&) {
              auto* column = new QWidget;
              auto* layout = new QVBoxLayout(column);
              layout->setContentsMargins(0, 0, 0, 0);
              for (int i = 0; i < 3; ++i) {
                  auto* row = new FlyoutRowCard;
                  row->setFixedSize(300, 48);
                  layout->addWidget(row);
                  rows.append(row);
              }
              return new FlyoutCard(340, column);
          })
    {
        controller.setAnchor([] { return FlyoutAnchor{QPointF(150, 300), DockEdge::left}; });
    }
    ~RowsFlyout() { controller.dismiss(QStringLiteral("programmatic")); }

    AppStore store;
    FlyoutController controller;
    QList<QPointer<FlyoutRowCard>> rows;
};

// The mean colour of `area` in `picture`, per channel.
std::array<double, 3> meanColour(const QImage& picture, const QRect& area)
{
    std::array<double, 3> sum{};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            sum[0] += pixel.red();
            sum[1] += pixel.green();
            sum[2] += pixel.blue();
        }
    }
    for (double& channel : sum)
        channel /= double(area.width()) * area.height();
    return sum;
}

} // namespace

// The window system tells a flyout of the pointer resting over one of its rows once the panel
// is up, while the entrance already runs: the row's hover comes on in the entrance's frames as
// it does on the live row, and the frame the entrance ends on shows the row as the live flyout
// does.
TEST(FlyoutEntrance, ARowHoveredDuringTheEntranceIsDrawnHoveredInItsFrames)
{
    AnimationClock::setStandingStill(true);
    RowsFlyout flyout;
    flyout.controller.show();
    FlyoutPanel* panel = flyout.controller.panel();
    ASSERT_NE(panel, nullptr);
    FlyoutEntrance& entrance = panel->findChild<FlyoutChromeHost*>()->entrance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrance.moving(); }));
    AnimationClock::advance(32);
    const QPointer<FlyoutRowCard> row = flyout.rows.at(1);
    ASSERT_TRUE(row);
    const QRect rowArea = QRect(row->mapTo(panel, QPoint(0, 0)), row->size()).adjusted(6, 6, -6, -6);
    test::sendEnter(row, QPointF(row->rect().center()));
    ASSERT_TRUE(row->isHovered());

    QImage lastFrame;
    for (int step = 0; step < 1000 && entrance.covering(); ++step) {
        lastFrame = panel->grab().toImage();
        AnimationClock::advance(16);
    }
    ASSERT_FALSE(entrance.covering()) << "the entrance hands over";
    const QImage live = panel->grab().toImage();
    AnimationClock::setStandingStill(false);
    ASSERT_FALSE(lastFrame.isNull());
    const std::array<double, 3> drawn = meanColour(lastFrame, rowArea);
    const std::array<double, 3> shown = meanColour(live, rowArea);
    for (std::size_t channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(drawn[channel], shown[channel], 2.0) << "the row's hover fill pops in at the hand-over";
}

namespace {

// Rows of one colour, so that their paints are what the frames draw of them.
class PlainRows : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 120, 200)); }
};

// A flyout of a scrolling list taller than its 300 points: its thumb fades in as it opens.
struct ListFlyout {
    ListFlyout()
        : store(std::make_unique<InMemoryStatePersistence>(), [] { return Date(); }),
          controller(store, [this](FlyoutController&) {
              rows = new PlainRows;
              rows->setFixedHeight(900);
              list = new FlyoutScrollList(300, rows);
              return new FlyoutCard(340, list);
          })
    {
        controller.setAnchor([] { return FlyoutAnchor{QPointF(150, 300), DockEdge::left}; });
    }
    ~ListFlyout() { controller.dismiss(QStringLiteral("programmatic")); }

    AppStore store;
    FlyoutController controller;
    QPointer<PlainRows> rows;
    QPointer<FlyoutScrollList> list;
};

} // namespace

// A scroll thumb that fades in while the flyout comes in is drawn fading in the entrance's
// frames. The content is pictured once, by the first frame that shows it (none before draws
// it); each frame after that draws again only the thumb; the frame the entrance ends on is the
// live flyout.
TEST(FlyoutEntrance, AThumbFadingInDuringTheEntranceRedrawsOnlyTheThumbInTheFrames)
{
    AnimationClock::setStandingStill(true);
    ListFlyout flyout;
    flyout.controller.show();
    FlyoutPanel* panel = flyout.controller.panel();
    ASSERT_NE(panel, nullptr);
    FlyoutEntrance& entrance = panel->findChild<FlyoutChromeHost*>()->entrance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrance.moving(); }));
    ASSERT_TRUE(flyout.rows && flyout.list);
    const auto* card = panel->findChild<FlyoutCard*>();
    ASSERT_NE(card, nullptr);
    // What a picture of the content draws of the rows.
    QWidget* content = card->shownContent();
    ASSERT_NE(content, nullptr);
    QRegion shownRows;
    {
        test::PaintRecorder picture(flyout.rows);
        kit::picture(content);
        shownRows = picture.painted();
    }
    ASSERT_FALSE(shownRows.isEmpty());
    bool pictured = false;
    for (int step = 0; step < 1000 && !pictured && entrance.covering(); ++step) {
        pictured = card->contentAppearance() > 0;
        test::PaintRecorder frame(flyout.rows);
        panel->grab();
        if (pictured)
            EXPECT_EQ(shownRows - frame.painted(), QRegion()) << "the first frame that shows the content pictures it";
        else
            EXPECT_EQ(frame.painted(), QRegion()) << "a frame before the content shows draws it";
        if (!pictured)
            AnimationClock::advance(16);
    }
    ASSERT_TRUE(pictured) << "the content shows during the entrance";
    test::PaintRecorder painted(flyout.rows);
    const QRect thumb = flyout.list->thumbRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    const QRegion around(thumb.translated(-flyout.rows->mapTo(flyout.list, QPoint(0, 0))));

    QImage lastFrame;
    bool sawFading = false;
    for (int step = 0; step < 1000 && entrance.covering(); ++step) {
        sawFading = sawFading || (flyout.list->thumbOpacity() > 0 && flyout.list->thumbOpacity() < 1);
        lastFrame = panel->grab().toImage();
        AnimationClock::advance(16);
    }
    ASSERT_FALSE(entrance.covering()) << "the entrance hands over";
    const QRegion redrawn = painted.painted();
    const QImage live = panel->grab().toImage();
    AnimationClock::setStandingStill(false);
    EXPECT_TRUE(sawFading) << "the thumb fades in during the entrance";
    EXPECT_FALSE(redrawn.isEmpty()) << "the frames draw the fading thumb";
    EXPECT_EQ(redrawn - around, QRegion()) << "a frame draws again more of the list than the thumb";
    EXPECT_EQ(test::differingPixels(live, lastFrame, 2), 0) << "the hand-over to the live flyout pops";
}
