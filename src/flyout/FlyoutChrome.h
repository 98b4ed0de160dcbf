#pragma once

#include "store/model/DockEdge.h"

#include <QObject>

class QWidget;

namespace pellorin {

// The state a flyout controller shares with the views of its panel: where the bubble's arrow
// sits and whether the flyout is to be visible. The controller is its only writer; the
// panel's FlyoutChromeHost hands it on to the views below it as their FlyoutEnvironment.
class FlyoutChrome : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The arrow's displacement from the middle of its side, in points: to the right for top
    // and bottom docks, downwards for side docks.
    double arrowOffset() const { return arrowOffset_; }
    void setArrowOffset(double offset);
    // The dock's edge, which carries the arrow.
    DockEdge arrowEdge() const { return arrowEdge_; }
    void setArrowEdge(DockEdge edge);
    // Whether the flyout is to be visible; a change runs the entrance or the exit.
    bool shown() const { return shown_; }
    void setShown(bool shown);

signals:
    void arrowChanged();
    void shownChanged(bool shown);

private:
    double arrowOffset_ = 0;
    DockEdge arrowEdge_ = DockEdge::left;
    bool shown_ = false;
};

// What a view inside a flyout reads of its flyout's chrome, at paint or layout time:
//
//   const FlyoutEnvironment flyout = FlyoutEnvironment::of(this);
//   const QPainterPath outline = FlyoutBubble{r, d, h, flyout.arrowEdge, flyout.arrowOffset}.path(rect());
//
// A view outside a flyout panel (a preview, the gallery) reads offset 0, edge left and shown,
// so it is drawn fully visible with its arrow centred on the left. A change of the chrome
// repaints every view below the host.
struct FlyoutEnvironment {
    double arrowOffset = 0;
    DockEdge arrowEdge = DockEdge::left;
    bool shown = true;

    // The values of the nearest FlyoutChromeHost up `widget`'s parent chain, itself included.
    static FlyoutEnvironment of(const QWidget* widget);

    bool operator==(const FlyoutEnvironment&) const = default;
};

} // namespace pellorin
