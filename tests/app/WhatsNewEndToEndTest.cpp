// What's New in the built program: after an update from 1.7.0 the panel comes up once somebody
// moves the pointer, lists what changed up to the running version, with a taskbar entry under
// "Icon in the taskbar", and "Continue" stores the running version as seen; the update hook
// announces a pretend update in its panel at once.
//
// Where "Continue" is comes from the same view laid out in this process.

#include "ProgramChild.h"

#include "dock/AnimationClock.h"
#include "flyout/FlyoutScrollList.h"
#include "platform/X11Window.h"
#include "updates/PanelButton.h"
#include "updates/WhatsNewController.h"
#include "updates/WhatsNewView.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kWhatsNewChildVariable = "PELLORIN_WHATS_NEW_END_TO_END_CHILD";

TEST(WhatsNewEndToEndTest, ShowsWhatChangedOnceAndStoresItAsSeen)
{
    runProgramChild(kWhatsNewChildVariable, "WhatsNewEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class WhatsNewEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    std::optional<QRect> windowNamed(const QString& name) const
    {
        const QStringList ids = visibleWindows(QStringLiteral("^") + name + QStringLiteral("$"));
        if (ids.isEmpty())
            return std::nullopt;
        return X11Window::geometryOnScreen(ids.constFirst().toUInt());
    }
};

const bool whatsNewChildRegistered =
    registerChildTest<WhatsNewEndToEndChild>(kWhatsNewChildVariable, "WhatsNewEndToEndChild", __FILE__, __LINE__);

void WhatsNewEndToEndChild::TestBody()
{
    const QString running = WhatsNewController::runningVersion();
    const std::vector<ReleaseNote> notes = WhatsNewController::launchNotes(false, QStringLiteral("1.7.0"), running);
    if (notes.empty())
        GTEST_SKIP() << "version " << running.toStdString() << " has no release notes after 1.7.0";

    AppState state;
    state.seenReleaseNotesVersion = QStringLiteral("1.7.0");
    // "Icon in the taskbar": What's New gets an entry.
    state.appearance.showsDockIcon = true;
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());

    // Somebody at the computer: the panel follows.
    moveTo(QPointF(400, 300));
    moveTo(QPointF(420, 310));
    std::optional<QRect> panel;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (panel = windowNamed(QStringLiteral("What's New"))).has_value(); },
                                kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    EXPECT_TRUE(debugLog().contains(QStringLiteral("what's new panel ") + notes.front().version));
    const QStringList ids = visibleWindows(QStringLiteral("^What's New$"));
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !X11Window::stateNames(ids.constFirst().toUInt()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")); },
        kProgramTimeoutMs))
        << X11Window::stateNames(ids.constFirst().toUInt()).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(X11Window::stateNames(ids.constFirst().toUInt()).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    // Nothing is stored while it is up.
    EXPECT_EQ(savedState()->seenReleaseNotesVersion, QStringLiteral("1.7.0"));

    // The same view, laid out here: where its "Continue" is.
    AnimationClock::setFinishing(true);
    WhatsNewView replica(notes, running, {});
    replica.fit();
    // The notes scroll under the wheel (and paint as they do: the harness fails on Qt's
    // painting warnings).
    if (FlyoutScrollList* list = replica.scrollList()) {
        moveTo(QPointF(panel->topLeft() + list->mapTo(&replica, list->rect().center())));
        for (int notch = 0; notch < 3; ++notch)
            runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("5")});
    }
    PanelButton* button = replica.continueButton();
    const QPoint centre = button->mapTo(&replica, button->rect().center());
    // The first click makes the panel key and presses the button, once the window manager has
    // taken the panel in.
    const auto seen = [&] { return savedState() && savedState()->seenReleaseNotesVersion == running; };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            panel = windowNamed(QStringLiteral("What's New"));
            return panel && X11Window::stackingOrder().contains(ids.constFirst().toUInt());
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();
    click(QPointF(panel->topLeft() + centre));
    ASSERT_TRUE(QTest::qWaitFor(seen, kProgramTimeoutMs)) << debugLog().toStdString() << output();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windowNamed(QStringLiteral("What's New")); }, kProgramTimeoutMs));

    // The update hook puts up a pretend update at once.
    ASSERT_NO_FATAL_FAILURE(sendHook(QStringLiteral("PellorinUpdateAvailable"), QStringLiteral("9.9.9")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowNamed(QStringLiteral("Update available")).has_value(); },
                                kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    EXPECT_TRUE(debugLog().contains(QStringLiteral("update available panel 9.9.9 (9)")));
}

} // namespace
