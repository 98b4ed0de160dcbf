#pragma once

#include "platform/X11PutBuffer.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <utility>

class QPainter;
class QWidget;
class QWindow;

namespace pellorin {

// What a window shows below a part of one of its widgets that moves on its own, and the frames of
// that part put into the window itself.
//
// The picture is taken from the window's pixels that Qt's backing store holds, from the widget's
// own paint right before it paints the part: the pixels there are then what every widget below
// and the widget itself painted under the part. A frame is painted into those same pixels, at
// the very device pixels Qt's repaint paints (the rasteriser's rounding of gradients and edges
// depends on where a pixel lies in the device), and sent to the window itself
// (X11Window::PutBuffer, the frames of one wake-up of the frame clock in one write at its end)
// instead of through Qt's flush, which would first wait for the X server to have read the last
// frame's pixels. The backing store thus holds what the window shows. Main thread only.
class WindowPartPixels {
public:
    // What a picture stands for: the part in the window's device pixels, the pixel ratio and the
    // look it was painted in.
    struct Key {
        QRect pixels;
        double ratio = 1;
        std::pair<int, bool> look;
        bool operator==(const Key&) const = default;
    };

    // The key for `part` (in `widget`'s coordinates) of `widget` as it stands now; one with
    // empty pixels when the part has no whole device pixels.
    static Key keyOf(const QWidget& widget, const QRect& part, std::pair<int, bool> look);
    // The same for the part at `inWindow` in `window`.
    static Key keyAt(const QRect& inWindow, const QWidget& window, std::pair<int, bool> look);

    // From the paint of `widget`, right before it paints the part: `painter` paints the widget
    // and `fresh` is what that paint repaints of the part (the widget's coordinates), `part`
    // being the part and `key` its key now. A paint into anything but the window itself (a grab, an
    // effect's picture) leaves the picture as it was; one at other device pixels drops it.
    void keep(const QPainter& painter, const QWidget& widget, const QRect& part, const QRegion& fresh, const Key& key);

    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }
    const Key& key() const { return key_; }
    int picturesMade() const { return picturesMade_; }

    // The window's pixels a frame is painted into: those of `window`'s backing store when they
    // are in a form a frame can be painted and sent from, at the picture's ratio, holding its
    // pixels; null otherwise (off X, no picture).
    QImage* framePixels(QWidget& window) const;
    // Sends `region` (device pixels inside the picture's) of `pixels`, just painted by a frame,
    // to `window`; where the window takes no put, Qt's backing store flushes `flushed` (the
    // window's coordinates). Whether it was put past Qt's flush.
    bool send(QWidget& window, const QImage& pixels, const QRegion& region, const QRegion& flushed);

private:
    QImage picture_;
    Key key_;
    // The part's pixels as the window holds them, sent to the window.
    X11Window::PutBuffer put_;
    int picturesMade_ = 0;
};

} // namespace pellorin
