/*
 * Draws the dock together with what stands beside it: either the clock flyout in its chrome, or
 * the task and hydration callouts. One widget does both. It builds a DockSample, works out the
 * dock's rectangle and each card's centre from that sample's store, and passes these to the
 * placement functions. The area covered by all the parts is gathered on the way and fixes the
 * widget's size at the end.
 */
#include "DockSample.h"
#include "GalleryEntry.h"

#include "dock/CalloutPresence.h"
#include "dock/CardStackGeometry.h"
#include "shell/DockPlacement.h"
#include "shell/Callouts.h"
#include "shell/FlyoutSwitch.h"
#include "flyout/FlyoutChrome.h"
#include "flyout/FlyoutChromeHost.h"
#include "flyout/FlyoutController.h"
#include "flyout/FlyoutGeometry.h"

namespace {

using namespace pellorin;
using pellorin::gallery::DockSample;

constexpr double kScale = 0.375;

// The dock as the dock window shows it, with what stands beside it placed by the window's own
// rules: an open flyout pointing at its card, or the two callouts.
class DockWindowSample : public QWidget {
public:
    enum class Beside { flyout, callouts };

    explicit DockWindowSample(Beside beside)
    {
        // The list has to include the cards pointed at below: clock for the flyout, focus and
        // hydration for the callouts. The sample is a child of this widget, which owns it, so
        // dock_ is a plain pointer.
        dock_ = new DockSample({DockCard::focus, DockCard::clock, DockCard::hydration, DockCard::notes}, kScale, this);
        AppStore& store = dock_->store();
        const QRectF dockRect = DockPlacement::dockInPanel(QRectF(dock_->geometry()),
                                                           QSizeF(dock_->root().dockView().settledSize()));
        // Read back from the store instead of repeating the list above, so that the offsets are
        // worked out for the cards the state shows, in its order.
        const std::vector<DockCard> cards = store.state().appearance.visibleCards();
        const StatusSettings& status = store.state().status;
        const auto centre = [&](DockCard card) {
            return CardStackGeometry::centerOffset(card, cards, DockEdge::left, kScale,
                                                   StatusFlags{status.showsPercentage, status.showsWiFi});
        };
        QRect area = dock_->geometry();
        if (beside == Beside::flyout) {
            // Made before the flyout content, which is handed the controller, and kept as a member
            // so that it lives on after the constructor.
            flyouts_ = std::make_unique<FlyoutController>(store, FlyoutController::ContentBuilder{});
            chrome_.setArrowEdge(DockEdge::left);
            chrome_.setShown(true);
            auto* host = new FlyoutChromeHost(chrome_, makeFlyoutContent(FlyoutKind::clock, store, *flyouts_), this);
            // The margin is added on both sides before placing and taken off again for the host's
            // geometry below. With a margin m, a host 300 wide asks for 300 + 2m, and a frame of
            // that size shrunk by m on each side gives it back its 300.
            const QSize size = host->sizeHint() + QSize(2 * FlyoutGeometry::margin, 2 * FlyoutGeometry::margin);
            const FlyoutAnchor anchor{DockPlacement::anchorPoint(dockRect, centre(DockCard::clock), DockEdge::left),
                                      DockEdge::left};
            const FlyoutGeometry::Placement placement =
                FlyoutGeometry::place(QSizeF(size), anchor, std::nullopt, QRectF(0, 0, 2000, 2000));
            // The offset comes out of the placement, which needs the host's size hint, so it can
            // only be set once the host exists.
            chrome_.setArrowOffset(placement.arrowOffset);
            const int margin = int(FlyoutGeometry::margin);
            host->setGeometry(placement.frame.toRect().adjusted(margin, margin, -margin, -margin));
            area |= placement.frame.toRect();
        } else {
            presence_.setShown(true);
            for (QWidget* callout : {makeTaskCallout(store, presence_, DockEdge::left, kScale, this),
                                     makeHydrationCallout(store, DockEdge::left, kScale, this)}) {
                // Braced initialisers run left to right, so the hydration callout is made last and
                // is the last child of this widget. Swapping the two calls, or adding a child to
                // this widget after them, would pair the callouts with the wrong cards.
                const DockCard card = callout == children().back() ? DockCard::hydration : DockCard::focus;
                callout->resize(callout->sizeHint());
                callout->move(DockPlacement::calloutOrigin(dockRect, centre(card), QSizeF(callout->size()), kScale,
                                                           DockEdge::left)
                                  .toPoint());
                area |= callout->geometry();
            }
        }
        // A gap to the left of the area is added to the width, as the parts keep their positions:
        // an area starting at x = 12 and 300 wide needs 312.
        setFixedSize(area.size() + QSize(area.x() < 0 ? 0 : area.x(), 0));
    }

private:
    DockSample* dock_;
    std::unique_ptr<FlyoutController> flyouts_;
    FlyoutChrome chrome_;
    CalloutPresence presence_;
};

} // namespace

PELLORIN_GALLERY_ENTRY(dockWithFlyout, {"dock-window-flyout", "dock",
                                        [] { return std::make_unique<DockWindowSample>(DockWindowSample::Beside::flyout); },
                                        {}, false});
PELLORIN_GALLERY_ENTRY(dockWithCallouts, {"dock-window-callouts", "dock",
                                          [] {
                                              return std::make_unique<DockWindowSample>(
                                                  DockWindowSample::Beside::callouts);
                                          },
                                          {}, false});
