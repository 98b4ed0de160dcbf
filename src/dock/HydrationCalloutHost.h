#pragma once

#include "store/model/DockEdge.h"

#include <QWidget>

#include <functional>

namespace pellorin {

class AppStore;

// The root of the hydration callout's panel beside the dock: it gives the callout the resolved
// look (following the look setting and, under "system", the desktop's dark or light setting)
// and stands it 64 points in from every side of the panel, made at the dock's `scale`.
class HydrationCalloutHost : public QWidget {
    Q_OBJECT

public:
    // The transparent margin around the callout, in points.
    static constexpr int padding = 64;

    // Makes the callout for a dock on `notchEdge`.
    using CalloutFactory = std::function<QWidget*(DockEdge notchEdge, QWidget* parent)>;

    HydrationCalloutHost(AppStore& store, DockEdge edge, double scale, const CalloutFactory& callout,
                         QWidget* parent = nullptr);

    DockEdge edge() const { return edge_; }
    QWidget* callout() const { return callout_; }
    QSize sizeHint() const override;

private:
    void followLook();

    AppStore& store_;
    DockEdge edge_;
    QWidget* callout_ = nullptr;
};

} // namespace pellorin
