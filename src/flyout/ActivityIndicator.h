#pragma once

#include "flyout/FlyoutKit.h"

#include <QTimer>
#include <QWidget>

namespace pellorin {

// The small spinner shown while something is under way ("Looking…", a scan, a join): eight
// rounded spokes around a centre in the look's secondary ink, the brightest one stepping
// round once every 0.8 seconds. It is `side` flyout points square, scaled with the flyout
// size, and animates only while it is visible.
class ActivityIndicator final : public kit::FlyoutSquare<QWidget> {
public:
    static constexpr int kSpokes = 8;
    static constexpr int kStepMs = 100;

    explicit ActivityIndicator(double side = 16, QWidget* parent = nullptr);

    bool isAnimating() const { return timer_.isActive(); }
    // The spoke drawn brightest, 0 to kSpokes - 1, moving clockwise from the top.
    int phase() const { return phase_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int phase_ = 0;
};

} // namespace pellorin
