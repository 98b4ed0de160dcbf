// The watch that tells a resting pointer from a moving one, on an X server of the test's own:
// XInput 2 raw motion, asked for while armed, beside the raw presses another watch asks for.

#include "platform/PointerMotionWatch.h"
#include "platform/ScreenInputWatch.h"
#include "support/PointerWarp.h"
#include "support/PrivateDisplay.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kPointerMotionChildVariable = "PELLORIN_POINTER_MOTION_WATCH_CHILD";

TEST(PointerMotionWatchTest, AMoveOrWarpIsNoticedUntilTheNextReadingAndARestingPointerIsNot)
{
    if (const QString missing = missingProgram({QStringLiteral("xdotool")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    runInPrivateDisplay(kPointerMotionChildVariable, "PointerMotionWatchChild");
}

class PointerMotionWatchChild : public ::testing::Test {
public:
    // Reads the pointer as the dock does: armed first, then asked. The raw motion of a move
    // made before it may still be on its way (Qt reads events on a thread of its own, late on
    // a busy machine): it is handled as it comes, and the watch must not take it for a move.
    static void readPointer(PointerMotionWatch& watch)
    {
        watch.arm();
        (void)QCursor::pos();
        QCoreApplication::processEvents();
    }

    static bool moveBy(int dx, int dy)
    {
        // Relative moves go through the server's test device, as a mouse's would.
        return xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(dx),
                        QString::number(dy)});
    }

    void TestBody() override
    {
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")}));
        PointerMotionWatch watch;
        EXPECT_FALSE(watch.still()) << "never read, the pointer may be anywhere";
        readPointer(watch);
        EXPECT_TRUE(watch.still());

        ASSERT_TRUE(moveBy(5, 5));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.still(); }, 10000));
        readPointer(watch);
        EXPECT_TRUE(watch.still()) << "read again after the move, the pointer rests";

        // A move made before a reading whose raw motion is handled only after it, as a busy
        // machine hands it on: the reading has seen where it took the pointer. (No event is
        // handled while xdotool runs.)
        ASSERT_TRUE(moveBy(3, 3));
        readPointer(watch);
        EXPECT_TRUE(watch.still()) << "the motion of a move before the reading was taken for a later one";

        // A watch of presses that starts and stops meanwhile leaves the motion asked for.
        ScreenInputWatch presses(ScreenInputWatch::Scope::buttons);
        ASSERT_TRUE(presses.start());
        presses.stop();
        ASSERT_TRUE(moveBy(-5, 5));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.still(); }, 10000))
            << "the stopped press watch took the motion with it";

        // So does another motion watch that ends while this one asks.
        readPointer(watch);
        {
            PointerMotionWatch other;
            readPointer(other);
        }
        ASSERT_TRUE(moveBy(5, -5));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.still(); }, 10000))
            << "the other watch took the motion with it";

        // Another program warps the pointer: no device moved it, and the watch still sees it
        // within a few looks. A pointer that rests stays still over as many looks.
        readPointer(watch);
        for (int look = 0; look < 5; ++look) {
            EXPECT_TRUE(watch.still()) << "look " << look;
            // A round trip of the application's own: the server has answered the watch's
            // question by then. Events that come meanwhile, a late one of the move before the
            // reading among them, are handled.
            (void)QCursor::pos();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(warpPointer(QPoint(100, 120)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.still(); }, 10000)) << "the warp went unseen";
        readPointer(watch);
        EXPECT_EQ(QCursor::pos(), QPoint(100, 120));
        EXPECT_TRUE(watch.still());
    }
};

const bool pointerMotionChildRegistered = registerChildTest<PointerMotionWatchChild>(
    kPointerMotionChildVariable, "PointerMotionWatchChild", __FILE__, __LINE__);

} // namespace
