/*
 * Prepares a drag's picture for screens with and without a compositor. With one, or off X11, the
 * picture is passed on as it is. Otherwise each pixel is made either opaque or clear, and the
 * covered pixels become a region that cuts Qt's drag window to shape once it exists. Both steps
 * use the same threshold, so the picture and its outline agree.
 */
#include "dock/DragPicture.h"

#include "platform/X11Window.h"

#include <QDrag>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <QTransform>
#include <QWindow>

namespace pellorin {

namespace {

// At least half covered: the pixels whose centres a drawn outline would hold.
constexpr int halfCovered = 128;

QImage premultiplied(const QPixmap& picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QPixmap opaqueDragPicture(const QPixmap& picture, const QColor& backdrop)
{
    if (picture.isNull())
        return picture;
    QImage image = premultiplied(picture);
    const QRgb under = backdrop.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (alpha < halfCovered) {
                // Zero is a fully transparent pixel in the premultiplied format.
                line[x] = 0;
                continue;
            }
            // Source over the backdrop, the source premultiplied.
            const auto over = [&](int source, int below) { return source + below * (255 - alpha) / 255; };
            // With alpha 200, a premultiplied red of 100 over a backdrop red of 255 gives 100 +
            // 255 * 55 / 255 = 155. A premultiplied channel never exceeds its alpha, so the sum
            // stays within 255.
            line[x] = qRgba(over(qRed(pixel), qRed(under)), over(qGreen(pixel), qGreen(under)),
                            over(qBlue(pixel), qBlue(under)), 255);
        }
    }
    QPixmap opaque = QPixmap::fromImage(image);
    opaque.setDevicePixelRatio(picture.devicePixelRatio());
    return opaque;
}

QRegion dragPictureShape(const QPixmap& picture)
{
    QRegion shape;
    const QImage image = premultiplied(picture);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int start = -1;
        // Runs one step past the row, where nothing counts as covered, to close a run that reaches
        // the right edge. In a row of 5 with pixels 2 to 4 covered, x = 5 adds a run of 3.
        for (int x = 0; x <= image.width(); ++x) {
            const bool covered = x < image.width() && qAlpha(line[x]) >= halfCovered;
            if (covered && start < 0)
                start = x;
            else if (!covered && start >= 0) {
                shape += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    return shape;
}

void setDragPicture(QDrag* drag, const QPixmap& picture, const QColor& backdrop)
{
    if (picture.isNull())
        return;
    if (!X11Window::available() || X11Window::compositorPresent()) {
        drag->setPixmap(picture);
        return;
    }
    const QPixmap opaque = opaqueDragPicture(picture, backdrop);
    drag->setPixmap(opaque);
    // Qt makes and shows the window for the picture as the drag starts, before its event loop
    // runs this: the one top-level window that lets every input through at the picture's size.
    const qreal ratio = opaque.devicePixelRatio();
    const QSize size = (QSizeF(opaque.size()) / ratio).toSize();
    // The region is in device pixels and the window in logical ones: at ratio 2, a run of 200
    // becomes 100.
    const QRegion shape = QTransform::fromScale(1 / ratio, 1 / ratio).map(dragPictureShape(opaque));
    // With the drag as context, the call is dropped if the drag is destroyed first.
    QTimer::singleShot(0, drag, [size, shape] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && window->flags().testFlag(Qt::WindowTransparentForInput)
                && window->size() == size)
                X11Window::setBoundingShape(window, shape);
        }
    });
}

} // namespace pellorin
