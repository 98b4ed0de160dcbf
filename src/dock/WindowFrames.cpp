#include "dock/WindowFrames.h"

#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QTransform>

#include <algorithm>

namespace pellorin::WindowFrames {

namespace {

// The most rows of the window's pixels a frame paints at once.
constexpr int kFrameSliceRows = 16;

// Paints `over` into `slice` (device pixels) of `pixels`, each where its mask lets it draw.
void paintOver(QPainter& painter, QImage& pixels, double ratio, const QRegion& slice, QWidget& window,
               std::span<const CardPartLayer::Over> over)
{
    QPaintEngine* engine = pixels.paintEngine();
    for (const CardPartLayer::Over& above : over) {
        // Where it draws in the window.
        const QPoint at = above.widget->mapTo(&window, QPoint());
        QRegion drawn = drawnRegion(*above.widget).translated(at);
        // In device pixels the way Qt scales a widget's paint region for its system clip.
        if (ratio != 1)
            drawn = QTransform::fromScale(ratio, ratio).map(drawn);
        const QRegion clip = drawn & slice;
        if (clip.isEmpty())
            continue;
        const QRect exposed =
            QTransform::fromScale(1 / ratio, 1 / ratio).mapRect(QRectF(clip.boundingRect())).toAlignedRect();
        engine->setSystemClip(clip);
        painter.begin(&pixels);
        painter.translate(at);
        above.drawn->paintOver(painter, exposed.translated(-at) & above.widget->rect());
        painter.end();
    }
}

} // namespace

bool throughEffect(const QWidget& widget)
{
    return widget.graphicsEffect() && widget.graphicsEffect()->isEnabled();
}

QRegion drawnRegion(const QWidget& widget)
{
    return widget.mask().isEmpty() ? QRegion(widget.rect()) : widget.mask() & widget.rect();
}

CardPartLayer::DrawnOver* drawnOver(QWidget& widget)
{
    auto* drawn = dynamic_cast<CardPartLayer::DrawnOver*>(&widget);
    const QObjectList& within = widget.children();
    if (!drawn || std::any_of(within.begin(), within.end(), [](const QObject* o) { return o->isWidgetType(); })
        || throughEffect(widget))
        return nullptr;
    return drawn;
}

bool nothingStops(QWidget& widget, const QRegion& area,
                  const std::function<bool(QWidget& over, const QRegion& at)>& mayDrawOver, const QWidget* last)
{
    QRegion at = area;
    for (QWidget* on = &widget; !on->isWindow(); on = on->parentWidget()) {
        if (on != &widget && throughEffect(*on))
            return false;
        at.translate(on->pos());
        const QObjectList& siblings = on->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(on) + 1; i < siblings.size(); ++i) {
            QObject* sibling = siblings.at(i);
            if (!sibling->isWidgetType())
                continue;
            auto* over = static_cast<QWidget*>(sibling);
            if (!over->isWindow() && over->isVisible() && !mayDrawOver(*over, at))
                return false;
        }
        if (on == last)
            break;
    }
    return true;
}

bool paintInSlices(QPainter& painter, QImage& pixels, double ratio, const QRegion& region, QPoint origin,
                   QWidget& window, std::span<const CardPartLayer::Over> over,
                   const std::function<void(QPainter&, const QRect& sliced, const QRect& rows)>& paint)
{
    QPaintEngine* engine = pixels.paintEngine();
    if (!engine)
        return false;
    // A few rows at a time: Qt's raster engine hands a fill of about a hundred spans and more to
    // its thread pool, waking its threads (a ring's frame round a card is such a fill, two spans
    // a row, and a smoothed clip along the card's corners adds more; so is the blend of a large
    // picture); a slice of kFrameSliceRows rows stays on this thread (at 32, overdue, the threads
    // woke six times as often as the main thread). A slice takes every rectangle of the region in
    // its rows at once: the band of a ring round a part is many narrow rectangles along the
    // corners, and each paint of a frame draws the whole part clipped, whatever little of it the
    // clip lets through.
    const QRect extent = region.boundingRect();
    for (int row = extent.top(); row <= extent.bottom(); row += kFrameSliceRows) {
        const QRegion slice =
            region & QRect(extent.left(), row, extent.width(), std::min(kFrameSliceRows, extent.bottom() + 1 - row));
        if (slice.isEmpty())
            continue;
        const QRect sliced = slice.boundingRect();
        const QRect rows = QRectF(QPointF(sliced.topLeft()) / ratio, QSizeF(sliced.size()) / ratio).toAlignedRect();
        engine->setSystemClip(slice);
        // One painter for every frame: begun and ended at each, it keeps its private part.
        painter.begin(&pixels);
        painter.translate(origin);
        paint(painter, sliced, rows);
        painter.end();
        paintOver(painter, pixels, ratio, slice, window, over);
    }
    engine->setSystemClip(QRegion());
    return true;
}

} // namespace pellorin::WindowFrames
