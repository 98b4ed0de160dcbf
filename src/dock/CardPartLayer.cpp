#include "dock/CardPartLayer.h"

#include "dock/DockCardView.h"
#include "dock/WindowFrames.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>

namespace pellorin {

CardPartLayer::CardPartLayer(DockCardView* card, Part part) : QWidget(nullptr), card_(card), part_(std::move(part))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

CardPartLayer::~CardPartLayer() = default;

CardPartLayer::Key CardPartLayer::keyNow(const QRect& part) const
{
    return WindowPartPixels::keyOf(*card_, part, card_->pictureLook());
}

CardPartLayer::Key CardPartLayer::keyAt(const QRect& inWindow, const QWidget* window) const
{
    return WindowPartPixels::keyAt(inWindow, *window, card_->pictureLook());
}

void CardPartLayer::keepBelow(const QPainter& painter, const QRegion& painted)
{
    if (!card_)
        return;
    const QRect part = part_.rect();
    const QRegion fresh = painted & part;
    if (fresh.isEmpty())
        return;
    kept_.keep(painter, *card_, part, fresh, keyNow(part));
}

double CardPartLayer::frameRatio() const
{
    // The ratio the picture was taken at: a frame at another ratio is not painted on its own
    // (alone() compares the keys), so while frames run it is the window's.
    if (kept_.hasPicture())
        return kept_.key().ratio;
    return card_ ? card_->devicePixelRatioF() : devicePixelRatioF();
}

bool CardPartLayer::follow(QWidget* host, QWidget* holder, const QRect& place)
{
    if (parentWidget() != host) {
        setParent(host);
        setGeometry(place);
        show();
        raise();
        return false;
    }
    bool stood = true;
    if (geometry() != place) {
        setGeometry(place);
        stood = false;
    }
    if (isHidden()) {
        show();
        stood = false;
    }
    // Over the widget of the host that holds the card.
    const QObjectList& children = host->children();
    if (children.indexOf(this) < children.indexOf(holder)) {
        raise();
        stood = false;
    }
    return stood;
}

bool CardPartLayer::alone(const QRect& part, Standing& standing)
{
    if (!card_->isVisible() || !part_.apart())
        return false;
    // One walk from the card up to its window: the part's place in each ancestor, and the
    // layer's host, the nearest ancestor outside every widget drawn through a graphics effect
    // (the card's own included).
    struct Level {
        QWidget* widget;
        QRect part; // in the widget's parent
    };
    QVarLengthArray<Level, 16> levels;
    QRect at = part;
    qsizetype outermostEffect = -1;
    QWidget* widget = card_;
    for (; !widget->isWindow(); widget = widget->parentWidget()) {
        at.translate(widget->pos());
        levels.append({widget, at});
        if (widget->graphicsEffect())
            outermostEffect = levels.size() - 1;
    }
    standing.window = widget;
    standing.card = at.topLeft() - part.topLeft();
    // Without an effect on the way there is nowhere to stand outside it.
    if (outermostEffect < 0) {
        hide();
        return false;
    }
    const Level& holder = levels[outermostEffect];
    if (!follow(holder.widget->parentWidget(), holder.widget, holder.part))
        return false;
    // Drawn through an effect now (scaled, faded), or anything drawn over the part there but
    // what paints itself into the frame, as the window paints it.
    if (WindowFrames::throughEffect(*card_))
        return false;
    const bool clear = WindowFrames::nothingStops(
        *card_, part,
        [&](QWidget& over, const QRegion& inParentArea) {
            const QRect inParent = inParentArea.boundingRect();
            // Most stand elsewhere: their rectangle tells before their mask is looked at.
            if (&over == this || !over.geometry().intersects(inParent))
                return true;
            const QRegion mask = over.mask();
            if (!mask.isEmpty() && !mask.intersects(inParent.translated(-over.pos())))
                return true;
            if (auto* drawn = WindowFrames::drawnOver(over)) {
                standing.over.append({&over, drawn});
                return true;
            }
            return false;
        },
        holder.widget);
    if (!clear)
        return false;
    const Key key = keyAt(at, widget);
    return kept_.hasPicture() && !key.pixels.isEmpty() && key == kept_.key();
}

bool CardPartLayer::frame(const QRegion& area)
{
    if (!card_)
        return false;
    // Repaints asked for before the frame go first, the window's own way: the picture then
    // holds what lies below as it stands.
    QCoreApplication::sendPostedEvents(card_->window(), QEvent::UpdateRequest);
    const QRect part = part_.rect();
    const QRegion moved = area.isEmpty() ? QRegion(part) : area & part;
    if (moved.isEmpty())
        return true;
    Standing standing;
    if (!alone(part, standing)) {
        card_->update(moved);
        return false;
    }
    if (putFrame(moved, part, standing)) {
        ++framesAlone_;
        return true;
    }
    framing_ = true;
    over_ = standing.over;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    repaint(moved.translated(-part.topLeft()));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    over_.clear();
    framing_ = false;
    return true;
}

QRegion CardPartLayer::devicePixels(const QRegion& area, QPoint card) const
{
    const Key& key = kept_.key();
    QRegion pixels;
    for (const QRect& rect : area) {
        const QRectF exact(QPointF(rect.topLeft() + card) * key.ratio, QSizeF(rect.size()) * key.ratio);
        pixels += exact.toAlignedRect() & key.pixels;
    }
    return pixels;
}

bool CardPartLayer::putFrame(const QRegion& area, const QRect& part, const Standing& standing)
{
    // The frame is painted where Qt's own repaint would paint it, into the window's pixels
    // that Qt's backing store holds: at the same device pixels, as the card and the window
    // painted whole paint them, and with the window's pixels there as they are shown.
    QImage* pixels = kept_.framePixels(*standing.window);
    if (!pixels)
        return false;
    const double ratio = kept_.key().ratio;
    // The layer stands over the part.
    const QPoint at = standing.card + part.topLeft();
    const QRegion region = devicePixels(area, standing.card);
    if (region.isEmpty())
        return false;
    // Held to what moved the way Qt holds a widget's paint to the widget: by the engine's clip
    // in device pixels, which a clip the painting sets narrows and never replaces.
    const QRect bounds = area.boundingRect();
    const bool painted = WindowFrames::paintInSlices(
        painter_, *pixels, ratio, region, at, *standing.window, standing.over,
        [&](QPainter& painter, const QRect&, const QRect& rows) {
            paintFrame(painter, rows.translated(-standing.card) & bounds, part);
        });
    if (!painted)
        return false;
    if (kept_.send(*standing.window, *pixels, region, area.translated(standing.card)))
        ++framesPut_;
    return true;
}

void CardPartLayer::paintEvent(QPaintEvent* event)
{
    // In the window's own paint the card paints the part itself.
    if (!framing_ || !card_ || !kept_.hasPicture())
        return;
    const QRect part = part_.rect();
    QPainter painter(this);
    paintFrame(painter, event->rect().translated(part.topLeft()), part);
    painter.end();
    // Qt repaints the layer alone: the widgets drawn over it paint themselves over it here, in
    // their coordinates and held to their masks.
    for (const Over& over : std::as_const(over_)) {
        const QPoint at = over.widget->mapTo(window(), QPoint()) - mapTo(window(), QPoint());
        const QRegion drawn = WindowFrames::drawnRegion(*over.widget).translated(at) & event->region();
        if (drawn.isEmpty())
            continue;
        QPainter overPainter(this);
        overPainter.setClipRegion(drawn);
        overPainter.translate(at);
        over.drawn->paintOver(overPainter, drawn.boundingRect().translated(-at));
    }
    ++framesAlone_;
}

void CardPartLayer::paintFrame(QPainter& painter, const QRect& area, const QRect& part)
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(), kept_.picture());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.translate(-QPointF(part.topLeft()));
    // The card's overlay lies over the part where the frame paints and it shows: then it is
    // painted after the part, with the painter as it was before.
    if (!overlayShowsOver(area, part)) {
        part_.paint(painter, area);
        return;
    }
    painter.save();
    part_.paint(painter, area);
    painter.restore();
    card_->paintOverlay(painter, area);
}

