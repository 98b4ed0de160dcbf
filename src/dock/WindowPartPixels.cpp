#include "dock/WindowPartPixels.h"

#include "dock/FrameClock.h"
#include "platform/X11Window.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace pellorin {

WindowPartPixels::Key WindowPartPixels::keyOf(const QWidget& widget, const QRect& part, std::pair<int, bool> look)
{
    const QWidget* window = widget.window();
    return keyAt(QRect(widget.mapTo(window, part.topLeft()), part.size()), *window, look);
}

WindowPartPixels::Key WindowPartPixels::keyAt(const QRect& inWindow, const QWidget& window, std::pair<int, bool> look)
{
    const double ratio = window.devicePixelRatioF();
    const QRectF exact(QPointF(inWindow.topLeft()) * ratio, QSizeF(inWindow.size()) * ratio);
    const QRect pixels = exact.toAlignedRect();
    if (QRectF(pixels) != exact)
        return {};
    return {pixels, ratio, look};
}

void WindowPartPixels::keep(const QPainter& painter, const QWidget& widget, const QRect& part, const QRegion& fresh,
                            const Key& key)
{
    if (fresh.isEmpty())
        return;
    // Painted into anything but the window itself (a grab, an effect's picture), the window's
    // pixels stay as they were.
    QBackingStore* store = widget.window()->backingStore();
    const QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!store || !device || device != store->paintDevice())
        return;
    const QTransform toDevice = painter.deviceTransform();
    const bool exact = !key.pixels.isEmpty() && device->devType() == QInternal::Image
        && toDevice.type() <= QTransform::TxScale && toDevice.m11() == key.ratio && toDevice.m22() == key.ratio
        && toDevice.mapRect(QRectF(part)) == QRectF(key.pixels);
    const QImage* below = exact ? static_cast<const QImage*>(device) : nullptr;
    if (!below || !below->rect().contains(key.pixels)) {
        picture_ = QImage();
        return;
    }
    if (fresh == QRegion(part)) {
        picture_ = below->copy(key.pixels);
        picture_.setDevicePixelRatio(key.ratio);
        key_ = key;
        ++picturesMade_;
        return;
    }
    // A part of it repainted: the picture takes that part, if it stands for the same place.
    if (picture_.isNull() || !(key == key_)) {
        picture_ = QImage();
        return;
    }
    picture_.setDevicePixelRatio(1);
    {
        QPainter keeper(&picture_);
        keeper.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : fresh) {
            const QRect pixels = toDevice.mapRect(QRectF(rect)).toAlignedRect() & key.pixels;
            keeper.drawImage(pixels.topLeft() - key.pixels.topLeft(), *below, pixels);
        }
    }
    picture_.setDevicePixelRatio(key.ratio);
}

QImage* WindowPartPixels::framePixels(QWidget& window) const
{
    QBackingStore* store = window.backingStore();
    if (picture_.isNull() || !window.windowHandle() || !store || !X11Window::available())
        return nullptr;
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* pixels = static_cast<QImage*>(device);
    if (pixels->devicePixelRatio() != key_.ratio || !pixels->rect().contains(key_.pixels)
        || pixels->format() != picture_.format())
        return nullptr;
    return pixels;
}

bool WindowPartPixels::send(QWidget& window, const QImage& pixels, const QRegion& region, const QRegion& flushed)
{
    QWindow* handle = window.windowHandle();
    // Sent from a copy of the part's pixels as the window holds them, at their place in the part:
    // the server may read the copy a moment after the next frame wrote it (see PutBuffer). Each
    // rectangle of what moved on its own: the frame of a ring round a part leaves its middle as
    // it was.
    const QPoint origin = key_.pixels.topLeft();
    QImage* copy = handle ? put_.pixels(handle, key_.pixels.size(), pixels.format()) : nullptr;
    bool sent = copy != nullptr;
    int puts = 0;
    for (const QRect& moved : region) {
        if (!sent)
            break;
        const QRect source = moved.translated(-origin);
        const auto line = static_cast<std::size_t>(moved.width()) * 4;
        for (int y = 0; y < moved.height(); ++y)
            std::memcpy(copy->scanLine(source.top() + y) + source.left() * 4,
                        pixels.constScanLine(moved.top() + y) + moved.left() * 4, line);
        sent = put_.put(source, moved.topLeft(), X11Window::Send::withNextRequests);
        puts += sent ? 1 : 0;
    }
    // The frames of one wake-up of the frame clock go to the server in one write, after its last
    // step: each write wakes the server. A frame outside one goes at once.
    if (puts > 0)
        FrameClock::afterSteps(&X11Window::sendRequests);
    if (!sent && handle && window.backingStore())
        // Not in a form the window takes at once: Qt sends it.
        window.backingStore()->flush(flushed, handle);
    return sent;
}

} // namespace pellorin
