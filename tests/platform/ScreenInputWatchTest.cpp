// The watch of presses going to other programs (the privacy covers', a flyout's), on an X
// server of the test's own: XInput 2 raw presses, their kinds, modifiers alone left out by
// the server's map, and watches side by side.

#include "platform/ScreenInputWatch.h"
#include "support/PrivateDisplay.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kChildVariable = "PELLORIN_SCREEN_INPUT_WATCH_CHILD";

TEST(ScreenInputWatchTest, PressesAnywhereAreReportedAndModifiersAloneAreNot)
{
    if (const QString missing = missingProgram({QStringLiteral("xdotool")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    runInPrivateDisplay(kChildVariable, "ScreenInputWatchChild");
}

class ScreenInputWatchChild : public ::testing::Test {
public:
    void TestBody() override
    {
        EXPECT_EQ(ScreenInputWatch::buttonPress(1), ScreenInputWatch::leftButton);
        EXPECT_EQ(ScreenInputWatch::buttonPress(2), ScreenInputWatch::otherButton);
        EXPECT_EQ(ScreenInputWatch::buttonPress(3), ScreenInputWatch::rightButton);
        EXPECT_EQ(ScreenInputWatch::buttonPress(5), ScreenInputWatch::scroll);
        EXPECT_EQ(ScreenInputWatch::buttonPress(8), ScreenInputWatch::otherButton);

        ScreenInputWatch watch;
        ASSERT_TRUE(watch.start());
        QSignalSpy pressed(&watch, &ScreenInputWatch::pressed);
        const auto next = [&] {
            EXPECT_TRUE(pressed.size() > 0 || pressed.wait(10000));
            return pressed.isEmpty() ? -1 : pressed.takeFirst().at(0).toInt();
        };
        // Shift and Control alone, then a click: the click is the first press reported.
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("shift"), QStringLiteral("ctrl")}));
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300"),
                             QStringLiteral("click"), QStringLiteral("1")}));
        EXPECT_EQ(next(), int(ScreenInputWatch::leftButton));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("a")}));
        EXPECT_EQ(next(), int(ScreenInputWatch::keyDown));
        for (const auto& [button, press] :
             {std::pair{"1", ScreenInputWatch::leftButton}, std::pair{"3", ScreenInputWatch::rightButton},
              std::pair{"2", ScreenInputWatch::otherButton}, std::pair{"4", ScreenInputWatch::scroll}}) {
            ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300"),
                                 QStringLiteral("click"), QString::fromLatin1(button)}));
            EXPECT_EQ(next(), int(press)) << "button " << button;
        }

        // Stopped, it reports nothing; a second watch started after it still sees the next key.
        watch.stop();
        ScreenInputWatch later;
        ASSERT_TRUE(later.start());
        QSignalSpy laterPressed(&later, &ScreenInputWatch::pressed);
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("b")}));
        EXPECT_TRUE(laterPressed.wait(10000));
        EXPECT_TRUE(pressed.isEmpty());

        // Watches run side by side (a flyout's beside the covers'): one for buttons only reports
        // a click and not the key before it, and goes on when the other stops.
        ScreenInputWatch buttons(ScreenInputWatch::Scope::buttons);
        ASSERT_TRUE(buttons.start());
        QSignalSpy buttonPressed(&buttons, &ScreenInputWatch::pressed);
        later.stop();
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("c")}));
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300"),
                             QStringLiteral("click"), QStringLiteral("3")}));
        ASSERT_TRUE(buttonPressed.wait(10000)) << "the buttons watch stopped with the other";
        EXPECT_EQ(buttonPressed.takeFirst().at(0).toInt(), int(ScreenInputWatch::rightButton));
    }
};

const bool childRegistered =
    registerChildTest<ScreenInputWatchChild>(kChildVariable, "ScreenInputWatchChild", __FILE__, __LINE__);

} // namespace
