#pragma once

#include "dock/CardPartLayer.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <span>

// What the frames painted straight into a window's pixels share (a card's part moving on its
// own, the alert ring's glow, the hydration callout's beacon): whether nothing stands over what a
// frame paints, and the painting of a frame into the window's device pixels. Main thread only.
namespace pellorin::WindowFrames {

// Whether `widget` is drawn through a graphics effect now.
bool throughEffect(const QWidget& widget);

// Where `widget` paints when drawn over a frame, in its own coordinates: its rectangle, held to
// its mask.
QRegion drawnRegion(const QWidget& widget);

// The side of `widget` that paints itself into a frame, as the window's repaint paints it: a
// DrawnOver with no child widgets, drawn through no effect now; null for any other widget.
CardPartLayer::DrawnOver* drawnOver(QWidget& widget);

// Whether a frame of `area` of `widget` (its coordinates) may be painted into the window's pixels
// as far as what stands over it goes. From the widget up to its window (or up to its ancestor
// `last` only), no widget on the way draws through an effect now (the widget's own is left to the
// caller), and `mayDrawOver` allows every visible widget stacked over one on the way: it is handed
// that widget and `area` in its parent's coordinates.
bool nothingStops(QWidget& widget, const QRegion& area,
                  const std::function<bool(QWidget& over, const QRegion& at)>& mayDrawOver,
                  const QWidget* last = nullptr);

// Paints a frame into `pixels`, the pixels of `window` at `ratio`, held to `region` (device
// pixels) by the engine's clip as Qt holds a widget's paint: a slice of rows at a time, each
// painted by `paint` on `painter` translated to `origin` (the window's coordinates), which is
// handed the slice's bounding rectangle in device pixels and its rows in the window's
// coordinates; then the widgets `over` it, each as the window's repaint paints it there. False
// when the pixels have no paint engine.
bool paintInSlices(QPainter& painter, QImage& pixels, double ratio, const QRegion& region, QPoint origin,
                   QWidget& window, std::span<const CardPartLayer::Over> over,
                   const std::function<void(QPainter&, const QRect& sliced, const QRect& rows)>& paint);

} // namespace pellorin::WindowFrames
