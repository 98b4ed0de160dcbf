#include "GalleryEntry.h"

#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutBubble.h"
#include "flyout/FlyoutChrome.h"
#include "flyout/FlyoutChromeHost.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

using namespace pellorin;

// A bubble filled with the look's panel tint and outlined with its panel stroke, at the kit's
// card metrics, reading its arrow from the flyout chrome around it.
class BubbleSample : public QWidget {
public:
    BubbleSample() { setFixedSize(300, 200); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const EnvironmentValues environment = ViewEnvironment::of(this);
        const FlyoutEnvironment flyout = FlyoutEnvironment::of(this);
        const DockPalette palette(environment.dockTheme);
        const FlyoutSize size = environment.flyoutSize;
        const FlyoutBubble bubble{scaled(size, 18), scaled(size, 12), scaled(size, 26), flyout.arrowEdge,
                                  flyout.arrowOffset};
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath outline = bubble.path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.fillPath(outline, palette.panelTint());
        painter.setPen(QPen(palette.panelStroke(), 1));
        painter.drawPath(outline);
    }
};

// The bubble in a flyout's chrome, at rest with its shadow, in a margin that leaves the
// shadow room.
class ChromeSample : public QWidget {
public:
    ChromeSample(DockEdge edge, double offset)
    {
        chrome_.setArrowEdge(edge);
        chrome_.setArrowOffset(offset);
        chrome_.setShown(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(48, 48, 48, 48);
        layout->addWidget(new FlyoutChromeHost(chrome_, new BubbleSample, this));
    }

private:
    FlyoutChrome chrome_;
};

} // namespace

PELLORIN_GALLERY_ENTRY(flyoutBubbleLeft, {"flyout-bubble-left", "kit", [] {
                           return std::make_unique<ChromeSample>(pellorin::DockEdge::left, 0);
                       }});
PELLORIN_GALLERY_ENTRY(flyoutBubbleRight, {"flyout-bubble-right-offset", "kit", [] {
                           return std::make_unique<ChromeSample>(pellorin::DockEdge::right, 40);
                       }});
PELLORIN_GALLERY_ENTRY(flyoutBubbleTop, {"flyout-bubble-top-limit", "kit", [] {
                           return std::make_unique<ChromeSample>(pellorin::DockEdge::top, 999);
                       }});
PELLORIN_GALLERY_ENTRY(flyoutBubbleBottom, {"flyout-bubble-bottom", "kit", [] {
                           return std::make_unique<ChromeSample>(pellorin::DockEdge::bottom, -30);
                       }});
