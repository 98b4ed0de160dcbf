#include "dock/AnimatedValue.h"
#include "dock/WindowOnScreen.h"

#include <QEasingCurve>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace pellorin {
namespace {

// Whether a window counts as stowed is kept apart from the window: it must follow the window
// through being stowed and brought back, reach widgets that join it later, and never outlive it.
TEST(WindowOnScreenStowed, FollowsTheWindowAndNeverOutlivesIt)
{
    QWidget first;
    QWidget second;
    auto* inFirst = new QWidget(&first);
    EXPECT_FALSE(WindowOnScreen::isStowed(inFirst));

    WindowOnScreen::setStowed(&first, true);
    EXPECT_TRUE(WindowOnScreen::isStowed(&first));
    EXPECT_TRUE(WindowOnScreen::isStowed(inFirst));
    EXPECT_FALSE(WindowOnScreen::isStowed(&second));

    // A widget moved into the stowed window counts as stowed there, and no longer once it
    // moves out.
    auto* joining = new QWidget(&second);
    joining->setParent(&first);
    EXPECT_TRUE(WindowOnScreen::isStowed(joining));
    joining->setParent(&second);
    EXPECT_FALSE(WindowOnScreen::isStowed(joining));

    // Stowed twice and brought back once: back.
    WindowOnScreen::setStowed(&first, true);
    WindowOnScreen::setStowed(&first, false);
    EXPECT_FALSE(WindowOnScreen::isStowed(inFirst));

    // A window ended while stowed leaves nothing behind: windows made after it are not stowed.
    auto ended = std::make_unique<QWidget>();
    WindowOnScreen::setStowed(ended.get(), true);
    ended.reset();
    for (int i = 0; i < 8; ++i) {
        QWidget later;
        EXPECT_FALSE(WindowOnScreen::isStowed(&later));
    }
}

TEST(WindowOnScreenStowed, AValueInAStowedWindowTakesItsTargetAtOnce)
{
    QWidget window;
    auto* view = new QWidget(&window);
    AnimatedValue value(view, 0);
    WindowOnScreen::setStowed(&window, true);
    value.animateTo(1, 400, QEasingCurve::OutCubic);
    EXPECT_EQ(value.value(), 1);
    EXPECT_FALSE(value.isRunning());
    WindowOnScreen::setStowed(&window, false);
    value.animateTo(0, 400, QEasingCurve::OutCubic);
    EXPECT_TRUE(value.isRunning());
}

} // namespace
} // namespace pellorin
