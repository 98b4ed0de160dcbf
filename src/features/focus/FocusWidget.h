#pragma once

#include "dock/CardPartLayer.h"
#include "dock/DockCardView.h"

#include <QPointer>

#include <functional>

namespace pellorin {

class AppStore;
class BoltBadge;
class FocusTimerPill;
class MarqueeText;
class TimerPill;

// The focus card: the bolt badge that starts and pauses the focus countdown, the pill with
// the minutes and seconds left under it, and the title of the focus task scrolling along the
// bottom, in the recessed well below the card's slab. Everything it shows follows the store,
// which it reads again at each change (at least once a second while the store ticks). The
// scrolling title and the pill's window move in layers of their own (CardPartLayer): a step of
// the title or of the rolling figures repaints their pixels alone, over a picture of what lies
// below them.
//
// A click or right click anywhere on the card but the badge runs `onOpen`; a click on the
// badge starts, pauses or resumes the countdown when the focus task has a length. While the
// pointer is over the card the store's focusHovered is set (the dock shows the task callout
// from it). In a widget preview the card only draws.
class FocusWidget : public DockCardView {
    Q_OBJECT

public:
    FocusWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent = nullptr);
    ~FocusWidget() override;

    BoltBadge* badge() const { return badge_; }
    FocusTimerPill* timerPill() const { return pill_; }
    MarqueeText* title() const { return title_; }
    CardPartLayer& titleLayer() const { return *titleLayer_; }
    CardPartLayer& pillLayer() const { return *pillLayer_; }

    // The title block along the bottom, in the widget's coordinates.
    QRectF titleRect() const;
    // The top block, which stands on the card's slab.
    QRectF surfaceRect() const override;

protected:
    void paintBackground(QPainter& painter, const QRectF& card) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void layOut();
    void setHovered(bool hovered);
    // The pill's window in the card's coordinates.
    QRect pillWindowRect() const;

    AppStore& store_;
    std::function<void()> onOpen_;
    BoltBadge* badge_;
    TimerPill* pillFrame_;
    FocusTimerPill* pill_;
    MarqueeText* title_;
    QPointer<CardPartLayer> titleLayer_;
    QPointer<CardPartLayer> pillLayer_;
    bool reportedHover_ = false;
};

} // namespace pellorin
