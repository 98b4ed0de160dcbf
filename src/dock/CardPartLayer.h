#pragma once

#include "dock/WindowPartPixels.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QVarLengthArray>
#include <QWidget>

#include <functional>

namespace pellorin {

class DockCardView;

// A part of a card that moves on its own at rest (the hydration card's water, the focus card's
// scrolling title), painted as a layer of its own: a frame of it repaints that rectangle and
// nothing else. No widget below or above it gets a paint event, nothing is laid out, and only
// its rectangle is flushed.
//
// The layer keeps a picture of what lies below the part. The card hands it over from its own
// paint into the window, right before it paints the part (keepBelow; a part drawn by a child
// widget of the card hands it over from that widget's paint): the window's pixels
// there are then what every widget below and the card itself painted under the part. A frame
// paints that picture, the part over it and the card's overlay over both: what the card and
// everything around it would paint there. Every repaint of the window that reaches the part
// goes through the card and takes the picture afresh where it repainted. A picture stands for
// one size, place, look, hover state and pixel ratio; without one for how things stand now a
// frame is the card's own repaint of the part, which takes one.
//
// On X a frame is painted into the window's pixels that Qt's backing store holds, at the very
// device pixels Qt's repaint would paint (the rasteriser's rounding of gradients and edges
// depends on where a pixel lies in the device, so a frame painted anywhere else differs from
// the window painted whole by a shade here and there), and sent to the window itself
// (X11Window::PutBuffer, from memory shared with the X server where it can; the frames of one
// wake-up of the frame clock in one write at its end, any other at once) instead of through
// Qt's flush: Qt's own repaint would first wait for the X server to have read the last frame's
// pixels from their shared memory, a round trip that wakes its reader thread as well, 24 times a
// second. The backing store thus holds what the window shows.
//
// Qt paints a widget on its own only when it is opaque, drawn through no graphics effect and
// with nothing over it: the layer is a child of the nearest ancestor of the card outside every
// widget with an effect (the card has one of its own), stacked over the rest, and opaque for its
// frames only. A widget drawn over the part that paints itself into a frame (DrawnOver, the
// dock's rim) is painted over it there, where its mask lets it draw, as the window's repaint
// paints it; anything else drawn over the part but the card's overlay, or an effect in use on
// the way, and the card repaints the part itself. Main thread only.
class CardPartLayer final : public QWidget {
    Q_OBJECT

public:
    struct Part {
        // The part's rectangle in the card's coordinates, in whole pixels.
        std::function<QRect()> rect;
        // Paints the part in the card's coordinates, as the card paints it into that rectangle
        // (its clip set up here); the second argument is how much of it is repainted.
        std::function<void(QPainter&, const QRect&)> paint;
        // Whether the card draws nothing over the part but its overlay now.
        std::function<bool()> apart;
    };

    // A widget drawn over cards that a frame paints over the part itself, where the widget's
    // mask lets it draw: it paints as its own paint event would, with `painter` set up in its
    // coordinates as Qt sets one up for it and `exposed` the rectangle (its coordinates) that
    // is repainted. It has no children and draws through no effect.
    class DrawnOver {
    public:
        virtual void paintOver(QPainter& painter, const QRect& exposed) = 0;

    protected:
        virtual ~DrawnOver() = default;
    };

    // A widget drawn over the part that paints itself into it, and its painting side.
    struct Over {
        QWidget* widget;
        DrawnOver* drawn;
    };

    CardPartLayer(DockCardView* card, Part part);
    ~CardPartLayer() override;

    // From the card's paint, right before it paints the part: `painter` paints the card and
    // `painted` is what that paint repaints (card coordinates).
    void keepBelow(const QPainter& painter, const QRegion& painted);
    // Repaints the part for a frame: on its own when it can, else through the card. With
    // `area` (card coordinates, in whole pixels) only that much of the part moved and is
    // repainted; without, all of it. Whether it painted the frame on its own (false: the card
    // repaints it later).
    bool frame(const QRegion& area = QRegion());

    // How many pictures of what lies below have been made, and frames painted on their own.
    int picturesMade() const { return kept_.picturesMade(); }
    int framesAlone() const { return framesAlone_; }
    // Of those, the frames sent to the window itself, past Qt's flush.
    int framesPut() const { return framesPut_; }
    bool hasPicture() const { return kept_.hasPicture(); }
    // The device pixel ratio its frames paint at: the picture's, without one the card's.
    double frameRatio() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using Key = WindowPartPixels::Key;
    // Where the card stands for a frame: its window and its place there, and the widgets drawn
    // over the part that paint themselves into it, from the lowest.
    struct Standing {
        QWidget* window = nullptr;
        QPoint card;
        QVarLengthArray<Over, 2> over;
    };
    // The key for the part (its rectangle `part`) as it stands now; an empty one when it has
    // no exact device pixels.
    Key keyNow(const QRect& part) const;
    // The same for the part at `inWindow` in `window`.
    Key keyAt(const QRect& inWindow, const QWidget* window) const;
    // Places the layer at `place` in `host`, over `holder`, the child of the host that holds
    // the card; whether it stood there already, alone on top.
    bool follow(QWidget* host, QWidget* holder, const QRect& place);
    // Whether a frame can be painted on its own now; `standing` tells where the card stands.
    bool alone(const QRect& part, Standing& standing);
    // Paints a frame of `area` (card coordinates) of the part: the picture, the part and the
    // card's overlay, in the layer's coordinates.
    void paintFrame(QPainter& painter, const QRect& area, const QRect& part);
    // Whether the card's overlay may paint anything over `area` (card coordinates) of the part
    // `part` now.
    bool overlayShowsOver(const QRect& area, const QRect& part);
    // The device pixels of `area` (card coordinates) in the window, inside the part's; the
    // card stands at `card` in the window.
    QRegion devicePixels(const QRegion& area, QPoint card) const;
    // Paints a frame of `area` into the window's backing store and sends it (on X); whether it
    // painted one.
    bool putFrame(const QRegion& area, const QRect& part, const Standing& standing);

    QPointer<DockCardView> card_;
    Part part_;
    // What lies below the part, and its frames sent to the window.
    WindowPartPixels kept_;
    QPainter painter_;
    // Where the overlay without its tint paints anything over the part, row by row (card
    // coordinates, a pixel to spare), for the key, part and card it was found for: most frames
    // repaint rows it does not reach.
    struct OverlayReach {
        Key key;
        QRect part;
        QRectF card;
        QRegion reach;
        bool known = false;
    };
    OverlayReach overlay_;
    bool framing_ = false;
    // While Qt repaints a frame: the widgets drawn over the part that paint themselves into it.
    QVarLengthArray<Over, 2> over_;
    int framesAlone_ = 0;
    int framesPut_ = 0;
};

} // namespace pellorin
