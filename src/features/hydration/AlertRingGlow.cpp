#include "features/hydration/AlertRingGlow.h"

#include "dock/CardPartLayer.h"
#include "dock/DockCardStack.h"
#include "dock/DockCardView.h"
#include "dock/ViewEnvironment.h"
#include "dock/WindowFrames.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QPaintEvent>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// The pixels of `window`'s backing store where they are an image a frame can be painted into at
// the picture's ratio, off X too (where WindowPartPixels has none to put from): the backing
// store then flushes the frame.
QImage* storePixels(QWidget& window, const WindowPartPixels& kept)
{
    QBackingStore* store = window.backingStore();
    QPaintDevice* device = store && window.windowHandle() ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || !kept.hasPicture())
        return nullptr;
    auto* pixels = static_cast<QImage*>(device);
    if (pixels->devicePixelRatio() != kept.key().ratio || !pixels->rect().contains(kept.key().pixels)
        || pixels->format() != kept.picture().format())
        return nullptr;
    return pixels;
}

std::pair<int, bool> lookOf(const QWidget& widget)
{
    return {static_cast<int>(ViewEnvironment::of(&widget).dockTheme), false};
}

} // namespace

AlertRingGlow::AlertRingGlow(DockCardView* card) : QWidget(nullptr), card_(card)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

AlertRingGlow::~AlertRingGlow() = default;

void AlertRingGlow::hideGlow()
{
    opacity_ = 0;
    if (isVisible())
        QWidget::hide();
}

void AlertRingGlow::showGlow(const QImage& picture, QPointF origin, double opacity)
{
    const bool newPicture = picture.cacheKey() != picture_.cacheKey() || origin != origin_;
    picture_ = picture;
    origin_ = origin;
    const bool moved = place();
    if (!parentWidget() || mask().isEmpty()) {
        hideGlow();
        return;
    }
    const bool changed = opacity != opacity_;
    opacity_ = opacity;
    if (isHidden()) {
        QWidget::show();
        return;
    }
    if (moved || newPicture) {
        update();
        return;
    }
    if (changed && !frame())
        update();
}

bool AlertRingGlow::place()
{
    auto* stack = card_ ? qobject_cast<DockCardStack*>(card_->parentWidget()) : nullptr;
    if (!stack || picture_.isNull()) {
        if (parentWidget())
            setParent(nullptr);
        return true;
    }
    bool moved = false;
    if (parentWidget() != stack) {
        // Under every card of the stack, over its own paint (the cards' shadows).
        setParent(stack);
        lower();
        moved = true;
    }
    const QRectF card = card_->cardRect().translated(card_->pos());
    const QPointF at = card.topLeft() + origin_;
    // Inside the stack, which holds the whole column: the rest would never be painted.
    const QRect rect =
        QRectF(at, QSizeF(picture_.size()) / picture_.devicePixelRatio()).toAlignedRect() & stack->rect();
    Placed now{rect, {}, stack->columnShape().boundingRect()};
    // What stands over it and paints itself (the cards, the settings handle where it overhangs
    // the column), in the stack's coordinates: it is left to them. Those that paint themselves
    // into a frame (the dock's rim) are painted over it there.
    QPoint offset;
    for (QWidget* widget = this; !widget->isWindow(); widget = widget->parentWidget()) {
        // The siblings' coordinates, from the stack's.
        if (widget != this)
            offset -= widget->pos();
        const QObjectList& siblings = widget->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings.at(i));
            if (above && !above->isWindow() && above->isVisible()
                && !dynamic_cast<const CardPartLayer::DrawnOver*>(above))
                now.over.push_back(above->geometry().translated(offset));
        }
    }
    if (!moved && now == placed_ && geometry() == rect)
        return false;
    placed_ = now;
    setGeometry(rect);
    offset_ = at - QPointF(rect.topLeft());
    cardArea_ = card_->geometry().translated(-rect.topLeft());
    column_ = stack->columnShape().translated(-QPointF(rect.topLeft()));
    // Inside the column, and on the pixels its smoothed edge touches; never where a card or
    // anything else over it stands.
    const QRegion inside(column_.toFillPolygon().toPolygon());
    QRegion area = (inside | inside.translated(1, 0) | inside.translated(-1, 0) | inside.translated(0, 1)
                    | inside.translated(0, -1))
        & QRegion(this->rect());
    for (const QRect& other : now.over)
        area -= other.translated(-rect.topLeft());
    if (area.isEmpty())
        clearMask();
    else
        setMask(area);
    return true;
}

