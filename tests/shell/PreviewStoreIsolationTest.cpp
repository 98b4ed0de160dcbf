#include "dock/DockActions.h"
#include "dock/DockDropState.h"
#include "dock/DockRootView.h"
#include "dock/ViewEnvironment.h"
#include "settings/WidgetGallery.h"
#include "shell/CardSwitch.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "support/AnimationRest.h"
#include "support/StoreFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace pellorin;

namespace {

std::unique_ptr<AppStore> isolatedPreviewStore(const AppState& state)
{
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(state);
    return std::make_unique<AppStore>(std::move(memory));
}

} // namespace

// The widget gallery draws cards over stores of its own. Whatever those stores hold (another
// scale, another typeface, other status options) and whatever is written to them, the live
// dock keeps its scale, its typeface and its status card's height.
TEST(PreviewStoreIsolation, AGalleryRenderLeavesTheLiveDockAlone)
{
    test::FinishedAnimations finished;
    test::StoreHarness live(test::withCards({DockCard::clock, DockCard::status}));
    ASSERT_TRUE(live.store->state().status.showsPercentage && live.store->state().status.showsWiFi);
    DockDropState drop;
    DockView::Parts parts;
    parts.cards = &makeCardView;
    const double liveScale = live.store->state().appearance.dockScale;
    DockRootView dock(*live.store, drop, DockEdge::left, std::make_shared<DockActions>(), liveScale, parts);
    const QSize liveSize = dock.dockView().settledSize();
    DockCardView* status = dock.dockView().stack().cardView(DockCard::status);
    ASSERT_NE(status, nullptr);
    const QSize liveStatus = status->sizeHint();

    AppState other = live.store->state();
    other.appearance.dockScale = 0.8;
    other.appearance.dockFont = DockFont::system;
    other.status.showsWiFi = false;
    std::unique_ptr<AppStore> preview = isolatedPreviewStore(other);
    WidgetGallery gallery(*live.store,
                          [](AppStore& store, DockCard card, QWidget* parent) -> QWidget* {
                              return makeCardView(store, card, [] {}, parent);
                          },
                          drop);
    const QImage portrait = gallery.portrait(DockCard::status, *preview);
    // A write to the preview store after the picture.
    preview->toggleStatusDetail(StatusSettings::CardDetail::percentage);

    // The portrait is drawn in the preview store's scale and shape: the tall status card.
    ASSERT_FALSE(portrait.isNull());
    EXPECT_NEAR(portrait.height() / portrait.devicePixelRatio(), std::ceil(190.674 * 0.8) + 2, 1.5);

    // The live dock: same scale and face, same short status card, same size.
    const EnvironmentValues environment = ViewEnvironment::of(status);
    EXPECT_DOUBLE_EQ(environment.dockScale, liveScale);
    EXPECT_EQ(environment.dockFont, DockFont::plexMono);
    EXPECT_EQ(status->sizeHint(), liveStatus);
    EXPECT_NEAR(liveStatus.height(), 84.674 * liveScale, 1);
    EXPECT_EQ(dock.dockView().settledSize(), liveSize);
}
