#pragma once

#include "platform/X11Window.h"

#include <QImage>
#include <QPointer>
#include <QtGlobal>

#include <cstddef>

class QPoint;
class QRect;
class QWindow;

namespace pellorin::X11Window {

// Pixels of a part of a window that the program puts into the window itself many times a
// second, past Qt's backing store. Where the X server can read the program's memory (its
// MIT-SHM extension, version 1.2, over a local connection) the pixels lie in memory shared with
// it, and a put is a request of a few bytes that has the server read them in place. Elsewhere (a
// remote display, a server without the extension or one that refuses the memory) a put carries
// the pixels in its request.
//
// The server reads shared pixels when it comes to the request, which may be after the program
// has written newer ones: the buffer is meant to stand for one rectangle of the window, each of
// its pixels written only with what the window shows at that place. A late read then shows a
// newer frame a moment early, never a pixel out of place, and the last put shows the last frame.
// Main thread only.
class PutBuffer {
public:
    PutBuffer() = default;
    ~PutBuffer();
    PutBuffer(const PutBuffer&) = delete;
    PutBuffer& operator=(const PutBuffer&) = delete;

    // The pixels to fill for `window`'s native window: `size` large, in `format`. Kept while
    // the window, its native window, the size and the format stand; made anew otherwise, their
    // content then undefined. Null where nothing can be put: off the xcb platform, without a
    // native window, or in a form the window's pixels do not take (premultiplied ARGB32 on a
    // window 32 bits deep, RGB32 on one 24 bits deep).
    QImage* pixels(QWindow* window, QSize size, QImage::Format format);
    // Whether the X server reads the pixels in place.
    bool shared() const { return segment_ != 0; }
    // Puts `source` (a rectangle of the pixels) into the window at `at` (device pixels), sent
    // as `send` asks; no answer is awaited. False, and nothing sent, when there are no pixels,
    // the window's native window changed, or the request would be longer than the server takes.
    bool put(const QRect& source, const QPoint& at, Send send);

private:
    // Gives the pixels back (and the server's hold on shared ones).
    void release();

    QPointer<QWindow> window_;
    // The connection, native window and depth the pixels were made for.
    void* connection_ = nullptr;
    quint32 native_ = 0;
    quint8 depth_ = 0;
    // The longest request the server takes, in 4-byte units.
    quint64 longest_ = 0;
    QImage image_;
    // Shared pixels: the mapping and the server's name for it (0: the pixels are the image's own).
    void* memory_ = nullptr;
    std::size_t bytes_ = 0;
    quint32 segment_ = 0;
    // A part of plain pixels, its lines packed for the request.
    QImage part_;
};

} // namespace pellorin::X11Window
