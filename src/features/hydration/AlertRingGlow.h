#pragma once

#include "dock/WindowPartPixels.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <vector>

namespace pellorin {

class DockCardView;

// The alert ring's glow where it falls outside its card: round the card, in the padding of the
// dock's column and the gaps between the cards, inside the column's rounded outline. The card
// draws the ring and the glow inside its own rectangle; this widget stands in the card stack
// under every card, as large as the glow's picture, and paints only where no card stands (its
// mask), so that the cards cover it as they cover their shadows.
//
// A frame of the pulse (frame) paints it at the breath's new opacity over the window's pixels
// below it, kept from its last paint, and puts it into the window itself without a repaint of
// the window, the dock's rim painted over it where the rim's mask reaches, as a card's part
// layer paints its frames (CardPartLayer). Anything else over it, or an effect on the way (a
// card swollen or lifted over it, the dock's swell while it moves), and it is repainted with
// what lies below instead. Where no frame can be put (no X server), the frame painted into the
// window's pixels is flushed by Qt's backing store. Main thread only.
class AlertRingGlow final : public QWidget {
    Q_OBJECT

public:
    explicit AlertRingGlow(DockCardView* card);
    ~AlertRingGlow() override;

    // Shows the glow of `picture` (its top left at `origin` from the card's top left) at
    // `opacity`, or repaints it at the new opacity; when it can, as a frame put into the
    // window. Without a card stack round the card there is nowhere to show it, and it stays
    // hidden.
    void showGlow(const QImage& picture, QPointF origin, double opacity);
    void hideGlow();

    double opacity() const { return opacity_; }
    // Where it paints, in its parent's coordinates: the glow's rectangle round the card but for
    // the cards, inside the column.
    QRegion area() const { return mask().translated(pos()); }
    // How many frames it painted on its own (nothing below it repainted), and of those the ones
    // put into the window itself (past Qt's flush).
    int framesAlone() const { return framesAlone_; }
    int framesPut() const { return framesPut_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Places it round the card and sets its mask; whether anything changed.
    bool place();
    // Paints the glow where `rows` (its coordinates) reaches, clipped to the column.
    void paintGlow(QPainter& painter, const QRect& rows) const;
    // Paints a frame into the window's pixels and puts it (off X, flushes it); whether it did
    // (false: it is to be repainted with what lies below).
    bool frame();

    QPointer<DockCardView> card_;
    QImage picture_;
    QPointF origin_;
    // Where the picture's top left lies in its coordinates.
    QPointF offset_;
    double opacity_ = 0;
    // The column's outline in its coordinates.
    QPainterPath column_;
    // The card's rectangle in its coordinates.
    QRect cardArea_;
    // What its place and mask were found for: its rectangle, those of the widgets over it and
    // the column's.
    struct Placed {
        QRect rect;
        std::vector<QRect> over;
        QRectF column;
        bool operator==(const Placed&) const = default;
    };
    Placed placed_;
    WindowPartPixels below_;
    QPainter painter_;
    int framesAlone_ = 0;
    int framesPut_ = 0;
};

} // namespace pellorin
