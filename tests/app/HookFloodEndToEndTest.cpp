// Floods of hooks at the built program: 20,000 of each hook leave it answering a later launch
// (which gives up after 10 s without an answer) and end as the hooks one by one would, and a
// thousand coverings and clearings then a clearing leave no cover window up and make almost none.

#include "ProgramChild.h"
#include "support/StoreFixtures.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kHookFloodChildVariable = "PELLORIN_HOOK_FLOOD_END_TO_END_CHILD";
constexpr int kFlood = 20000;

TEST(HookFloodEndToEndTest, FloodsOfHooksCostAboutWhatOneHookCosts)
{
    runProgramChild(kHookFloodChildVariable, "HookFloodEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class HookFloodEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:

    int count(const QString& line) const { return int(debugLog().count(line)); }

    // Sends a hook that marks the end of what went before, and waits until the program has
    // handled it: every hook sent before it has been handled by then.
    void handledSoFar()
    {
        const QString marker = QStringLiteral("clipboard preview: nothing copied");
        const int before = count(marker);
        ASSERT_NO_FATAL_FAILURE(sendHook(QStringLiteral("PellorinClipboardPreview")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return count(marker) > before; }, kProgramTimeoutMs))
            << debugLog().toStdString() << output();
    }

    // A later launch asking for the notes flyout: the program takes its command line (the launch
    // ends well) and toggles the flyout.
    void probe()
    {
        const int before = count(QStringLiteral("toggleFlyout notes"));
        QProcess second;
        launch(second, {QStringLiteral("--open-flyout=notes")});
        EXPECT_TRUE(second.waitForFinished(kProgramTimeoutMs));
        EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return count(QStringLiteral("toggleFlyout notes")) > before; },
                                    kProgramTimeoutMs))
            << debugLog().toStdString();
    }

    int covers() const { return int(visibleWindows(QStringLiteral("Pellorin privacy cover")).size()); }
};

const bool hookFloodChildRegistered =
    registerChildTest<HookFloodEndToEndChild>(kHookFloodChildVariable, "HookFloodEndToEndChild", __FILE__, __LINE__);

void HookFloodEndToEndChild::TestBody()
{
    AppState state = withCards({DockCard::notes, DockCard::privacy});
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowManaged(); }, kProgramTimeoutMs)) << output();
    // The program answers a launch before any flood, and the flyout it opened closes again.
    ASSERT_NO_FATAL_FAILURE(probe());
    ASSERT_NO_FATAL_FAILURE(probe());

    struct Flood {
        const char* what;
        std::vector<std::pair<QString, std::optional<QString>>> pattern;
    };
    const std::vector<Flood> floods{
        {"the notes flyout", {{QStringLiteral("PellorinOpenFlyout"), QStringLiteral("notes")}}},
        {"hide and reveal", {{QStringLiteral("PellorinHideDock"), {}}, {QStringLiteral("PellorinRevealDock"), {}}}},
        {"previews", {{QStringLiteral("PellorinClipboardPreview"), QStringLiteral("text")}}},
        {"covering while covered", {{QStringLiteral("PellorinBlur"), {}}}},
    };
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.what);
        for (int n = 0; n < kFlood; n += int(flood.pattern.size())) {
            for (const auto& [name, object] : flood.pattern)
                ASSERT_NO_FATAL_FAILURE(sendHook(name, object));
        }
        ASSERT_NO_FATAL_FAILURE(handledSoFar());
        ASSERT_NO_FATAL_FAILURE(probe());
        // The flood of toggles was even and each probe toggles once: after an even number of
        // probes the flyout is closed again.
        ASSERT_NO_FATAL_FAILURE(probe());
    }
    // The toggles the program made: the flood's reduced to a few, each probe's one, and an even
    // number in all (the flood's 20,000 toggles leave the flyout as it was).
    const int toggles = count(QStringLiteral("toggleFlyout notes"));
    EXPECT_EQ(toggles % 2, 0) << toggles;
    EXPECT_LT(toggles, 1000) << "the flyout's toggles were not gathered";

    // Covered by the last flood: cleared, then a thousand coverings and clearings and a
    // clearing leave no cover up, and almost none was ever made: the hooks that arrive together
    // end as their last one. (The sanitizer build keeps freed memory resident for a while, so the
    // coverings made are counted rather than the memory.)
    sendHook(QStringLiteral("PellorinBlur"), QStringLiteral("clear"));
    ASSERT_NO_FATAL_FAILURE(handledSoFar());
    ASSERT_TRUE(QTest::qWaitFor([&] { return covers() == 0; }, kProgramTimeoutMs));
    const QString built = QStringLiteral("screen cover build");
    const int builtBefore = count(built);
    for (int n = 0; n < 1000; ++n) {
        ASSERT_NO_FATAL_FAILURE(sendHook(QStringLiteral("PellorinBlur")));
        ASSERT_NO_FATAL_FAILURE(sendHook(QStringLiteral("PellorinBlur"), QStringLiteral("clear")));
    }
    ASSERT_NO_FATAL_FAILURE(sendHook(QStringLiteral("PellorinBlur"), QStringLiteral("clear")));
    ASSERT_NO_FATAL_FAILURE(handledSoFar());
    // Any cover that went up fades out within a fraction of a second; the probe's answer comes
    // after that.
    ASSERT_NO_FATAL_FAILURE(probe());
    EXPECT_EQ(covers(), 0);
    EXPECT_LT(count(built) - builtBefore, 100) << "of 1000 coverings asked for";
    ASSERT_NO_FATAL_FAILURE(stop());
}

} // namespace