bool CardPartLayer::overlayShowsOver(const QRect& area, const QRect& part)
{
    if (card_->isTinted() || card_->overSurfaceArea().intersects(area))
        return true;
    const QRectF card = card_->cardRect();
    // QRectF's own == is fuzzy: the reach stands only for the very same card.
    const Key& key = kept_.key();
    if (!overlay_.known || !(overlay_.key == key) || overlay_.part != part || card.x() != overlay_.card.x()
        || card.y() != overlay_.card.y() || card.width() != overlay_.card.width()
        || card.height() != overlay_.card.height()) {
        // Painted once over the whole part into a clear picture at the frame's density, whole
        // device pixels away from where a frame paints it: its pixels that are not clear.
        QImage scratch(key.pixels.size(), QImage::Format_ARGB32_Premultiplied);
        if (scratch.isNull())
            return true;
        scratch.fill(Qt::transparent);
        scratch.setDevicePixelRatio(key.ratio);
        {
            QPainter painter(&scratch);
            painter.translate(-QPointF(part.topLeft()));
            card_->paintOverlay(painter, part);
        }
        // Row by row: its glow lies along the card's top and its outline round the corners,
        // both clear of most rows a frame repaints.
        QRegion reach;
        for (int y = 0; y < scratch.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            int left = scratch.width();
            int right = -1;
            for (int x = 0; x < scratch.width(); ++x) {
                if (row[x] == 0)
                    continue;
                left = std::min(left, x);
                right = x;
            }
            if (right < 0)
                continue;
            const QRectF pixels(QPointF(left, y) / key.ratio, QSizeF(right - left + 1, 1) / key.ratio);
            reach += pixels.translated(part.topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
        overlay_ = {key, part, card, reach, true};
    }
    return overlay_.reach.intersects(area);
}

} // namespace pellorin
