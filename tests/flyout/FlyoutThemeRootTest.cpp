/*
 * Changes an AppStore one setting at a time and, straight after each setter with no event loop
 * turn between, reads the environment a plain child widget of the FlyoutThemeRoot resolves, so a
 * change passed on later would fail.
 */
#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutThemeRoot.h"
#include "support/StoreFixtures.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace pellorin {
namespace {

// A flyout's root passes the store's look, flyout size, scale and typeface on to what it holds
// as each changes.
TEST(FlyoutThemeRoot, PassesOnEachChangeOfLookSizeScaleAndTypeface)
{
    test::StoreHarness harness(AppState{});
    AppStore& store = *harness.store;
    FlyoutThemeRoot root(store);
    // Parented to the root, which deletes it.
    QWidget* const content = new QWidget(&root);
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<bool(const EnvironmentValues&)> seen;
    };
    const Change changes[] = {
        {"flyout size", [&] { store.setFlyoutSize(FlyoutSize::wide); },
         [](const EnvironmentValues& v) { return v.flyoutSize == FlyoutSize::wide; }},
        {"scale", [&] { store.setDockScale(0.5); }, [](const EnvironmentValues& v) { return v.dockScale == 0.5; }},
        {"typeface", [&] { store.setDockFont(DockFont::system); },
         [](const EnvironmentValues& v) { return v.dockFont == DockFont::system; }},
        {"look", [&] { store.setTheme(ThemeChoice::light); },
         [](const EnvironmentValues& v) { return v.dockTheme == DockTheme::light; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Must be false first, or the check after the change would prove nothing; each entry
        // therefore needs a value that neither the defaults nor an earlier entry has set.
        EXPECT_FALSE(change.seen(ViewEnvironment::of(content)));
        change.make();
        EXPECT_TRUE(change.seen(ViewEnvironment::of(content)));
    }
    // The look entry left the theme light, so the ink must have reached the ordinary Qt palette
    // too.
    EXPECT_EQ(content->palette().color(QPalette::WindowText), DockPalette(DockTheme::light).ink());
}

} // namespace
} // namespace pellorin
