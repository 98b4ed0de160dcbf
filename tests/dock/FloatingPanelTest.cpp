// The panels away from X11 (the offscreen platform of the unit tests): made off-screen and
// empty, reused after closing, and every window manager hint a quiet no-op.
// PanelWindowTest checks their behaviour under a real X server and window manager.

#include "dock/CalloutPanel.h"
#include "dock/DockPanel.h"
#include "dock/FlyoutPanel.h"
#include "platform/X11Window.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using pellorin::CalloutPanel;
using pellorin::DockPanel;
using pellorin::FloatingPanel;
using pellorin::FlyoutPanel;
namespace X11Window = pellorin::X11Window;

namespace {

// One panel class under test. The factory lets one loop build a new panel of each class around its
// own content and check it through the base type.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<FloatingPanel>(QWidget* content)> make;
    bool canBecomeKey;
};

// Of the four, the flyout alone may become the key window.
const Kind kinds[] = {
    {"FloatingPanel", [](QWidget* c) { return std::make_unique<FloatingPanel>(c); }, false},
    {"DockPanel", [](QWidget* c) { return std::make_unique<DockPanel>(c); }, false},
    {"CalloutPanel", [](QWidget* c) { return std::make_unique<CalloutPanel>(c); }, false},
    {"FlyoutPanel", [](QWidget* c) { return std::make_unique<FlyoutPanel>(c); }, true},
};

TEST(FloatingPanel, WaitsOffScreenAndEmptyUntilItsOwnerPlacesIt)
{
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Made without a parent; the panel adopts it, as the parent check below shows, so it is
        // deleted along with the panel.
        auto* content = new QWidget;
        const std::unique_ptr<FloatingPanel> panel = kind.make(content);

        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->geometry(), QRect(-30000, -30000, 0, 0));
        EXPECT_TRUE(panel->windowHandle()) << "the native window is made at once";
        EXPECT_EQ(panel->content(), content);
        EXPECT_EQ(content->parentWidget(), panel.get());
        EXPECT_EQ(panel->level(), FloatingPanel::Level::floating);
        EXPECT_EQ(panel->canBecomeKeyWindow(), kind.canBecomeKey);
        EXPECT_FALSE(panel->canBecomeMainWindow());

        panel->setGeometry(40, 50, 300, 200);
        panel->show();
        // The content is measured only after the panel is exposed, because Qt holds back a hidden
        // widget's resize event until it is shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        EXPECT_EQ(content->geometry(), QRect(0, 0, 300, 200)) << "the content fills the panel";

        // Closing only hides: the owner shows the same panel again.
        const QPointer<FloatingPanel> same(panel.get());
        EXPECT_TRUE(panel->close());
        QCoreApplication::processEvents();
        // The QPointer turns null if closing destroyed the panel, which the unique_ptr could not
        // tell; stopping here keeps the lines below from using a dead object.
        ASSERT_TRUE(same);
        EXPECT_FALSE(panel->isVisible());
        panel->show();
        EXPECT_TRUE(panel->isVisible());
        // The position outlives closing, so showing the panel again needs no new placement.
        EXPECT_EQ(panel->geometry(), QRect(40, 50, 300, 200));
    }
}

TEST(FloatingPanel, WindowManagerHintsAreNoOpsAwayFromX11)
{
    // Everything below expects the calls to fail, which holds only without an X server, so the
    // test stops here if there is one.
    ASSERT_FALSE(X11Window::available()) << "the unit tests run on the offscreen platform";
    // A panel may be made without content.
    FloatingPanel panel(nullptr);
    panel.setGeometry(0, 0, 100, 100);
    panel.setLevel(FloatingPanel::Level::normal);
    panel.setInputShape(QRect(10, 10, 80, 80), 8);
    panel.show();
    // The panel remembers the level and the input shape itself, so both read back as set although
    // no window manager received them.
    EXPECT_EQ(panel.level(), FloatingPanel::Level::normal);
    EXPECT_EQ(panel.inputShape(), QRect(10, 10, 80, 80));

    QWindow* window = panel.windowHandle();
    // Wrapped in functions so that one loop can run them and name the one that fails. They capture
    // the panel and its window by reference and must run while the panel lives.
    const std::function<bool()> calls[] = {
        [&] { return X11Window::setType(window, X11Window::Type::dock); },
        [&] { return X11Window::forbidMoveAndResize(window); },
        [&] { return X11Window::setSticky(window, true); },
        [&] { return X11Window::setSkipTaskbar(window, true); },
        [&] { return X11Window::setAbove(window, true); },
        [&] { return X11Window::setBelow(window, true); },
        [&] { return X11Window::setInputShape(window, QRect(0, 0, 5, 5)); },
        [&] { return X11Window::setBoundingShape(window, QRegion(0, 0, 5, 5)); },
        [&] { return X11Window::compositorPresent(window); },
        [&] { return X11Window::blurBehindAvailable(); },
        [&] { return X11Window::requestBlurBehind(window, true); },
        [&] { return X11Window::windowManagerPresent(); },
        [&] { return X11Window::viewable(quint32(panel.winId())); },
    };
    // The number in the message counts from zero in the list above: call 6 is the setInputShape
    // one.
    for (std::size_t i = 0; i < std::size(calls); ++i)
        EXPECT_FALSE(calls[i]()) << "call " << i;
    // These questions do not answer with a plain bool, so each is checked for its own form of
    // nothing: an empty list, no value, or window 0.
    EXPECT_TRUE(X11Window::stateNames(quint32(panel.winId())).isEmpty());
    EXPECT_FALSE(X11Window::desktop(quint32(panel.winId())));
    EXPECT_EQ(X11Window::focusWindow(), 0u);
    EXPECT_TRUE(X11Window::stackingOrder().isEmpty());
    EXPECT_FALSE(X11Window::geometryOnScreen(quint32(panel.winId())));
}

} // namespace