void AlertRingGlow::paintGlow(QPainter& painter, const QRect& rows) const
{
    if (picture_.isNull() || opacity_ <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(column_, Qt::IntersectClip);
    painter.setOpacity(std::clamp(opacity_, 0.0, 1.0));
    // Only the picture's rows that `rows` reaches: Qt's raster engine hands the blend of a large
    // image to its thread pool, however little of it is shown.
    const double ratio = picture_.devicePixelRatio();
    // A row to spare either side: the picture stands at a fraction of a pixel, and the edge of
    // the part drawn is smoothed over the row it falls in.
    const int first = std::max(0, static_cast<int>(std::floor((rows.top() - offset_.y()) * ratio)) - 1);
    const int last =
        std::min(picture_.height(), static_cast<int>(std::ceil((rows.bottom() + 1 - offset_.y()) * ratio)) + 1);
    if (last > first)
        painter.drawImage(offset_ + QPointF(0, first / ratio), picture_,
                          QRectF(0, first, picture_.width(), last - first));
}

void AlertRingGlow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // What lies below, for the frames: they repaint only where it paints (its mask), which this
    // paint repainted or an earlier one kept; the rest of the picture is never put.
    below_.keep(painter, *this, rect(), event->region() + (QRegion(rect()) - mask()),
                WindowPartPixels::keyOf(*this, rect(), lookOf(*this)));
    paintGlow(painter, event->rect());
}

bool AlertRingGlow::frame()
{
    if (!below_.hasPicture() || !isVisible() || !card_)
        return false;
    QWidget* top = window();
    // Repaints asked for before the frame go first, the window's own way: the pixels below then
    // stand as the window shows them.
    QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
    if (!below_.hasPicture() || !(WindowPartPixels::keyOf(*this, rect(), lookOf(*this)) == below_.key()))
        return false;
    // Nothing over it but widgets that paint themselves into a frame (the dock's rim), and no
    // effect in use on the way or on anything over it: else the window paints it.
    QVarLengthArray<CardPartLayer::Over, 2> over;
    const bool clear = WindowFrames::nothingStops(*this, mask(), [&](QWidget& above, const QRegion& at) {
        if (const QGraphicsEffect* effect = above.graphicsEffect(); effect && effect->isEnabled())
            // Drawn past its rectangle (a card swollen or lifted).
            return !at.intersects(effect->boundingRect().translated(above.pos()).toAlignedRect());
        if (!at.intersects(WindowFrames::drawnRegion(above).translated(above.pos())))
            return true;
        if (auto* drawn = WindowFrames::drawnOver(above)) {
            over.append({&above, drawn});
            return true;
        }
        return false;
    });
    if (!clear)
        return false;
    QImage* pixels = below_.framePixels(*top);
    if (!pixels)
        pixels = storePixels(*top, below_);
    if (!pixels)
        return false;
    const WindowPartPixels::Key& key = below_.key();
    const double ratio = key.ratio;
    const QPoint origin = mapTo(top, QPoint());
    const auto toDevice = [&](const QRect& rect) {
        return QRectF(QPointF(rect.topLeft() + origin) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect()
            & key.pixels;
    };
    QRegion region;
    for (const QRect& rect : mask())
        region += toDevice(rect);
    if (region.isEmpty())
        return false;
    const bool painted = WindowFrames::paintInSlices(
        painter_, *pixels, ratio, region, origin, *top, over,
        [&](QPainter& painter, const QRect& sliced, const QRect& rows) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            const int first = sliced.top() - key.pixels.top();
            painter.drawImage(QPointF(0, first / ratio), below_.picture(),
                              QRectF(0, first, below_.picture().width(), sliced.height()));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // The slice's rows in its coordinates.
            paintGlow(painter, rows.translated(-origin));
        });
    if (!painted)
        return false;
    const QRect extent = region.boundingRect();
    // Put a side of the card at a time, each as one rectangle: the pixels between (the card's)
    // stand in the window's pixels as the window shows them.
    const QRect card = toDevice(cardArea_);
    QRegion put;
    for (const QRect& side : {QRect(QPoint(extent.left(), extent.top()), QPoint(card.left() - 1, extent.bottom())),
                              QRect(QPoint(card.right() + 1, extent.top()), extent.bottomRight()),
                              QRect(QPoint(card.left(), extent.top()), QPoint(card.right(), card.top() - 1)),
                              QRect(QPoint(card.left(), card.bottom() + 1), QPoint(card.right(), extent.bottom()))})
        put += (region & side).boundingRect();
    if (below_.send(*top, *pixels, put, mask().translated(origin)))
        ++framesPut_;
    ++framesAlone_;
    return true;
}

} // namespace pellorin
